// Report pages out of the program: the sample doctors report written as a
// PDF and read back with pdftotext, and pages rendered as images.
#include "DoctorsSampleReport.h"
#include "PdfText.h"
#include "TempWorkDir.h"

#include "ui/report/ReportOutput.h"

#include <QLocale>
#include <QTest>

using namespace kelvora;
using namespace kelvora::ui::report;
namespace DOC = storage::DOC;

namespace {

DisplayList doctorsPages(int count) {
    storage::Record doctor(storage::TableId::Doctors);
    auto layout = test::doctorsLayout(doctor);
    ReportWriter writer(*layout);
    writer.setText(QStringLiteral("dateStamp"), longDateText(QDate(2024, 3, 5)));
    for (int i = 1; i <= count; ++i) {
        doctor.setText(DOC::DOCTORSNAME,
                       QStringLiteral("Dr Example %1").arg(i, 2, 10, QLatin1Char('0')));
        doctor.setText(DOC::PHONENUMBER,
                       QStringLiteral("(555) 010-%1").arg(i, 4, 10, QLatin1Char('0')));
        doctor.setText(DOC::SPECIALTY,
                       i % 2 ? QStringLiteral("Cardiology") : QStringLiteral("Family"));
        writer.printDetail();
    }
    return writer.close();
}

} // namespace

class ReportOutputTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void aPdfReadsBackAsTheReport() {
        test::TempWorkDir dir;
        const DisplayList pages = doctorsPages(40);
        QCOMPARE(pages.pageCount(), 2);
        const QString file = dir.filePath(QStringLiteral("doctors.pdf"));
        QVERIFY(writePdf(pages, allPages(pages), file));
        const QStringList text = test::pdfPages(file);
        QCOMPARE(text.size(), 2);
        const QString first = text[0].simplified();
        QVERIFY(first.startsWith(QStringLiteral("Doctors March 5, 2024 Name Phone Specialty")));
        QVERIFY(first.contains(QStringLiteral("Dr Example 01 (555) 010-0001 Cardiology")));
        QVERIFY(first.contains(QStringLiteral("Dr Example 34")));
        QVERIFY(!first.contains(QStringLiteral("Dr Example 35")));
        QVERIFY(first.endsWith(QStringLiteral("Doctors so far: 34 Page 1")));
        const QString second = text[1].simplified();
        QVERIFY(second.contains(QStringLiteral("Dr Example 40 (555) 010-0040 Family")));
        QVERIFY(second.endsWith(QStringLiteral("Doctors so far: 40 Page 2")));
    }

    void pagesRenderAsImages() {
        test::TempWorkDir dir;
        const DisplayList pages = doctorsPages(3);
        const QImage page = renderPage(pages, 1, 100);
        QCOMPARE(page.size(), QSize(850, 1100));
        // The header box's top edge at (0.75 in, 0.5 in) is ink; the paper
        // beside the margin is not.
        QVERIFY(qGray(page.pixel(200, 50)) < 200);
        QCOMPARE(page.pixel(20, 20), qRgb(255, 255, 255));
        const QStringList files =
            writePngs(pages, {1}, dir.filePath(QStringLiteral("doctors.png")), 100);
        QCOMPARE(files, QStringList{dir.filePath(QStringLiteral("doctors-1.png"))});
        const QString keep = qEnvironmentVariable("KELVORA_REPORT_LOOK_DIR");
        if (!keep.isEmpty())
            writePngs(doctorsPages(40), allPages(doctorsPages(40)),
                      keep + QStringLiteral("/doctors.png"), 110);
    }
};

QTEST_MAIN(ReportOutputTest)
#include "tst_reportoutput.moc"
