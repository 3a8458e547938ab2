// The report engine's display list: where bands and their items land, how
// values print, where pages break (never through a line of text, never over
// the footer) and what the running totals say on each page.
#include "ui/report/BandBreak.h"
#include "ui/report/ReportWriter.h"
#include "ui/report/TextMetrics.h"

#include "storage/Codec.h"

#include <QHash>
#include <QLocale>
#include <QTest>

#include <set>

using namespace kelvora::ui::report;

namespace {

// A layout shaped like the readings logs: the detail area runs on into the
// footer, which starts at 8500.
struct LogLayout {
    // Both the detail value and the three value totals read this field through lambdas that
    // capture `this`, so setting it before each printDetail decides what that detail prints and
    // what the totals take in.
    double value = 0;
    ReportLayout layout{QStringLiteral("Log")};
    // Handles returned by addTotal; the footer prints each total by its handle in the order
    // average, minimum, maximum, count.
    TotalId average, minimum, maximum, count;

    LogLayout() {
        // The area is 850 + 9646 = 10496 deep, past the footer at 8500; the tests expect details
        // to stop at the footer's top instead.
        layout.setDetailArea({250, 850, 8000, 9646});
        // Items in a band are placed from the band's corner, so "Log For:" is expected at (250 +
        // 1531, 250 + 10).
        Band& header = layout.pageHeader({250, 250, 8000, 604});
        header.text(at(1531, 10), QStringLiteral("Log For:")).setFont(ReportFont::boldFont(10));
        // A stamp prints the text set with setText for its key, "who" here, and the placeholder
        // itself never reaches the page.
        header.stamp(at(3729, 10), QStringLiteral("who"), QStringLiteral("<-- who -->"));
        // Each detail is 250 high, so the n-th detail on a page starts at 850 + (n - 1) * 250.
        Band& detail = layout.detail({7990, 250});
        detail.value(
            at(52, 52), [this] { return QVariant(value); }, Picture::number(6, 2));
        // A rule along the band's bottom edge, at y 250; the page-break test finds details by
        // these rules because the footer has none.
        detail.line({0, 250}, {8000, 250});
        // One value function shared by the three value totals; Count below takes no value.
        const Value v = [this] { return QVariant(value); };
        average = layout.addTotal(TotalKind::Average, v);
        minimum = layout.addTotal(TotalKind::Minimum, v);
        maximum = layout.addTotal(TotalKind::Maximum, v);
        count = layout.addTotal(TotalKind::Count);
        Band& footer = layout.pageFooter({250, 8500, 8000, 1781});
        footer.total(at(2490, 323), average, Picture::number(6, 2));
        footer.total(at(2490, 521), minimum, Picture::number(6, 2));
        footer.total(at(2490, 719), maximum, Picture::number(6, 2));
        // No decimals, so the count prints as a whole number such as "30".
        footer.total(at(2490, 927), count, Picture::number(4));
        // Expected to print the page number, "1" on the first page, at (250 + 6917, 8500 + 1552).
        footer.pageNumber(at(6917, 1552));
    }
};

// Returns a null QRect when the text is not on the page, so a missing item fails the comparison
// instead of dereferencing null.
QRect textRect(const DisplayList& list, int page, const QString& text) {
    const TextItem* item = list.findText(page, text);
    return item ? item->rect : QRect();
}

} // namespace

class ReportEngineTest : public QObject {
    Q_OBJECT
private slots:
    // Fixes the locale so dates print as "March 5, 2024" and "3/5/2024" whatever machine runs the
    // tests.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void pictures_data() {
        QTest::addColumn<Picture>("picture");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("printed");
        // Dates and times go in as the storage codec's numbers, the form the pictures are given to
        // format.
        const int march5 = kelvora::storage::dateNumber(QDate(2024, 3, 5));
        const int teatime = kelvora::storage::timeNumber(QTime(16, 5));
        QTest::newRow("two decimals") << Picture::number(6, 2) << QVariant(120.0) << "120.00";
        QTest::newRow("average to the hundredth")
            << Picture::number(6, 2) << QVariant(125.505) << "125.51";
        // -0.001 rounds to zero and prints without a sign.
        QTest::newRow("no minus zero") << Picture::number(6, 2) << QVariant(-0.001) << "0.00";
        // The width of 6 is exceeded, yet every whole digit still prints.
        QTest::newRow("too wide still whole")
            << Picture::number(6, 2) << QVariant(12345.5) << "12345.50";
        // 109.5 rounds half away from zero to 110.
        QTest::newRow("whole, half up") << Picture::number(3) << QVariant(109.5) << "110";
        // Both ties round away from zero: 49977/360 = 138.825 lies just below
        // the tie as a double, 125.125 lies on it.
        QTest::newRow("tie held just below in binary")
            << Picture::number(6, 2) << QVariant(49977.0 / 360) << "138.83";
        QTest::newRow("tie exact in binary")
            << Picture::number(6, 2) << QVariant(125.125) << "125.13";
        // Ties round away from zero on the negative side too: -2.675 gives -2.68.
        QTest::newRow("negative tie") << Picture::number(6, 2) << QVariant(-2.675) << "-2.68";
        // Rounding 99.995 carries through every digit, so 100.00 is one digit wider than the
        // value's whole part.
        QTest::newRow("tie carried into the whole part")
            << Picture::number(6, 2) << QVariant(99.995) << "100.00";
        // Just under the tie rounds down: 1.0049999 stays 1.00.
        QTest::newRow("below the tie stays")
            << Picture::number(6, 2) << QVariant(1.0049999) << "1.00";
        QTest::newRow("long date") << Picture::longDate() << QVariant(march5) << "March 5, 2024";
        QTest::newRow("short date, four-digit year")
            << Picture::shortDate() << QVariant(march5) << "3/5/2024";
        // Zero means no date and prints empty, not a base date.
        QTest::newRow("no date") << Picture::longDate() << QVariant(0) << "";
        // Zero means no time and prints empty, not midnight.
        QTest::newRow("no time") << Picture::shortTime() << QVariant(0) << "";
        QTest::newRow("text as stored")
            << Picture::text() << QVariant(QStringLiteral("(555) 123-4567")) << "(555) 123-4567";
        // The expected time comes from the locale's own short format, so the test does not fix the
        // exact spelling of 16:05.
        QTest::newRow("time") << Picture::shortTime() << QVariant(teatime)
                              << QLocale().toString(QTime(16, 5), QLocale::ShortFormat);
    }
    void pictures() {
        QFETCH(Picture, picture);
        QFETCH(QVariant, value);
        QFETCH(QString, printed);
        QCOMPARE(picture.format(value), printed);
    }

    void bandsLandWhereTheLayoutPutsThem() {
        LogLayout log;
        ReportWriter writer(log.layout);
        writer.setText(QStringLiteral("who"), QStringLiteral("Ada Lovelace"));
        log.value = 120;
        writer.printDetail();
        log.value = 80;
        writer.printDetail();
        const DisplayList list = writer.close();

        QCOMPARE(list.pageCount(), 1);
        // Page size in the same units as the layout: 8500 by 11000.
        QCOMPARE(list.pageSize, QSize(8500, 11000));
        // Header items from the header's corner, details down the detail area.
        QCOMPARE(textRect(list, 0, QStringLiteral("Log For:")).topLeft(),
                 QPoint(250 + 1531, 250 + 10));
        // 260 is the header's top 250 plus the stamp's 10.
        QCOMPARE(textRect(list, 0, QStringLiteral("Ada Lovelace")).topLeft(),
                 QPoint(250 + 3729, 260));
        QVERIFY(!list.findText(0, QStringLiteral("<-- who -->")));
        // The first detail starts at the detail area's top, 850.
        QCOMPARE(textRect(list, 0, QStringLiteral("120.00")).topLeft(), QPoint(250 + 52, 850 + 52));
        // The second detail sits one band height, 250, below the first.
        QCOMPARE(textRect(list, 0, QStringLiteral("80.00")).topLeft(),
                 QPoint(250 + 52, 850 + 250 + 52));
        QCOMPARE(textRect(list, 0, QStringLiteral("1")).topLeft(), QPoint(250 + 6917, 8500 + 1552));
    }

    // 61 readings at 30 a page need 30 + 30 + 1, so three pages.
    void detailsGoToTheNextPageAndNeverOverTheFooter() {
        LogLayout log;
        ReportWriter writer(log.layout);
        for (int i = 1; i <= 61; ++i) {
            log.value = i;
            writer.printDetail();
        }
        const DisplayList list = writer.close();
        // (8500 - 850) / 250: 30 readings fit above the footer.
        QCOMPARE(list.pageCount(), 3);
        // Each detail ends in a rule; the footer has none.
        for (int page = 0; page < list.pageCount(); ++page) {
            // Only details draw lines, so any line below 8500 would be a detail drawn over the
            // footer; the 30th detail at 850 + 29 * 250 = 8100 has its rule at 8350, while a 31st
            // would put its rule at 8600.
            for (const Item& item : list.pages[std::size_t(page)].items) {
                if (const auto* line = std::get_if<LineItem>(&item))
                    QVERIFY2(line->from.y() <= 8500, "a detail printed over the footer");
            }
        }
        QVERIFY(list.findText(0, QStringLiteral("30.00")));
        QVERIFY(!list.findText(0, QStringLiteral("31.00")));
        // Each new page starts its details back at the area's top.
        QCOMPARE(textRect(list, 1, QStringLiteral("31.00")).top(), 850 + 52);
        // Reading 61 follows the 60 that fill pages 0 and 1, so it is first on page 2.
        QCOMPARE(textRect(list, 2, QStringLiteral("61.00")).top(), 850 + 52);
    }

    // Totals run over every detail so far and are not reset per page: page 0 shows the average (1
    // + 30) / 2 = 15.5, minimum 1, maximum 30 and count 30; page 1 shows 1..35, average 18.
    void footersShowTheTotalsUpToTheirPage() {
        LogLayout log;
        ReportWriter writer(log.layout);
        for (int i = 1; i <= 35; ++i) {
            log.value = i;
            writer.printDetail();
        }
        const DisplayList list = writer.close();
        QCOMPARE(list.pageCount(), 2);
        // Collects the footer texts in the total column (x 250 + 2490) row by row, so the result
        // reads average, minimum, maximum, count.
        const auto footerTexts = [&](int page) {
            QStringList out;
            for (const QString& y : {QStringLiteral("323"), QStringLiteral("521"),
                                     QStringLiteral("719"), QStringLiteral("927")}) {
                for (const Item& item : list.pages[std::size_t(page)].items) {
                    const auto* t = std::get_if<TextItem>(&item);
                    if (t && t->rect.left() == 250 + 2490 && t->rect.top() == 8500 + y.toInt())
                        out.append(t->text);
                }
            }
            return out;
        };
        QCOMPARE(footerTexts(0).join(QLatin1Char(' ')), QStringLiteral("15.50 1.00 30.00 30"));
        QCOMPARE(footerTexts(1).join(QLatin1Char(' ')), QStringLiteral("18.00 1.00 35.00 35"));
    }

    void aBandTallerThanThePageBreaksBetweenLines() {
        // Shaped like the health profile: a 19740-high band on a 7000-high body.
        ReportLayout layout;
        // The body runs from 2000 down to 2000 + 7000 = 9000.
        layout.setDetailArea({1000, 2000, 6500, 7000});
        layout.pageHeader({1000, 500, 6500, 969}).text(at(63, 94), QStringLiteral("Profile"));
        layout.pageFooter({1000, 9500, 6500, 302}).pageNumber(at(0, 0));
        Band& band = layout.detail({6625, 19740});
        QStringList rows;
        // One text line every 229 down the band, each expected to land whole on some page.
        for (int y = 0; y + 229 <= 19740; y += 229) {
            rows.append(QStringLiteral("row %1").arg(y));
            band.text(at(0, y), rows.last());
        }
        // A line of text across where the first page ends.
        band.text(at(3000, 6930), QStringLiteral("straddling"));
        ReportWriter writer(layout);
        writer.printDetail();
        const DisplayList list = writer.close();

        // The first page takes the band to 6870; the remaining 19740 - 6870 = 12870 is more than
        // one 7000 body, so a third page follows.
        QCOMPARE(list.pageCount(), 3);
        QStringList printed;
        for (int page = 0; page < list.pageCount(); ++page) {
            for (const Item& item : list.pages[std::size_t(page)].items) {
                const auto* t = std::get_if<TextItem>(&item);
                if (!t || !(t->text.startsWith(QStringLiteral("row")) ||
                            t->text == QStringLiteral("straddling")))
                    continue;
                printed.append(t->text);
                // Every line must lie inside the body, between 2000 and 9000.
                QVERIFY2(t->rect.top() >= 2000 && t->rect.top() + t->rect.height() <= 9000,
                         qPrintable(t->text + QStringLiteral(" leaves the body")));
            }
        }
        // The + 1 is the "straddling" line.
        QCOMPARE(printed.size(), rows.size() + 1); // each line once, none lost or doubled
        // "row 6870" also crosses 7000, so the page ends above it and both
        // lines start the next page in their places.
        QCOMPARE(textRect(list, 1, QStringLiteral("row 6870")).top(), 2000);
        // Cut at 6870, so "straddling" keeps its 60 below "row 6870": 2000 + 60.
        QCOMPARE(textRect(list, 1, QStringLiteral("straddling")).top(), 2000 + 6930 - 6870);
        // "row 6641" runs from 6641 to 6870 and ends before the cut, so it stays on page 0.
        QVERIFY(list.findText(0, QStringLiteral("row 6641")));
    }

    // A band in sections: a section that fits a page is never cut (its
    // heading goes over with it), one taller than a page is cut between its
    // lines; with each band on pages of its own, the second band starts a
    // page even though the first ended part way down one.
    void sectionsStayWholeAndEachBandStartsAPage() {
        ReportLayout layout;
        layout.setDetailArea({1000, 2000, 6500, 7000});
        // Each printDetail starts a fresh page, so the two people take pages 0-2 and 3-5.
        layout.setDetailStartsPage(true);
        layout.pageFooter({1000, 9500, 6500, 302}).pageNumber(at(0, 0));
        // The value lambdas read this by reference, so each printed line carries " #1" or " #2"
        // and the two people's copies can be told apart.
        int person = 0;
        Band& band = layout.detail({6625, 17000});
        QStringList texts;
        const auto line = [&](int y, const QString& text) {
            texts.append(text);
            // `text` is captured by value because it is a parameter of the enclosing lambda and is
            // gone once `line` returns.
            band.value(at(0, y), [&person, text] {
                return QVariant(text + QStringLiteral(" #%1").arg(person));
            });
        };
        // Section A spans 0 to 5200 and fits a page, so it is never cut.
        band.startSection(0);
        for (int y = 0; y <= 4800; y += 240)
            line(y, QStringLiteral("A %1").arg(y));
        // Section B spans 5200 to 9400, 4200 high; below A on a page it would reach past 7000, so
        // it moves whole to the next page with its box and heading.
        band.startSection(5200);
        band.box({0, 5200, 6417, 271});
        line(5250, QStringLiteral("B heading"));
        // The last B line is at 5600 + 14 * 240 = 8960.
        for (int y = 5600; y <= 9000; y += 240)
            line(y, QStringLiteral("B %1").arg(y));
        // Section C spans 9400 to 17000, 7600 high and taller than the body, so it may be cut
        // between its lines and starts straight below B at 2000 + 4200.
        band.startSection(9400);
        line(9400, QStringLiteral("C heading"));
        // The last C line is at 9700 + 29 * 240 = 16660.
        for (int y = 9700; y <= 16800; y += 240)
            line(y, QStringLiteral("C %1").arg(y));

        ReportWriter writer(layout);
        for (person = 1; person <= 2; ++person)
            writer.printDetail();
        const DisplayList list = writer.close();

        QHash<QString, int> pageOf;
        for (int page = 0; page < list.pageCount(); ++page) {
            for (const Item& item : list.pages[std::size_t(page)].items) {
                const auto* t = std::get_if<TextItem>(&item);
                if (!t || !t->text.contains(QLatin1Char('#')))
                    continue;
                QVERIFY2(!pageOf.contains(t->text), qPrintable(t->text + QStringLiteral(" twice")));
                pageOf.insert(t->text, page);
                QVERIFY2(t->rect.top() >= 2000 && t->rect.top() + t->rect.height() <= 9000,
                         qPrintable(t->text + QStringLiteral(" leaves the body")));
            }
        }
        // Every line prints exactly once for each of the two people.
        QCOMPARE(pageOf.size(), 2 * texts.size()); // none lost
        QCOMPARE(list.pageCount(), 6);
        for (int p = 1; p <= 2; ++p) {
            // Person 1 starts on page 0, person 2 on page 3.
            const int first = (p - 1) * 3;
            const auto at = [&](const QString& text) {
                return pageOf.value(text + QStringLiteral(" #%1").arg(p), -1);
            };
            QCOMPARE(at(QStringLiteral("A 0")), first);
            QCOMPARE(at(QStringLiteral("A 4800")), first);
            // B would have fitted below A only in part: it moves whole.
            QCOMPARE(at(QStringLiteral("B heading")), first + 1);
            QCOMPARE(at(QStringLiteral("B 8960")), first + 1);
            // C is taller than a page: it starts under B and runs on.
            QCOMPARE(at(QStringLiteral("C heading")), first + 1);
            QCOMPARE(at(QStringLiteral("C 16660")), first + 2);
        }
        // Section B's top, 5200, maps to the body's top, so its heading at 5250 lands at 2000 +
        // 50.
        QCOMPARE(textRect(list, 1, QStringLiteral("B heading #1")).top(), 2000 + 50);
        // Person 2 starts a new page though person 1's last page was only part full.
        QCOMPARE(textRect(list, 3, QStringLiteral("A 0 #2")).top(), 2000);
    }

    void findBreak_data() {
        QTest::addColumn<QList<int>>("items"); // top, bottom, splittable, ...
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("cut");
        // Nothing crosses 150 (the items end at 100 and start at 200), so the cut falls at the
        // limit.
        QTest::newRow("clean at the limit") << QList<int>{0, 100, 0, 200, 300, 0} << 150 << 150;
        // The 120-280 line crosses 150 and may not be split, so the cut moves up to its top.
        QTest::newRow("before a line across the limit")
            << QList<int>{0, 100, 0, 120, 280, 0} << 150 << 120;
        // The outer 50-300 item holds the inner one and crosses the limit, so the cut goes above
        // both at 50.
        QTest::newRow("nested lines move together")
            << QList<int>{50, 300, 0, 100, 200, 0} << 150 << 50;
        // A splittable item crossing the limit does not move the cut; the other ends at 130, so
        // 150 stands.
        QTest::newRow("tall rule may be cut") << QList<int>{0, 5000, 1, 120, 130, 0} << 150 << 150;
        // The line starts at 0, so cutting at its top would move nothing onto the next page; it is
        // cut at the limit instead.
        QTest::newRow("a line taller than the page is cut") << QList<int>{0, 5000, 0} << 150 << 150;
    }
    void findBreak() {
        QFETCH(QList<int>, items);
        QFETCH(int, limit);
        QFETCH(int, cut);
        std::vector<ItemExtent> extents;
        // Items are read in threes: top, bottom, splittable; an unfinished trailing group is
        // ignored.
        for (qsizetype i = 0; i + 2 < items.size(); i += 3)
            extents.push_back({items[i], items[i + 1], items[i + 2] != 0});
        QCOMPARE(kelvora::ui::report::findBreak(extents, limit), cut);
    }

    void aTextAreaWrapsAndPushesWhatFollowsDown() {
        const QString memo = QStringLiteral(
            "Penicillin reaction in 1998 with hives and swelling; carries an epinephrine pen. "
            "Mild asthma since childhood, worse in spring.\nSees a cardiologist yearly.");
        ReportLayout layout;
        layout.setDetailArea({500, 500, 7500, 10000});
        Band& band = layout.detail({6000, 700});
        // The area sits at 100-400 in the band and wraps the memo to its 2000 width, growing
        // downward as the text needs.
        band.area({42, 100, 2000, 300}, [&] { return QVariant(memo); });
        band.text(at(42, 500), QStringLiteral("After"));
        // The box's bottom, 450, is below the area's, so the box is expected to grow by the same
        // amount.
        band.box({0, 0, 6000, 450}); // closes round the area, so grows with it
        ReportWriter writer(layout);
        writer.printDetail();
        writer.printDetail();
        const DisplayList list = writer.close();

        const ReportFont font;
        QStringList lines;
        int lastLineBottom = 0;
        // Relies on page 0 starting with the first band's wrapped lines, then "After", then the
        // box.
        for (const Item& item : list.pages[0].items) {
            const auto* t = std::get_if<TextItem>(&item);
            if (t && t->text == QStringLiteral("After"))
                break; // the first band's lines come before it
            // Each wrapped line fits the area's width in the default font.
            QVERIFY2(TextMetrics::width(font, t->text) <= 2000, qPrintable(t->text));
            lines.append(t->text);
            lastLineBottom = std::max(lastLineBottom, t->rect.top() + t->rect.height());
        }
        QVERIFY(lines.size() > 3);
        // Joining the lines with spaces gives back the memo with its newline as a space, so
        // wrapping loses and repeats no words.
        QCOMPARE(lines.join(QLatin1Char(' ')),
                 QString(memo).replace(QLatin1Char('\n'), QLatin1Char(' ')));
        // Growth is how far the last line's bottom passes the area's laid-out bottom, 500 + 100 +
        // 300 = 900.
        const int growth = lastLineBottom - (500 + 100 + 300);
        QVERIFY(growth > 0);
        // "After" keeps its 500 from the band's top at 500, pushed down by the growth.
        QCOMPARE(textRect(list, 0, QStringLiteral("After")).top(), 500 + 500 + growth);
        // The box follows the wrapped lines and "After", so it is item lines.size() + 1.
        const auto& box = std::get<BoxItem>(list.pages[0].items[std::size_t(lines.size()) + 1]);
        QCOMPARE(box.rect.height(), 450 + growth);
        // The second band starts below the first as it grew.
        int secondAfter = 0;
        for (const Item& item : list.pages[0].items) {
            if (const auto* t = std::get_if<TextItem>(&item);
                t && t->text == QStringLiteral("After"))
                secondAfter = t->rect.top();
        }
        // The second band starts at 500 + 700 + growth; its "After" is 500 further down plus its
        // own growth, the same because the memo is the same.
        QCOMPARE(secondAfter, 500 + 700 + growth + 500 + growth);
    }

    void checkBoxes_data() {
        QTest::addColumn<QString>("flag");
        QTest::addColumn<bool>("ticked");
        QTest::newRow("Y") << "Y" << true;
        QTest::newRow("blank") << "" << false;
    }
    void checkBoxes() {
        QFETCH(QString, flag);
        QFETCH(bool, ticked);
        ReportLayout layout;
        layout.detail({6000, 250}).check(at(2125, 10), QStringLiteral("Diabetes"), [&] {
            return flag == QStringLiteral("Y");
        });
        ReportWriter writer(layout);
        writer.printDetail();
        const DisplayList list = writer.close();
        // The check box is expected as the first item on the page.
        const auto& box = std::get<CheckItem>(list.pages[0].items.at(0));
        QCOMPARE(box.checked, ticked);
        const QRect label = textRect(list, 0, QStringLiteral("Diabetes"));
        // The label is placed to the right of the box.
        QVERIFY(label.left() > box.rect.right());
        // With no detail area set, the band is expected to start at 500.
        QCOMPARE(label.top(), 500 + 10);
    }

    void shrinkToFit_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("shrunk");
        QTest::newRow("fits") << "Ann Smith" << false;
        QTest::newRow("fifty characters")
            << "Maximilian Alexander Worthington-Severin Habsburgs" << true;
    }
    void shrinkToFit() {
        QFETCH(QString, text);
        QFETCH(bool, shrunk);
        ReportLayout layout;
        const ReportFont title = ReportFont::boldFont(14);
        // The text box is 3646 wide; at 14 point bold the fifty-character name does not fit and
        // must be made smaller.
        layout.detail({6500, 400})
            .text({2760, 94, 3646, 271}, text)
            .setFont(title)
            .setShrinkToFit();
        ReportWriter writer(layout);
        writer.printDetail();
        const DisplayList list = writer.close();
        const TextItem* item = list.findText(0, text);
        QVERIFY(item);
        // Points drop below the title's size only when the text would not fit at full size.
        QCOMPARE(item->font.points < title.points, shrunk);
        // Shrinking keeps the text bold.
        QCOMPARE(item->font.bold, true);
        QVERIFY(TextMetrics::width(item->font, text) <= 3646);
    }

    void noDetailNoPage() {
        LogLayout log;
        ReportWriter writer(log.layout);
        // Closing without any detail gives no pages, not an empty page with a header and footer.
        QCOMPARE(writer.close().pageCount(), 0);
    }
};

// Runs each private slot as a test; the moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_MAIN(ReportEngineTest)
#include "tst_reportengine.moc"
