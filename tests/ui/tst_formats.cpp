// Dates and times as typed in each locale: what is taken, what is refused,
// and that what an entry shows reads back as the same value.
#include "storage/Codec.h"
#include "ui/Formats.h"

#include <QLocale>
#include <QTest>

using namespace kelvora;

namespace {

// Every data function makes one row per locale. Only en_US is treated as month-first; the rest, C
// included, are day-first.
const char* const Locales[] = {"C", "en_US", "en_GB", "fr_FR", "de_DE"};

// The locales whose short date puts the month before the day.
bool monthFirst(const QString& locale) {
    return locale == QLatin1String("en_US");
}

} // namespace

class FormatsTest : public QObject {
    Q_OBJECT

    QLocale m_before;

private slots:
    // Rows switch the default locale with setDefault. init saves it before each test, and cleanup
    // restores it so a later test sees the original.
    void init() { m_before = QLocale(); }
    void cleanup() { QLocale::setDefault(m_before); }

    void datesInTheUsualFormsAreTaken_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("expected"); // invalid: refused
        const QDate ides(1980, 3, 15);
        const QDate early(1980, 3, 4);
        for (const char* name : Locales) {
            const QString l = QString::fromLatin1(name);
            const bool mf = monthFirst(l);
            auto row = [&](const char* what, const QString& typed, QDate expected) {
                QTest::addRow("%s: %s \"%s\"", name, what, qPrintable(typed))
                    << l << typed << expected;
            };
            // The default locale is switched while the short-format row is built, so that
            // shortDateFormat matches the locale the row is parsed under. The loop restores it
            // afterwards.
            QLocale::setDefault(QLocale(l));
            row("short format", QLocale(l).toString(ides, ui::shortDateFormat()), ides);
            row("ISO", QStringLiteral("1980-03-15"), ides);
            // The ISO form takes one-digit month and day: 1980-3-4 is 4 March.
            row("ISO, one-digit month", QStringLiteral("1980-3-4"), early);
            for (const char* sep : {"/", "-", "."}) {
                auto date = [sep](const char* a, const char* b, const char* year) {
                    return QStringList{QString::fromLatin1(a), QString::fromLatin1(b),
                                       QString::fromLatin1(year)}
                        .join(QString::fromLatin1(sep));
                };
                // Day-first locales read 15/3/1980 as 15 March, and en_US reads 3/15/1980 the same
                // way.
                row("one-digit month", mf ? date("3", "15", "1980") : date("15", "3", "1980"),
                    ides);
                row("two digits each", mf ? date("03", "04", "1980") : date("04", "03", "1980"),
                    early);
                // The other order: month 15 does not exist.
                row("the other order", mf ? date("15", "3", "1980") : date("3", "15", "1980"),
                    QDate());
            }
            row("surrounding blanks", QStringLiteral("  1980-03-15 "), ides);
            // Two-digit years are refused rather than guessed, and so are mixed separators.
            row("two-digit year", mf ? QStringLiteral("3/15/80") : QStringLiteral("15/3/80"),
                QDate());
            row("no such day", QStringLiteral("1981-02-29"), QDate());
            row("mixed separators", mf ? QStringLiteral("3/15.1980") : QStringLiteral("15/3.1980"),
                QDate());
            row("words", QStringLiteral("yesterday"), QDate());
            row("trailing letter", QStringLiteral("1980-03-15x"), QDate());
            // The earliest date shownValuesReadBack round-trips is 1801-01-01, and the day before
            // it is refused.
            row("before 1801", QStringLiteral("1800-12-31"), QDate());
        }
        QLocale::setDefault(m_before);
    }
    void datesInTheUsualFormsAreTaken() {
        QFETCH(QString, locale);
        QFETCH(QString, typed);
        QFETCH(QDate, expected);
        QLocale::setDefault(QLocale(locale));
        // A valid date must parse to the storage day number, and a refused one to -1.
        QCOMPARE(ui::parseDate(typed), expected.isValid() ? storage::dateNumber(expected) : -1);
    }

    void timesInTheUsualFormsAreTaken_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QTime>("expected"); // invalid: refused
        for (const char* name : Locales) {
            const QString l = QString::fromLatin1(name);
            auto row = [&](const char* what, const QString& typed, QTime expected) {
                QTest::addRow("%s: %s \"%s\"", name, what, qPrintable(typed))
                    << l << typed << expected;
            };
            row("short format",
                QLocale(l).toString(QTime(14, 5), QLocale(l).timeFormat(QLocale::ShortFormat)),
                QTime(14, 5));
            row("24 hours", QStringLiteral("14:05"), QTime(14, 5));
            row("one-digit hour", QStringLiteral("7:05"), QTime(7, 5));
            row("with seconds", QStringLiteral("14:05:30"), QTime(14, 5, 30));
            // AM/PM is accepted in every locale, with or without a blank. 12 AM is midnight and
            // 12:30 PM stays 12:30.
            row("PM", QStringLiteral("2:05 PM"), QTime(14, 5));
            row("pm without a blank", QStringLiteral("2:05pm"), QTime(14, 5));
            row("AM with seconds", QStringLiteral("9:05:30 AM"), QTime(9, 5, 30));
            row("midnight", QStringLiteral("12:00 AM"), QTime(0, 0));
            row("noon", QStringLiteral("12:30 PM"), QTime(12, 30));
            row("no hour 25", QStringLiteral("25:00"), QTime());
            row("no minute 60", QStringLiteral("14:60"), QTime());
            // Minutes need two digits, so 14:5 is refused, while a one-digit hour as in 7:05 is
            // taken.
            row("one-digit minute", QStringLiteral("14:5"), QTime());
            row("13 PM", QStringLiteral("13:00 PM"), QTime());
            row("words", QStringLiteral("noon"), QTime());
        }
    }
    void timesInTheUsualFormsAreTaken() {
        QFETCH(QString, locale);
        QFETCH(QString, typed);
        QFETCH(QTime, expected);
        QLocale::setDefault(QLocale(locale));
        // Same convention as dates: a valid time gives timeNumber, a refused one gives -1.
        QCOMPARE(ui::parseTime(typed), expected.isValid() ? storage::timeNumber(expected) : -1);
    }

    // What an entry or a list shows reads back as the value it showed.
    void shownValuesReadBack_data() {
        QTest::addColumn<QString>("locale");
        for (const char* name : Locales)
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void shownValuesReadBack() {
        QFETCH(QString, locale);
        QLocale::setDefault(QLocale(locale));
        // Both ends of the range plus a leap day must come back unchanged through formatDate and
        // parseDate.
        for (const QDate d : {QDate(1801, 1, 1), QDate(1925, 12, 31), QDate(2000, 2, 29),
                              QDate(2025, 1, 9), QDate(9999, 12, 31)}) {
            const int n = storage::dateNumber(d);
            QCOMPARE(ui::parseDate(ui::formatDate(n)), n);
            // A four-digit year whatever the locale's own short format has.
            QVERIFY2(ui::formatDate(n).contains(QString::number(d.year())),
                     qPrintable(ui::formatDate(n)));
        }
        // Times around midnight and noon are the ones where 12-hour forms could go wrong on the
        // way back.
        for (const QTime t :
             {QTime(0, 0), QTime(0, 1), QTime(11, 59), QTime(12, 0), QTime(13, 7), QTime(23, 59)}) {
            const int n = storage::timeNumber(t);
            QCOMPARE(ui::parseTime(ui::formatTime(n)), n);
        }
        // Empty or blank input reads as 0, "no value", which differs from the -1 that means
        // refused.
        QCOMPARE(ui::parseDate(QString()), 0);
        QCOMPARE(ui::parseTime(QStringLiteral("  ")), 0);
    }
};

QTEST_MAIN(FormatsTest)
#include "tst_formats.moc"
