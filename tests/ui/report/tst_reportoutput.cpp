// Report pages out of the program: the sample doctors report written as a
// PDF and read back with pdftotext, and pages rendered as images.
#include "DoctorsSampleReport.h"
#include "PdfText.h"
#include "TempWorkDir.h"

#include "ui/report/ReportOutput.h"

#include <QLocale>
#include <QPainter>
#include <QTest>

#include <cmath>

using namespace kelvora;
using namespace kelvora::ui::report;
namespace DOC = storage::DOC;

namespace {

DisplayList doctorsPages(int count) {
    storage::Record doctor(storage::TableId::Doctors);
    auto layout = test::doctorsLayout(doctor);
    ReportWriter writer(*layout);
    // The date is fixed rather than taken from today, so the PDF test can expect "March 5, 2024"
    // in the page header.
    writer.setText(QStringLiteral("dateStamp"), longDateText(QDate(2024, 3, 5)));
    for (int i = 1; i <= count; ++i) {
        // The number is padded to two digits, so i = 1 gives "Dr Example 01" and i = 40 gives "Dr
        // Example 40", which is what the PDF test searches for.
        doctor.setText(DOC::DOCTORSNAME,
                       QStringLiteral("Dr Example %1").arg(i, 2, 10, QLatin1Char('0')));
        // The number is padded to four digits, so i = 40 gives "(555) 010-0040".
        doctor.setText(DOC::PHONENUMBER,
                       QStringLiteral("(555) 010-%1").arg(i, 4, 10, QLatin1Char('0')));
        // Odd numbers get Cardiology and even numbers get Family, so doctor 01 reads Cardiology
        // and doctor 40 reads Family in the PDF test.
        doctor.setText(DOC::SPECIALTY,
                       i % 2 ? QStringLiteral("Cardiology") : QStringLiteral("Family"));
        // The layout was built from this same record, and the PDF test finds each name in the
        // output, so each printDetail prints the values set just above it.
        writer.printDetail();
    }
    // close returns the finished pages; with 40 doctors the PDF test expects two of them.
    return writer.close();
}

// Where the ink of an image lies.
QRect inkOf(const QImage& image) {
    // A QRect starts out null, and uniting a null rect with another gives the other. An image with
    // no dark pixel therefore returns an empty rect, which the shaped-text test guards against.
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 160)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

// The page's texts as QPainter::drawText places them, for comparison.
QImage drawnByQt(const Page& page, QSize size, int dpi) {
    // The caller passes the shaped render's size, so both ink boxes are measured on the same pixel
    // grid.
    QImage image(size, QImage::Format_RGB32);
    // The DPI is stored as dots per metre, which QImage uses as its logical DPI. For example, 200
    // / 0.0254 = 7874.0…, which rounds to 7874.
    const int perMetre = int(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(perMetre);
    image.setDotsPerMeterY(perMetre);
    // A Format_RGB32 image starts uninitialised; without the white fill, inkOf could take leftover
    // bytes for ink.
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Page coordinates are thousandths of an inch, so at 200 dpi the scale is 0.2 and the box's
    // left edge at 1000 lands on pixel 200.
    p.scale(dpi / 1000.0, dpi / 1000.0);
    for (const Item& item : page.items) {
        // std::get throws std::bad_variant_access for any item that is not a TextItem; the test
        // pages hold only text.
        const auto& t = std::get<TextItem>(item);
        p.setFont(t.font.toQFont(dpi));
        Qt::Alignment align = t.alignment;
        // Rows that give only a horizontal alignment are compared against text placed at the top
        // of the box.
        if (!(align & Qt::AlignVertical_Mask))
            align |= Qt::AlignTop;
        // TextSingleLine turns '\n' into a space, which the line-break row relies on. TextDontClip
        // lets ink falling outside the rect still be counted.
        p.drawText(QRectF(t.rect), int(align) | Qt::TextSingleLine | Qt::TextDontClip, t.text);
    }
    return image;
}

} // namespace

// QTEST_MAIN runs each private slot as a test; a slot with a _data companion runs once per data
// row.
class ReportOutputTest : public QObject {
    Q_OBJECT
private slots:
    // The date in the PDF header is expected in US English form, so the locale is fixed before any
    // test runs.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void aPdfReadsBackAsTheReport() {
        test::TempWorkDir dir;
        // Forty doctors are enough to fill page 1 with 34 rows and carry 6 over to page 2.
        const DisplayList pages = doctorsPages(40);
        QCOMPARE(pages.pageCount(), 2);
        const QString file = dir.filePath(QStringLiteral("doctors.pdf"));
        QVERIFY(writePdf(pages, allPages(pages), file));
        // pdfPages returns one string per page of the written file.
        const QStringList text = test::pdfPages(file);
        QCOMPARE(text.size(), 2);
        // simplified() collapses the column spacing and line breaks into single spaces, so whole
        // rows can be matched as plain word sequences.
        const QString first = text[0].simplified();
        QVERIFY(first.startsWith(QStringLiteral("Doctors March 5, 2024 Name Phone Specialty")));
        QVERIFY(first.contains(QStringLiteral("Dr Example 01 (555) 010-0001 Cardiology")));
        // Taken together, 34 present and 35 absent pin the page break to exactly 34 rows.
        QVERIFY(first.contains(QStringLiteral("Dr Example 34")));
        QVERIFY(!first.contains(QStringLiteral("Dr Example 35")));
        // The footer carries the running doctor count and the page number.
        QVERIFY(first.endsWith(QStringLiteral("Doctors so far: 34 Page 1")));
        const QString second = text[1].simplified();
        QVERIFY(second.contains(QStringLiteral("Dr Example 40 (555) 010-0040 Family")));
        QVERIFY(second.endsWith(QStringLiteral("Doctors so far: 40 Page 2")));
    }

    // Each text is shaped once and drawn from its shape: it must land where
    // drawing the text itself would put it, whatever its alignment, and a
    // text met again in another font is shaped again.
    void shapedTextLandsWhereDrawnTextDoes_data() {
        // Each row is one Page built by the lambda below.
        QTest::addColumn<Page>("page");
        // The box is 3 by 0.6 inches at one inch from the corner, which is 600 by 120 pixels at
        // 200 dpi.
        const QRect box(1000, 1000, 3000, 600);
        const auto one = [&](const QString& text, Qt::Alignment align, double points = 12) {
            Page page;
            page.items.emplace_back(TextItem{.rect = box,
                                             .text = text,
                                             .font = ReportFont::regular(points),
                                             .alignment = align});
            return page;
        };
        const QString text = QStringLiteral("Glucose 118 mg/dL");
        QTest::newRow("left") << one(text, Qt::AlignLeft);
        QTest::newRow("right") << one(text, Qt::AlignRight);
        QTest::newRow("centred") << one(text, Qt::AlignHCenter);
        QTest::newRow("middle") << one(text, Qt::AlignVCenter);
        QTest::newRow("bottom right") << one(text, Qt::AlignBottom | Qt::AlignRight);
        QTest::newRow("centre of the box") << one(text, Qt::AlignCenter);
        QTest::newRow("a line break drawn as a blank")
            << one(QStringLiteral("Before\nafter"), Qt::AlignRight);
        QTest::newRow("accents and a ligature")
            << one(QStringLiteral("Zoë Ångström, office"), Qt::AlignHCenter, 14);
        // The same string appears at 8 points and then again 1.5 inches lower in bold at 20
        // points. Had the second copy been drawn from the first one's shape, its ink would be far
        // narrower than Qt's and the bounds would differ.
        Page twoFonts = one(text, Qt::AlignRight, 8);
        twoFonts.items.emplace_back(TextItem{.rect = box.translated(0, 1500),
                                             .text = text,
                                             .font = ReportFont::boldFont(20),
                                             .alignment = Qt::AlignRight});
        QTest::newRow("the same text in a second font") << twoFonts;
    }
    void shapedTextLandsWhereDrawnTextDoes() {
        QFETCH(Page, page);
        DisplayList list;
        // The page is 5 by 4 inches.
        list.pageSize = QSize(5000, 4000);
        list.pages.push_back(page);
        const int dpi = 200;
        // The page number is 1-based: page 1 is pages[0].
        const QImage shaped = renderPage(list, 1, dpi);
        const QRect ink = inkOf(shaped);
        const QRect expected = inkOf(drawnByQt(page, shaped.size(), dpi));
        // If both boxes were empty they would match trivially, so the Qt box must hold ink.
        QVERIFY(!expected.isEmpty());
        // Each edge may differ by one pixel: left edges of 200 and 201 pass, 198 and 200 fail.
        const auto near = [](int a, int b) { return std::abs(a - b) <= 1; };
        QVERIFY2(near(ink.left(), expected.left()) && near(ink.right(), expected.right()) &&
                     near(ink.top(), expected.top()) && near(ink.bottom(), expected.bottom()),
                 qPrintable(QStringLiteral("ink at %1,%2 %3x%4, drawn text at %5,%6 %7x%8")
                                .arg(ink.x())
                                .arg(ink.y())
                                .arg(ink.width())
                                .arg(ink.height())
                                .arg(expected.x())
                                .arg(expected.y())
                                .arg(expected.width())
                                .arg(expected.height())));
    }

    void pagesRenderAsImages() {
        test::TempWorkDir dir;
        const DisplayList pages = doctorsPages(3);
        // 850 by 1100 pixels is an 8.5 by 11 inch page at 100 dpi.
        const QImage page = renderPage(pages, 1, 100);
        QCOMPARE(page.size(), QSize(850, 1100));
        // The header box's top edge at (0.75 in, 0.5 in) is ink; the paper
        // beside the margin is not.
        QVERIFY(qGray(page.pixel(200, 50)) < 200);
        // At 0.2 inches from the corner the paper must be exactly white, not just light.
        QCOMPARE(page.pixel(20, 20), qRgb(255, 255, 255));
        // The page number goes before the extension: page 1 of "doctors.png" is written to
        // "doctors-1.png".
        const QStringList files =
            writePngs(pages, {1}, dir.filePath(QStringLiteral("doctors.png")), 100);
        QCOMPARE(files, QStringList{dir.filePath(QStringLiteral("doctors-1.png"))});
        // When the variable is set, all 40-doctor pages are also written at 110 dpi into that
        // directory for viewing by eye; nothing checks them.
        const QString keep = qEnvironmentVariable("KELVORA_REPORT_LOOK_DIR");
        if (!keep.isEmpty())
            writePngs(doctorsPages(40), allPages(doctorsPages(40)),
                      keep + QStringLiteral("/doctors.png"), 110);
    }
};

QTEST_MAIN(ReportOutputTest)
#include "tst_reportoutput.moc"
