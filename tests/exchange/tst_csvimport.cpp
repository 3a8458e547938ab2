// Real exports as they come: each fixture file is one shape a meter's or an
// app's export takes. The parser must give its rows and fields; the detected
// mapping must turn them into the readings a person would expect, and list
// every other row with its line and reason.

#include "exchange/Csv.h"
#include "exchange/ImportMapping.h"

#include <QFile>
#include <QTest>

#include <cstdlib>
#include <ctime>

using namespace kelvora::exchange;
using namespace Qt::StringLiterals;

namespace {

// The file is read from the fixtures folder; a missing fixture aborts the whole run through
// qFatal.
QByteArray fixture(const QString& name) {
    QFile f(QStringLiteral(KELVORA_EXCHANGE_FIXTURES "/") + name);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("fixture missing");
    return f.readAll();
}

// One line per reading: ISO date, then the time or "--", then "BP systolic/diastolic pPulse" or
// "GL glucose", then any comment in brackets, e.g. "2025-01-13 21:05:00 BP 131/85 p70".
QString describe(const ImportedReading& r) {
    const QString when =
        r.date.toString(Qt::ISODate) + u' ' +
        (r.time.isValid() ? r.time.toString(QStringLiteral("HH:mm:ss")) : QStringLiteral("--"));
    const QString values =
        r.bloodPressure
            ? QStringLiteral("BP %1/%2 p%3").arg(r.systolic).arg(r.diastolic).arg(r.pulse)
            : QStringLiteral("GL %1").arg(r.glucose);
    return when + u' ' + values + (r.comment.isEmpty() ? QString() : u" [" + r.comment + u']');
}

} // namespace

class TestCsvImport final : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // Milliseconds since 1970 are read as local time.
        qputenv("TZ", "UTC");
        // tzset makes the C library take up the new TZ, so local time is UTC and the epoch fixture
        // gives clock times that do not depend on the machine.
        tzset();
    }

    // Each row gives the separator the file should be detected with and its row count. It then
    // picks one cell by row and field, with the expected text and the 1-based source line the row
    // starts on.
    void parsesShapes_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QChar>("separator");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("line");
        // A byte-order mark is not part of the first heading.
        QTest::newRow("bom, comma, CRLF: first heading")
            << u"bom-comma-crlf.csv"_s << QChar(u',') << 3 << 0 << 0 << u"Date"_s << 1;
        QTest::newRow("quoted comma")
            << u"bom-comma-crlf.csv"_s << QChar(u',') << 3 << 1 << 5 << u"after walk, tired"_s << 2;
        QTest::newRow("empty last field kept")
            << u"bom-comma-crlf.csv"_s << QChar(u',') << 3 << 2 << 5 << u""_s << 3;
        // A semicolon is chosen even though commas appear inside the numbers.
        QTest::newRow("semicolon despite decimal commas")
            << u"semicolon-decimal-comma.csv"_s << QChar(u';') << 3 << 1 << 2 << u"5,6"_s << 2;
        QTest::newRow("quoted semicolon and doubled quotes")
            << u"semicolon-decimal-comma.csv"_s << QChar(u';') << 3 << 2 << 3
            << QString::fromUtf8("nach dem Essen; \"gro\xc3\x9f\"") << 3;
        QTest::newRow("tab") << u"tab-month-first-ampm.tsv"_s << QChar(u'\t') << 3 << 1 << 1
                             << u"8:05 PM"_s << 2;
        QTest::newRow("line break inside quotes")
            << u"quoted-line-break.csv"_s << QChar(u',') << 3 << 1 << 2
            << u"first line\nsecond, \"quoted\" line"_s << 2;
        QTest::newRow("row after a quoted line break keeps its line")
            << u"quoted-line-break.csv"_s << QChar(u',') << 3 << 2 << 1 << u"99"_s << 4;
        QTest::newRow("preamble: fewer fields than the header")
            << u"preamble-mixed-records.csv"_s << QChar(u',') << 7 << 4 << 3 << u"6"_s << 5;
        QTest::newRow("more fields than the header")
            << u"preamble-mixed-records.csv"_s << QChar(u',') << 7 << 6 << 8 << u"extra"_s << 7;
        QTest::newRow("quoted date with a comma")
            << u"month-names.csv"_s << QChar(u',') << 4 << 1 << 0 << u"Mar 4, 2025"_s << 2;
        QTest::newRow("no header")
            << u"no-header.csv"_s << QChar(u',') << 3 << 0 << 4 << u"72"_s << 1;
    }
    void parsesShapes() {
        QFETCH(QString, file);
        QFETCH(QChar, separator);
        QFETCH(int, rows);
        QFETCH(int, row);
        QFETCH(int, field);
        QFETCH(QString, text);
        QFETCH(int, line);
        // readCsv detects the separator itself.
        const CsvTable table = readCsv(fixture(file));
        QCOMPARE(table.separator, separator);
        QCOMPARE(table.rows.size(), rows);
        QVERIFY(field < table.rows[row].fields.size());
        QCOMPARE(table.rows[row].fields[field], text);
        QCOMPARE(table.rows[row].line, line);
    }

    void readsReadings_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("readings");
        // Refusals are listed in line order, and each one only has to start with the given text.
        QTest::addColumn<QStringList>("refused"); // "line: start of the reason"
        QTest::newRow("bom, comma, CRLF, comment with a comma")
            << u"bom-comma-crlf.csv"_s
            << QStringList{u"2025-01-12 08:30:00 BP 120/80 p65 [after walk, tired]"_s,
                           u"2025-01-13 21:05:00 BP 131/85 p70"_s}
            << QStringList{};
        // The first data row's "5,6" mmol/L comes out as GL 101, so mmol/L values are converted to
        // whole mg/dL.
        QTest::newRow("dd.mm.yyyy, mmol/L in the heading, decimal comma")
            << u"semicolon-decimal-comma.csv"_s
            << QStringList{QString::fromUtf8("2025-01-12 07:45:00 GL 101 [n\xc3\xbc"
                                             "chtern]"),
                           QString::fromUtf8(
                               "2025-01-13 19:10:00 GL 130 [nach dem Essen; \"gro\xc3\x9f\"]")}
            << QStringList{};
        // Readings keep the file's order and are not sorted; a missing pulse shows as p0.
        QTest::newRow("mm/dd/yyyy, 12-hour times, newest first, no pulse")
            << u"tab-month-first-ampm.tsv"_s
            << QStringList{u"2025-01-13 20:05:00 BP 118/76 p60"_s,
                           u"2024-12-31 00:10:00 BP 122/79 p0"_s}
            << QStringList{};
        QTest::newRow("date and time in one column, mg/dL heading")
            << u"quoted-line-break.csv"_s
            << QStringList{u"2025-03-04 08:00:00 GL 104 [first line second, \"quoted\" line]"_s,
                           u"2025-03-05 18:10:30 GL 99 [plain]"_s}
            << QStringList{};
        QTest::newRow("preamble, other records, Low, dd-mm-yyyy")
            << u"preamble-mixed-records.csv"_s
            << QStringList{u"2025-11-03 07:15:00 GL 112"_s, u"2025-11-13 08:00:00 GL 131"_s}
            << QStringList{u"1: not a reading row"_s, u"4: not a reading row"_s,
                           u"5: not a reading row"_s, u"6: value out of range"_s};
        QTest::newRow("month names")
            << u"month-names.csv"_s
            << QStringList{u"2025-03-04 07:05:00 GL 98"_s, u"2025-01-12 13:40:10 GL 110"_s,
                           u"2025-02-12 23:59:00 GL 87"_s}
            << QStringList{};
        // Millisecond timestamps are read as local time, which initTestCase set to UTC.
        QTest::newRow("epoch milliseconds, mmol/L")
            << u"epoch-milliseconds.csv"_s
            << QStringList{u"2025-01-12 08:00:00 GL 110"_s, u"2025-01-12 09:00:00 GL 90"_s}
            << QStringList{};
        // The offsets are dropped and not applied: each reading keeps the clock time written in
        // the file.
        QTest::newRow("ISO with offsets: the clock time is kept")
            << u"iso-offsets.csv"_s
            << QStringList{u"2025-01-12 08:30:00 BP 125/82 p70"_s,
                           u"2025-01-12 20:15:00 BP 119/77 p0"_s,
                           u"2025-01-13 07:00:00 BP 121/79 p68"_s}
            << QStringList{};
        QTest::newRow("no header: columns by what they hold")
            << u"no-header.csv"_s
            << QStringList{u"2025-02-01 08:00:00 BP 128/84 p72"_s,
                           u"2025-02-02 08:05:00 BP 126/83 p0"_s,
                           u"2025-02-03 08:01:00 BP 130/85 p71"_s}
            << QStringList{};
        // No row of this file becomes a reading; each data row has its own reason.
        QTest::newRow("non-numbers, out of range, no date")
            << u"non-numbers.csv"_s << QStringList{}
            << QStringList{u"2: value out of range"_s,
                           u"3: not a reading row"_s,
                           u"4: not a reading row"_s,
                           u"5: not a reading row"_s,
                           u"6: not a number"_s,
                           u"7: value out of range"_s,
                           u"8: no date"_s,
                           u"9: value out of range"_s};
        QTest::newRow("dd-mm-yyyy")
            << u"day-first-dashes.csv"_s
            << QStringList{u"2024-12-25 08:00:00 GL 100"_s, u"2024-12-24 20:00:00 GL 140"_s}
            << QStringList{};
        QTest::newRow("mm-dd-yyyy")
            << u"month-first-dashes.csv"_s
            << QStringList{u"2024-12-25 08:00:00 GL 100"_s, u"2024-12-24 20:00:00 GL 140"_s}
            << QStringList{};
        QTest::newRow("24-hour with seconds and 12-hour pm after the date")
            << u"date-and-time-one-column.csv"_s
            << QStringList{u"2025-01-12 18:30:45 BP 140/90 p0"_s,
                           u"2025-01-13 18:30:00 BP 141/91 p0"_s}
            << QStringList{};
    }
    void readsReadings() {
        QFETCH(QString, file);
        QFETCH(QStringList, readings);
        QFETCH(QStringList, refused);
        const CsvTable table = readCsv(fixture(file));
        const Mapping mapping = detectMapping(table);
        // On failure, the encoded mapping is printed to show what was detected.
        QVERIFY2(mapping.isUsable(), qPrintable(mapping.encode()));
        // "Ann" is given as the person, and every reading must carry that name.
        const ImportPlan plan = planImport(table, mapping, QStringLiteral("Ann"));
        QStringList got;
        for (const ImportedReading& r : plan.readings) {
            QCOMPARE(r.person, QStringLiteral("Ann"));
            got.append(describe(r));
        }
        QCOMPARE(got, readings);
        QStringList reasons;
        for (const RowRefusal& r : plan.refused)
            reasons.append(QString::number(r.line) + u": " + r.reason);
        QCOMPARE(reasons.size(), refused.size());
        for (qsizetype i = 0; i < refused.size(); ++i)
            QVERIFY2(reasons[i].startsWith(refused[i]), qPrintable(reasons.join(u'\n')));
    }

    // Writing: what the export writes, the parser reads back the same.
    void writesWhatItReads_data() {
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("plain") << QStringList{u"a"_s, u"b"_s};
        QTest::newRow("separator, quote, line breaks, edge blanks")
            << QStringList{u"x,y"_s, u"say \"hi\""_s, u"one\r\ntwo"_s, u" pad "_s, u""_s};
    }
    void writesWhatItReads() {
        QFETCH(QStringList, fields);
        // A second line follows the fields under test, so the test can check which source line it
        // starts on.
        const QString text = csvLine(fields) + csvLine({QStringLiteral("next")});
        const CsvTable table = parseCsv(text, u',');
        QCOMPARE(table.rows.size(), 2);
        QStringList expected = fields;
        // A CRLF inside a quoted field is read back as a single line feed.
        expected.replaceInStrings(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QCOMPARE(table.rows[0].fields, expected);
        QCOMPARE(table.rows[1].line, 2 + int(fields.join(QString()).count(u'\n')));
    }

    void remembersMapping() {
        const CsvTable table = readCsv(fixture(QStringLiteral("preamble-mixed-records.csv")));
        // unit and dateOrder are changed from what was detected, so the round trip is checked on
        // values that were set and not just on defaults.
        Mapping m = detectMapping(table);
        m.unit = kelvora::readings::GlucoseUnit::MmolPerL;
        m.dateOrder = DateOrder::MonthFirst;
        const std::optional<Mapping> back = Mapping::decode(m.encode());
        QVERIFY(back);
        Mapping expected = m;
        // The encoded mapping does not keep the header row, so the decoded one has -1.
        expected.headerRow = -1; // found again in the file
        QCOMPARE(*back, expected);
        // An unknown date order makes decode give nothing.
        QVERIFY(!Mapping::decode(QStringLiteral("date=0;order=sideways")));
    }
};

QTEST_GUILESS_MAIN(TestCsvImport)
#include "tst_csvimport.moc"
