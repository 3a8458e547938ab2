// The medication card: one page per person, everything on the quarter of the
// paper that folds into a wallet, the active prescriptions only, and a line
// that says how many did not fit.
#include "ReportFixture.h"
#include "medications/MedicationCard.h"
#include "storage/Codec.h"
#include "storage/Fields.h"
#include "ui/report/ReportOutput.h"

#include <QDir>

using namespace kelvora;
using namespace kelvora::storage;
using namespace kelvora::ui::report;

// The helpers insert records through test::ReportFixture. A failing QVERIFY inside them returns
// only from the helper.
class MedicationCardTest : public QObject {
    Q_OBJECT

    static void addPerson(test::ReportFixture& f, const QString& name) {
        // Inserts a single person. The drug allergies go in slots 1 and 3, leaving slot 2 empty,
        // and the card is expected to read "Drugs: penicillin, sulfa; Food: peanuts". So an empty
        // slot must leave no gap and no stray comma.
        QVERIFY(f.insert(TableId::PersonsName, 1, [&](Record& r, int) {
            r.setText(PER::PERSONSNAME, name);
            r.setText(PER::GENDER, QStringLiteral("F"));
            r.setText(PER::MARITALSTATUS, QStringLiteral("Single"));
            r.setDate(PER::BIRTHDATE, dateNumber(QDate(1950, 4, 2)));
            r.setText(PER::DRUGALLERGY1, QStringLiteral("penicillin"));
            r.setText(PER::DRUGALLERGY3, QStringLiteral("sulfa"));
            r.setText(PER::FOODALLERGY2, QStringLiteral("peanuts"));
            r.setText(PER::PRIMARYCONTACTNAME, QStringLiteral("Joe Smith"));
            r.setText(PER::PRIMARYCONTACTRELATIONSHIP, QStringLiteral("son"));
            r.setText(PER::PRIMARYCONTACTPHONE, QStringLiteral("(555) 123-4567"));
            r.setText(PER::HEALTHINSURER, QStringLiteral("Good Health"));
            r.setText(PER::GROUPPLANNUMBER, QStringLiteral("G-42"));
        }));
    }
    static void addMedications(test::ReportFixture& f, const QString& person, int count,
                               bool active = true) {
        // Inserts `count` prescriptions. Index i is padded to two digits, so the first active drug
        // is "Drug 00". Inactive ones are named "Old NN" and get an empty ACTIVE field, so their
        // absence can be checked by the "Old " prefix.
        QVERIFY(f.insert(TableId::Prescripts, count, [&](Record& r, int i) {
            r.setText(PRE::PERSONSNAME, person);
            r.setText(PRE::DRUGNAMEASPRESCRIBED,
                      (active ? QStringLiteral("Drug %1") : QStringLiteral("Old %1"))
                          .arg(i, 2, 10, QLatin1Char('0')));
            r.setText(PRE::MGSIZE, QStringLiteral("10 mg"));
            r.setText(PRE::FORM, QStringLiteral("tablet"));
            r.setText(PRE::TAKEWHEN, QStringLiteral("mornings"));
            r.setText(PRE::PURPOSE, QStringLiteral("blood pressure"));
            r.setText(PRE::DRNAME, QStringLiteral("Dr Adams"));
            r.setText(PRE::ACTIVE, active ? QStringLiteral("Y") : QString());
        }));
    }

private slots:
    // How many active prescriptions, and what the card then says about them.
    void theCardFitsItsQuarterPage_data() {
        // "none" has no last-line check. "two" expects the last line to end with the second drug's
        // details. "more than fit" expects the last line to be the overflow line.
        QTest::addColumn<int>("active");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::newRow("none") << 0 << QStringLiteral("No active medications.") << QString();
        QTest::newRow("two") << 2 << QStringLiteral("Drug 00 10 mg tablet")
                             << QStringLiteral("mornings  -  for blood pressure  -  by Dr Adams");
        QTest::newRow("more than fit") << 40 << QStringLiteral("Drug 00 10 mg tablet")
                                       << QStringLiteral("more: see the Medications list.");
    }
    // Two people are stored, and Ann also has three inactive drugs. This means the card must pick
    // Ann's active prescriptions only. The lower-case name passed in must still find "Ann Smith".
    void theCardFitsItsQuarterPage() {
        QFETCH(int, active);
        QFETCH(QString, first);
        QFETCH(QString, last);
        test::ReportFixture f;
        addPerson(f, QStringLiteral("Ann Smith"));
        addPerson(f, QStringLiteral("Bob Brown"));
        addMedications(f, QStringLiteral("Ann Smith"), active);
        addMedications(f, QStringLiteral("Ann Smith"), 3, false);
        addMedications(f, QStringLiteral("Bob Brown"), 2);
        const DisplayList pages = test::ReportFixture::pagesOf(
            medications::medicationCard(*f.context, QStringLiteral("ann smith")));
        // Even with 40 active prescriptions, everything stays on one page.
        QCOMPARE(pages.pageCount(), 1);
        const QStringList texts = pages.texts(0);
        // Each page's texts are joined with '|' so that one contains() call searches all of them,
        // while a phrase cannot match across the boundary between two items.
        for (const QString& expected :
             {QStringLiteral("Medication Card"), QStringLiteral("Ann Smith"),
              QStringLiteral("Drugs: penicillin, sulfa; Food: peanuts"),
              QStringLiteral("Joe Smith (son) (555) 123-4567"),
              QStringLiteral("Good Health, group G-42"), first})
            QVERIFY2(texts.join(u'|').contains(expected), qPrintable(expected));
        QVERIFY(!texts.join(u'|').contains(QStringLiteral("Old ")));
        QVERIFY(!texts.join(u'|').contains(QStringLiteral("Bob")));
        if (!last.isEmpty())
            QVERIFY2(texts.last().endsWith(last), qPrintable(texts.last()));
        // With two drugs, the second one must appear as an item of its own text, not only inside
        // the joined string.
        if (active == 2)
            QVERIFY(texts.contains(QStringLiteral("Drug 01 10 mg tablet")));
        // Everything within the quarter that folds into a wallet.
        const QRect card = medications::CardArea;
        for (const Item& item : pages.pages[0].items) {
            // Every item must begin at or below the card's top edge. Its bottom may run at most 2
            // pixels past QRect::bottom(), which is the top edge plus the height minus one.
            QVERIFY(itemTop(item) >= card.top());
            QVERIFY2(itemBottom(item) <= card.bottom() + 2,
                     qPrintable(QString::number(itemBottom(item))));
        }
        // KELVORA_GRAB_DIR keeps the card as PDF and PNG to look at.
        if (const QByteArray dir = qgetenv("KELVORA_GRAB_DIR"); !dir.isEmpty()) {
            // Files are named by the number of active prescriptions, so each data row keeps its
            // own PDF and PNG.
            const QString base = QDir(QString::fromLocal8Bit(dir))
                                     .filePath(QStringLiteral("medication-card-%1").arg(active));
            QVERIFY(writePdf(pages, allPages(pages), base + QStringLiteral(".pdf")));
            QVERIFY(
                !writePngs(pages, allPages(pages), base + QStringLiteral(".png"), 100).isEmpty());
        }
    }
};

QTEST_MAIN(MedicationCardTest)
#include "tst_medicationcard.moc"
