// Date and time numbers, their stored bytes, numbers out of range, UTF-8
// text that must never be cut inside a character, and record buffers.
#include "storage/Codec.h"
#include "storage/Collation.h"
#include "storage/Fields.h"
#include "storage/Record.h"

#include <QTest>

using namespace kelvora::storage;

namespace {
// Builds a byte array from small integers so stored layouts can be written as byte lists; each
// value is cast to char, so values above 127 such as 0xe8 and 0xff keep their low eight bits.
QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}
} // namespace

class CodecTest : public QObject {
    Q_OBJECT
private slots:
    // Day numbers start at 4 for the first valid day, so they count days from a base four days
    // earlier; the leap-day row computes its number with daysTo from that base. Zero means no
    // date, and that is also what a day before the range or an invalid date gives.
    void dateNumbers_data() {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("number");
        QTest::newRow("first valid day") << QDate(1801, 1, 1) << 4;
        QTest::newRow("last valid day") << QDate(9999, 12, 31) << 2994626;
        QTest::newRow("leap day") << QDate(2024, 2, 29) << int(QDate(1800, 12, 28).daysTo(QDate(2024, 2, 29)));
        QTest::newRow("before the range") << QDate(1801, 1, 1).addDays(-1) << 0;
        QTest::newRow("invalid") << QDate() << 0;
    }
    // Only nonzero numbers are turned back into a date, because 0 stands for no date and has no
    // single date to return.
    void dateNumbers() {
        QFETCH(QDate, date);
        QFETCH(int, number);
        QCOMPARE(dateNumber(date), number);
        if (number)
            QCOMPARE(dateFromNumber(number), date);
    }

    // Each stored date is four bytes, and the row names give the day, month and year they hold. A
    // year past the last valid one reads as the last valid day number even when its day cannot
    // exist. An impossible day in a real year, a zero day, month 13 or a year before the range
    // reads as 0.
    void storedDates_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("number");
        QTest::newRow("1 January 1801") << bytes({1, 1, 0x09, 0x07}) << 4;
        QTest::newRow("no date") << bytes({0, 0, 0, 0}) << 0;
        QTest::newRow("31 February") << bytes({31, 2, 0xe8, 0x07}) << 0;
        QTest::newRow("29 February of a common year") << bytes({29, 2, 0xe7, 0x07}) << 0;
        QTest::newRow("month 13") << bytes({1, 13, 0xe8, 0x07}) << 0;
        QTest::newRow("day 0") << bytes({0, 5, 0xe8, 0x07}) << 0;
        QTest::newRow("year 10000") << bytes({1, 1, 0x10, 0x27}) << 2994626;
        QTest::newRow("year 65535, impossible day") << bytes({31, 2, 0xff, 0xff}) << 2994626;
        QTest::newRow("year 1800") << bytes({31, 12, 0x08, 0x07}) << 0;
    }
    void storedDates() {
        QFETCH(QByteArray, stored);
        QFETCH(int, number);
        QCOMPARE(readDate(stored.constData()), number);
    }

    // Writing keeps only numbers from 4 up to the last valid day. The numbers 3, 2994627 and -5
    // all store four zero bytes.
    void writingDates_data() {
        QTest::addColumn<int>("number");
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("4") << 4 << bytes({1, 1, 0x09, 0x07});
        QTest::newRow("max") << 2994626 << bytes({31, 12, 0x0f, 0x27});
        QTest::newRow("3 stores no date") << 3 << bytes({0, 0, 0, 0});
        QTest::newRow("above max stores no date") << 2994627 << bytes({0, 0, 0, 0});
        QTest::newRow("negative stores no date") << -5 << bytes({0, 0, 0, 0});
    }
    void writingDates() {
        QFETCH(int, number);
        QFETCH(QByteArray, stored);
        // The buffer starts as 'x', so the comparison proves that all four bytes are overwritten.
        QByteArray out(4, 'x');
        writeDate(out.data(), number);
        QCOMPARE(out, stored);
    }

    // A time number is hundredths of a second since midnight plus one, so that 0 can mean no time.
    // For example, 13:45:30.25 is 4953025 hundredths and is stored as 4953026, and the last
    // hundredth of the day is 8640000.
    void times_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("number");
        const int t = ((13 * 60 + 45) * 60 + 30) * 100 + 25;
        QTest::newRow("13:45:30.25") << bytes({25, 30, 45, 13}) << t + 1;
        QTest::newRow("last hundredth") << bytes({99, 59, 59, 23}) << 8640000;
        QTest::newRow("one hundredth past midnight") << bytes({1, 0, 0, 0}) << 2;
        QTest::newRow("no time") << bytes({0, 0, 0, 0}) << 0;
    }
    // Each row is checked three ways: reading the bytes, writing the number back over 'x' filler,
    // and, for a real time, a round trip through timeFromNumber.
    void times() {
        QFETCH(QByteArray, stored);
        QFETCH(int, number);
        QCOMPARE(readTime(stored.constData()), number);
        QByteArray out(4, 'x');
        writeTime(out.data(), number);
        QCOMPARE(out, stored);
        if (number)
            QCOMPARE(timeNumber(timeFromNumber(number)), number);
    }

    // Each row pairs a stored time that cannot be read with a number that cannot be written. The
    // number 8640001 is one past the last hundredth, -1 is below zero, and 0 is no time. All the
    // byte patterns must read as 0, and all the numbers must store zeros.
    void timesOutOfRange_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("written");
        QTest::newRow("hour 24") << bytes({0, 0, 0, 24}) << 8640001;
        QTest::newRow("second 60") << bytes({0, 60, 0, 0}) << -1;
        QTest::newRow("hundredths 100") << bytes({100, 0, 0, 0}) << 0;
    }
    void timesOutOfRange() {
        QFETCH(QByteArray, stored);
        QFETCH(int, written);
        QCOMPARE(readTime(stored.constData()), 0);
        QByteArray out(4, 'x');
        writeTime(out.data(), written);
        QCOMPARE(out, bytes({0, 0, 0, 0}));
    }

    // Widths are in bytes. "Zoë" takes four UTF-8 bytes, so width 3 drops the two-byte ë. "a€"
    // takes 1+3 bytes, so width 3 keeps only "a". "ab😀" takes 6 bytes, so width 5 keeps "ab".
    void utf8NeverCutInsideACharacter_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("stored");
        QTest::newRow("fits") << QStringLiteral("Zoë") << 5 << QStringLiteral("Zoë");
        QTest::newRow("two-byte char at the edge") << QStringLiteral("Zoë") << 3 << QStringLiteral("Zo");
        QTest::newRow("three-byte char") << QStringLiteral("a€b") << 3 << QStringLiteral("a");
        QTest::newRow("four-byte char") << QStringLiteral("ab😀") << 5 << QStringLiteral("ab");
        QTest::newRow("ascii cut") << QStringLiteral("abcdef") << 4 << QStringLiteral("abcd");
    }
    void utf8NeverCutInsideACharacter() {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(QString, stored);
        QByteArray field(width, 'x');
        writeText(field.data(), width, text);
        QCOMPARE(readText(field.constData(), width), stored);
        // The C-string field gets one extra byte so it holds the same text plus its terminator,
        // which the last check finds in the final byte.
        QByteArray cfield(width + 1, 'x');
        writeCString(cfield.data(), width + 1, text);
        QCOMPARE(readCString(cfield.constData(), width + 1), stored);
        QCOMPARE(cfield.at(width), '\0');
    }

    // Cents are kept in four bytes. 9999999 is the largest amount that round-trips, 10000000 reads
    // back as zero, and negative amounts survive unchanged.
    void decimals_data() {
        QTest::addColumn<qint64>("cents");
        QTest::addColumn<qint64>("readBack");
        QTest::newRow("zero") << qint64(0) << qint64(0);
        QTest::newRow("12.34") << qint64(1234) << qint64(1234);
        QTest::newRow("negative") << qint64(-250) << qint64(-250);
        QTest::newRow("largest") << qint64(9999999) << qint64(9999999);
        QTest::newRow("too large stores zero") << qint64(10000000) << qint64(0);
    }
    void decimals() {
        QFETCH(qint64, cents);
        QFETCH(qint64, readBack);
        QByteArray out(4, 'x');
        writeDecimalCents(out.data(), cents);
        QCOMPARE(readDecimalCents(out.constData()), readBack);
    }

    void recordFields() {
        Record r(TableId::PersonsName);
        // Blank record: text blank, numbers and dates zero.
        QCOMPARE(r.bytes().mid(0, 50), QByteArray(50, ' '));
        QCOMPARE(r.number(PER::WEIGHT), 0.0);
        QCOMPARE(r.date(PER::BIRTHDATE), 0);
        QCOMPARE(r.bytes().mid(PER::EMAILADDRESS.def().offset, 60), QByteArray(60, '\0'));

        r.setText(PER::PERSONSNAME, QStringLiteral("Ann Lee   "));
        QCOMPARE(r.text(PER::PERSONSNAME), QStringLiteral("Ann Lee"));
        r.setNumber(PER::WEIGHT, 40000); // beyond a short: stored blank, never wrapped
        QCOMPARE(r.number(PER::WEIGHT), 0.0);
        r.setNumber(PER::WEIGHT, 182);
        QCOMPARE(r.number(PER::WEIGHT), 182.0);
        // AGE is an eight-byte real field, so the fraction comes back exactly.
        r.setNumber(PER::AGE, 41.5);
        QCOMPARE(r.number(PER::AGE), 41.5);
        // Day number 4 must write the same four bytes that storedDates reads as the first valid
        // day, at the birth date's offset 176.
        r.setDate(PER::BIRTHDATE, 4);
        QCOMPARE(r.bytes().mid(176, 4), bytes({1, 1, 0x09, 0x07}));

        // A 1200-character memo is cut to 1000 characters when it is set.
        r.setMemo(QString(1200, QLatin1Char('m')));
        QCOMPARE(r.memo().size(), 1000);

        // The glucose date key is a descending date plus a time. With both zero the key counts as
        // blank, and setting only the time to 100 makes it not blank.
        Record reading(TableId::Glucose);
        QVERIFY(reading.keyIsBlank(GLU::ByDate.def()));
        reading.setTime(GLU::TIME, 100);
        QVERIFY(!reading.keyIsBlank(GLU::ByDate.def()));
        reading.setText(GLU::PERSONNAME, QStringLiteral("  zoë  "));
        // Case and trailing blanks are ignored, leading blanks are not.
        const QVariant key = reading.keyValue(GLU::byperson.def().components[0]);
        // The expected key is built from text that is already upper-cased and right-trimmed, so
        // keyValue must fold the stored name the same way before collating it.
        QCOMPARE(key, QVariant(collation::keyOf(QStringLiteral("  ZOË"))));
        QVERIFY(key != QVariant(collation::keyOf(QStringLiteral("ZOË"))));
    }
};

QTEST_GUILESS_MAIN(CodecTest)
#include "tst_codec.moc"
