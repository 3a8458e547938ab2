// "Summary for the Doctor": the person's essentials and the last 90 days of
// readings, through the report run to the preview; a kind of reading with
// none in the period is a line of text.
#include "ReportFixture.h"

#include "people/DoctorSummary.h"
#include "storage/Codec.h"
#include "storage/Fields.h"
#include "ui/Now.h"
#include "ui/report/ReportOutput.h"

#include <QLocale>

using namespace kelvora;
using namespace kelvora::ui::report;
using storage::TableId;
namespace PER = storage::PER;
namespace BLO = storage::BLO;
namespace GLU = storage::GLU;
namespace PRE = storage::PRE;
namespace FAM = storage::FAM;

namespace {

// A fixed day shared by the clock source and the generated readings, so the 90-day window is the
// same on every run.
const QDate Today(2026, 6, 15);
const QString Ann = QStringLiteral("Ann Smith");

// Returns whether the text turns up among the texts of any page, checking the pages in order and
// stopping at the first hit.
bool anyText(const DisplayList& list, const QString& text) {
    for (int p = 0; p < list.pageCount(); ++p)
        if (list.texts(p).contains(text))
            return true;
    return false;
}

// Collects every chart item in page and item order; the pointers point into the list and are only
// valid while it lives.
std::vector<const ChartItem*> charts(const DisplayList& list) {
    std::vector<const ChartItem*> out;
    for (const Page& page : list.pages)
        for (const Item& item : page.items)
            if (const auto* c = std::get_if<ChartItem>(&item))
                out.push_back(c);
    return out;
}

} // namespace

class DoctorSummaryTest final : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // A US English locale makes the birth date print as "April 2, 1950", and the clock is
        // pinned to noon on Today.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ui::setNowSource([] { return QDateTime(Today, QTime(12, 0)); });
    }

    void summary_data() {
        // Glucose readings, medications and family history: all or none.
        QTest::addColumn<bool>("glucose");
        // Without glucose, the prescription and family history rows are left out as well, so every
        // "none recorded" line is expected.
        QTest::newRow("blood pressure only") << false;
        QTest::newRow("everything") << true;
    }
    void summary() {
        QFETCH(bool, glucose);
        test::ReportFixture f;
        QVERIFY(f.insert(TableId::PersonsName, 1, [](storage::Record& r, int) {
            r.setText(PER::PERSONSNAME, Ann);
            r.setText(PER::GENDER, QStringLiteral("F"));
            r.setText(PER::MARITALSTATUS, QStringLiteral("Married"));
            r.setDate(PER::BIRTHDATE, storage::dateNumber(QDate(1950, 4, 2)));
            r.setNumber(PER::AGE, 76);
            // The two "Y" flags are expected to appear together as "Diabetes, Hypertension".
            r.setText(PER::DIABETES, QStringLiteral("Y"));
            r.setText(PER::HYPERTENSION, QStringLiteral("Y"));
            r.setText(PER::DRUGALLERGY1, QStringLiteral("Penicillin"));
            r.setText(PER::HEALTHINSURER, QStringLiteral("Acme Health"));
            r.setText(PER::PRIMARYCONTACTNAME, QStringLiteral("Bob Smith"));
        }));
        // 120 days of readings, twice a day: 90 of them in the period.
        QVERIFY(f.insert(TableId::Bloodpre, 240, [](storage::Record& r, int i) {
            r.setText(BLO::PERSONNAME, Ann);
            // For i from 0 to 239, i / 2 gives day offsets from -119 to 0, and odd i takes the
            // evening time; offsets -89 to 0 give 90 days with two readings each.
            r.setDate(BLO::DATE, storage::dateNumber(Today.addDays(-119 + i / 2)));
            r.setTime(BLO::TIME, storage::timeNumber(QTime(i % 2 ? 19 : 7, 15)));
            // The modulo terms only spread the values, giving systolic 118 to 157, diastolic 72 to
            // 91 and pulse 60 to 74.
            r.setNumber(BLO::SYSTOLIC, 118 + (i * 7) % 40);
            r.setNumber(BLO::DIASTOLIC, 72 + (i * 3) % 20);
            r.setNumber(BLO::PULSE, 60 + i % 15);
        }));
        if (glucose)
            QVERIFY(f.insert(TableId::Glucose, 60, [](storage::Record& r, int i) {
                r.setText(GLU::PERSONNAME, Ann);
                // Offsets run from -59 to 0, so all 60 glucose readings fall inside the window.
                r.setDate(GLU::DATE, storage::dateNumber(Today.addDays(-59 + i)));
                r.setTime(GLU::TIME, storage::timeNumber(QTime(8, 0)));
                r.setNumber(GLU::READING, 60 + (i * 37) % 220);
            }));
        if (glucose) {
            // One taken, one stopped (left out), one of another person's (left out).
            QVERIFY(f.insert(TableId::Prescripts, 3, [](storage::Record& r, int i) {
                // Only row 0 is Ann's active Metformin; row 1 is stopped Warfarin and row 2
                // belongs to Bob Smith.
                r.setText(PRE::PERSONSNAME, i == 2 ? QStringLiteral("Bob Smith") : Ann);
                r.setText(PRE::DRUGNAMEASPRESCRIBED, i == 1 ? QStringLiteral("Warfarin")
                                                            : QStringLiteral("Metformin"));
                r.setText(PRE::MGSIZE, QStringLiteral("500 mg"));
                r.setText(PRE::FORM, QStringLiteral("tablet"));
                r.setText(PRE::TAKEWHEN, QStringLiteral("with meals"));
                r.setText(PRE::PURPOSE, QStringLiteral("diabetes"));
                r.setText(PRE::DRNAME, QStringLiteral("Dr Jones"));
                r.setText(PRE::ACTIVE, i == 1 ? QStringLiteral("N") : QStringLiteral("Y"));
            }));
            QVERIFY(f.insert(TableId::FamilyHistory, 1, [](storage::Record& r, int) {
                r.setText(FAM::PERSONSNAME, Ann);
                r.setText(FAM::RELATIONTOPERSON, QStringLiteral("Mother"));
                r.setText(FAM::DISEASE, QStringLiteral("Stroke"));
                r.setText(FAM::YEAROFILLNESS, QStringLiteral("1990"));
            }));
        }
        // Makes Ann the current person both in the state and in the PersonsName buffer before the
        // summary is built.
        f.state.setPersonName(Ann);
        f.context->buffer(TableId::PersonsName).setText(PER::PERSONSNAME, Ann);
        const DisplayList list = f.pagesOf(people::doctorSummary(*f.context));
        // The summary has to fit on one or two pages.
        QVERIFY(list.pageCount() >= 1 && list.pageCount() <= 2);
        QCOMPARE(list.title, QStringLiteral("Summary for the Doctor"));
        for (const QString& text :
             {Ann, QStringLiteral("April 2, 1950"), QStringLiteral("76"),
              QStringLiteral("Diabetes, Hypertension"), QStringLiteral("Penicillin"),
              QStringLiteral("Acme Health"), QStringLiteral("Bob Smith")})
            QVERIFY2(anyText(list, text), qPrintable(text));
        const auto drawn = charts(list);
        // Blood pressure always has a chart, while a glucose chart is added only when there are
        // glucose readings.
        QCOMPARE(drawn.size(), std::size_t(glucose ? 2 : 1));
        // The last 90 days only: two readings a day.
        QCOMPARE(drawn.front()->lastDay, storage::dateNumber(Today));
        QCOMPARE(drawn.front()->lastDay - drawn.front()->firstDay + 1, people::SummaryDays);
        // Two readings a day over 90 days gives 180 points, so the 60 older readings are cut off.
        QCOMPARE(drawn.front()->panels.front().series.front().points.size(), std::size_t(180));
        QCOMPARE(anyText(list, QStringLiteral("No blood glucose readings in the last 90 days.")),
                 !glucose);
        QCOMPARE(anyText(list, QStringLiteral("Metformin, 500 mg, tablet, with meals (for "
                                              "diabetes), prescribed by Dr Jones")),
                 glucose);
        // Warfarin must never appear: it is stopped in the full row, and the blood-pressure-only
        // row has no prescriptions.
        QVERIFY(!anyText(list, QStringLiteral("Warfarin")));
        QCOMPARE(anyText(list, QStringLiteral("Mother, Stroke (1990)")), glucose);
        QCOMPARE(anyText(list, QStringLiteral("No active medications recorded.")), !glucose);
        QCOMPARE(anyText(list, QStringLiteral("No family history recorded.")), !glucose);
        // Each chart must be drawn inside the page bounds.
        for (const ChartItem* c : drawn)
            QVERIFY(QRect(QPoint(0, 0), list.pageSize).contains(c->rect));
        // When KELVORA_GRAB_DIR is set, the pages are also written to summary-1 or summary-2 as a
        // PDF and as one PNG per page; only the PDF write is checked.
        if (const QByteArray dir = qgetenv("KELVORA_GRAB_DIR"); !dir.isEmpty()) {
            QList<int> pages;
            for (int p = 1; p <= list.pageCount(); ++p)
                pages << p;
            const QString base =
                QString::fromLocal8Bit(dir) + QStringLiteral("/summary-%1").arg(glucose ? 2 : 1);
            QVERIFY(writePdf(list, pages, base + QStringLiteral(".pdf")));
            for (int p : pages)
                renderPage(list, p, 60).save(base + QStringLiteral("-page%1.png").arg(p));
        }
        // Building and laying out the report must not have sent anything through the fixture's
        // presenter.
        QVERIFY(f.presenter->shown.isEmpty());
    }
};

// Uses QTEST_MAIN, where the other two tests use the GUI-less main.
QTEST_MAIN(DoctorSummaryTest)
#include "tst_doctorsummary.moc"
