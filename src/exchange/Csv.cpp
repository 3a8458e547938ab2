/*
 * Reads CSV text from raw bytes and writes CSV fields and lines. readCsv first decodes the bytes:
 * the byte-order mark is dropped and the text is read as UTF-8, or as Latin-1 when any byte is not
 * valid UTF-8. It then lets sniffSeparator choose comma, semicolon or tab from the field counts of
 * the first 30 lines, and passes the result to parseCsv. parseCsv walks the text once, tracking
 * the quote state and the line each row starts on. csvField and csvLine go the other way, quoting
 * only the fields that need it.
 */
#include "exchange/Csv.h"

#include <QStringDecoder>

#include <map>

namespace kelvora::exchange {
namespace {

// Field counts of the first lines, quotes respected.
QList<int> fieldCounts(QStringView text, QChar separator, int lines) {
    // Counts for "a;b;c\n1;2;3\n" come out as [3, 3] for ';' and as [1, 1] for ','. A blank line
    // adds nothing.
    QList<int> counts;
    int count = 1;
    bool quoted = false;
    bool blank = true;
    for (qsizetype i = 0; i < text.size() && counts.size() < lines; ++i) {
        const QChar c = text[i];
        // Each quote flips the state, so a doubled quote inside a quoted field flips twice and the
        // field stays quoted.
        if (c == u'"') {
            quoted = !quoted;
            blank = false;
        } else if (quoted) {
            continue;
        } else if (c == separator) {
            ++count;
            blank = false;
        } else if (c == u'\n') {
            if (!blank)
                counts.append(count);
            count = 1;
            blank = true;
        } else if (c != u'\r') {
            blank = false;
        }
    }
    // Counts a last line that has no line break after it.
    if (!blank && counts.size() < lines)
        counts.append(count);
    return counts;
}

} // namespace

QChar sniffSeparator(QStringView text) {
    constexpr int Lines = 30;
    QChar best = u',';
    int bestRows = 0;
    int bestFields = 0;
    for (QChar candidate : {QChar(u','), QChar(u';'), QChar(u'\t')}) {
        // The count most lines share; a preamble above the header and a
        // decimal comma in a value disagree with it.
        std::map<int, int> often;
        for (int n : fieldCounts(text, candidate, Lines))
            if (n > 1)
                ++often[n];
        for (const auto& [fields, rows] : often)
            if (rows > bestRows || (rows == bestRows && fields > bestFields)) {
                best = candidate;
                bestRows = rows;
                bestFields = fields;
            }
    }
    // A comma when no candidate splits any of the lines.
    return best;
}

QString decodeText(const QByteArray& bytes) {
    QByteArrayView view(bytes);
    // Drops the UTF-8 byte-order mark before decoding, so it never ends up at the start of the
    // first header.
    if (view.startsWith("\xEF\xBB\xBF"))
        view = view.sliced(3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(view);
    // One invalid byte anywhere makes the whole text Latin-1, not just the bad part. The mark
    // stays dropped.
    if (utf8.hasError())
        return QString::fromLatin1(view);
    return text;
}

CsvTable parseCsv(QStringView text, QChar separator) {
    CsvTable table{.separator = separator, .rows = {}};
    // line counts the breaks seen so far, including those inside quotes, so that each new row gets
    // the line it really starts on.
    CsvRow row{.line = 1, .fields = {}};
    QString field;
    bool quoted = false;     // inside quotes
    bool wasQuoted = false;  // the field began with a quote
    bool rowHasText = false; // a blank line is no row
    int line = 1;
    auto endField = [&] {
        row.fields.append(field);
        field.clear();
        wasQuoted = false;
    };
    auto endRow = [&] {
        endField();
        if (rowHasText)
            table.rows.append(row);
        // line was already advanced, so the next row records the line it begins on.
        row = CsvRow{.line = line, .fields = {}};
        rowHasText = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"') {
                // Inside quotes a doubled quote adds one quote to the field; a single quote closes
                // the field.
                if (i + 1 < text.size() && text[i + 1] == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                if (c == u'\n')
                    ++line;
                // A CRLF inside quotes is one line break, as the writer meant it.
                if (!(c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n'))
                    field += c;
            }
            continue;
        }
        // A quote opens a field only when what came before it is blanks and the field was not
        // quoted already. The blanks are discarded, and a quote further into a field is kept as
        // text.
        if (c == u'"' && field.trimmed().isEmpty() && !wasQuoted) {
            quoted = true;
            wasQuoted = true;
            rowHasText = true;
            field.clear();
        } else if (c == separator) {
            rowHasText = true;
            endField();
        } else if (c == u'\r' || c == u'\n') {
            // CRLF is consumed as one break, and a lone CR or LF is also a break.
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            ++line;
            endRow();
        } else {
            // Text after a closing quote is kept: a sloppy writer's field
            // is read as it was meant rather than refused.
            field += c;
            // A line of blanks makes no row, but a separator does: ",,\n" is a row of three empty
            // fields.
            if (!c.isSpace())
                rowHasText = true;
        }
    }
    // Ends a last row with no line break after it. A field whose quote was never closed also ends
    // here, kept as a row because the quote set rowHasText.
    if (rowHasText || !field.isEmpty() || !row.fields.isEmpty())
        endRow();
    return table;
}

CsvTable readCsv(const QByteArray& bytes) {
    const QString text = decodeText(bytes);
    return parseCsv(text, sniffSeparator(text));
}

QString csvField(const QString& value, QChar separator) {
    // Leading or trailing blanks also force quotes, so readers that trim unquoted fields keep
    // them. For example, say "hi" is written as "say ""hi""".
    const bool quote = value.contains(separator) || value.contains(u'"') || value.contains(u'\n') ||
                       value.contains(u'\r') ||
                       (!value.isEmpty() && (value.front().isSpace() || value.back().isSpace()));
    if (!quote)
        return value;
    QString doubled = value;
    doubled.replace(u'"', QStringLiteral("\"\""));
    return u'"' + doubled + u'"';
}

QString csvLine(const QStringList& fields, QChar separator) {
    QString line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        // The separator goes between fields, never after the last one. An empty list gives only
        // the line end.
        if (i)
            line += separator;
        line += csvField(fields[i], separator);
    }
    return line + QStringLiteral("\r\n");
}

} // namespace kelvora::exchange
