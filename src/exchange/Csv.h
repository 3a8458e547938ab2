#pragma once
// Reading and writing CSV files as meters' and apps' exports come: a UTF-8
// byte-order mark or none, comma, semicolon or tab between fields, fields
// quoted as RFC 4180 says (separators, doubled quotes and line breaks inside),
// CRLF or LF line ends. Every row keeps the line it starts on, so that a row
// not taken can be named to the user by the line they see in an editor.

#include <QByteArray>
#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

namespace kelvora::exchange {

struct CsvRow {
    int line = 0; // the line, counted from 1, the row starts on
    QStringList fields;
};

struct CsvTable {
    QChar separator = u',';
    QList<CsvRow> rows; // blank lines left out
};

// The separator the text uses: the one of comma, semicolon and tab that
// splits the most of its first lines into the same number of fields (more
// than one); a comma when none does.
QChar sniffSeparator(QStringView text);

// The text of a file's bytes: UTF-8 without its byte-order mark; bytes that
// are not UTF-8 read as Latin-1 (older Windows exports).
QString decodeText(const QByteArray& bytes);

// Rows of the text with the given separator. A quote left open at the end
// closes there.
CsvTable parseCsv(QStringView text, QChar separator);
// The file's bytes, decoded and split with the separator they use.
CsvTable readCsv(const QByteArray& bytes);

// One field as written: quoted when it holds a separator, a quote, a line
// break or blanks at an end, with its quotes doubled.
QString csvField(const QString& value, QChar separator = u',');
// One row, CRLF at its end (RFC 4180).
QString csvLine(const QStringList& fields, QChar separator = u',');

} // namespace kelvora::exchange
