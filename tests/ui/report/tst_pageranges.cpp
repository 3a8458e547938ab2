// The "Pages to Print" entry: page numbers and ranges apart by commas.
#include "ui/report/PageRanges.h"

#include <QTest>

using namespace kelvora::ui::report;

class PageRangesTest : public QObject {
    Q_OBJECT
private slots:
    void parse_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        // Every row is parsed against 10 pages, so page 10 is the highest accepted and 11 is out
        // of range.
        QTest::addColumn<QList<int>>("pages"); // of a 10-page report
        QTest::newRow("range and page") << "1-3,5" << true << QList<int>{1, 2, 3, 5};
        // Blanks around numbers and dashes are allowed, and the result is sorted with repeats
        // dropped: "5, 2-3, 3" gives 2, 3, 5.
        QTest::newRow("blanks and repeats") << " 5 , 2 - 3 ,3" << true << QList<int>{2, 3, 5};
        QTest::newRow("from the first") << "-2" << true << QList<int>{1, 2};
        // An open end runs to the page count, so "9-" gives 9 and 10, just as "-2" starts from
        // page 1.
        QTest::newRow("to the last") << "9-" << true << QList<int>{9, 10};
        QTest::newRow("single") << "10" << true << QList<int>{10};
        QTest::newRow("empty") << "" << false << QList<int>{};
        QTest::newRow("page 0") << "0" << false << QList<int>{};
        // One bad item refuses the whole entry; page 3 alone would be valid.
        QTest::newRow("past the end") << "3,11" << false << QList<int>{};
        QTest::newRow("backwards") << "5-3" << false << QList<int>{};
        QTest::newRow("empty item") << "1,,2" << false << QList<int>{};
        QTest::newRow("lone dash") << "-" << false << QList<int>{};
        QTest::newRow("two dashes") << "1-2-3" << false << QList<int>{};
        QTest::newRow("words") << "all" << false << QList<int>{};
    }
    void parse() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(QList<int>, pages);
        const auto parsed = parsePageRanges(text, 10);
        QCOMPARE(parsed.has_value(), valid);
        if (valid) {
            QCOMPARE(*parsed, pages);
            // Round trip: the text made from a parsed list parses back to the same list.
            QCOMPARE(parsePageRanges(pageRangesText(*parsed), 10), parsed);
        }
    }

    void shortestText() {
        // Runs of two or more consecutive pages collapse into a range, so 7 and 8 become "7-8",
        // and a lone 5 stays a single number.
        QCOMPARE(pageRangesText({1, 2, 3, 5, 7, 8}), QStringLiteral("1-3,5,7-8"));
    }
};

QTEST_GUILESS_MAIN(PageRangesTest)
#include "tst_pageranges.moc"
