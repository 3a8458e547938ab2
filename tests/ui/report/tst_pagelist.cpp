// The pages of a display list as the report engine fills them and the
// preview, printer and files read them back: every kind of item comes back
// as it was put in, whether the packed pages stayed in memory, went to the
// temporary file, or had to stay in memory because no file could be made;
// a page changed through a reference keeps the change; copies stay apart.
#include "ui/report/DisplayList.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <climits>
#include <stdexcept>
#include <utility>

using namespace kelvora::ui::report;

namespace {

// Page n: a little of everything, with values that a careless packing
// would cut (negative and far coordinates, text beyond ASCII, empty text).
Page samplePage(int n, const QImage& logo) {
    Page page;
    page.items.emplace_back(BoxItem{QRect(500, 500, 7500, 10000)});
    page.items.emplace_back(
        BoxItem{QRect(-20, 3000, 8000, 250), BoxItem::Left | BoxItem::Right, 16});
    page.items.emplace_back(TextItem{QRect(1000, 1000, 4000, 200),
                                     QStringLiteral("Sheet %1").arg(n), ReportFont::boldFont(14)});
    page.items.emplace_back(TextItem{
        QRect(1000, 1300, 4000, 200), QStringLiteral("Zo\u00eb \u2013 \u8840\u5727 %1").arg(n),
        ReportFont{8.5, false, true}, Qt::AlignRight | Qt::AlignVCenter});
    page.items.emplace_back(TextItem{QRect(0, 0, 0, 0), QString(), ReportFont::regular(10)});
    page.items.emplace_back(LineItem{QPoint(-5, INT_MAX / 2), QPoint(8000, -INT_MAX / 2), 1});
    page.items.emplace_back(CheckItem{QRect(200, 200, 120, 120), n % 2 == 0});
    page.items.emplace_back(PictureItem{QRect(100, 100, 900, 300), logo});
    for (int i = 0; i < 40; ++i) // a detail grid, so that pages have some weight
        page.items.emplace_back(TextItem{QRect(52, 850 + i * 250, 1500, 180),
                                         QStringLiteral("%1.%2").arg(n).arg(i),
                                         ReportFont::regular(8)});
    return page;
}

QImage logoImage(QRgb colour) {
    QImage image(12, 8, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

} // namespace

class PageListTest : public QObject {
    Q_OBJECT
private slots:
    void pagesComeBackAsTheyWerePut_data() {
        QTest::addColumn<qint64>("spillBytes");
        QTest::addColumn<bool>("tempFolderExists");
        QTest::addColumn<bool>("spills");
        QTest::newRow("packed in memory") << (qint64(1) << 40) << true << false;
        QTest::newRow("spilled to the temporary file") << qint64(0) << true << true;
        QTest::newRow("no temporary folder: kept in memory") << qint64(0) << false << false;
    }
    void pagesComeBackAsTheyWerePut() {
        QFETCH(qint64, spillBytes);
        QFETCH(bool, tempFolderExists);
        QFETCH(bool, spills);
        QTemporaryDir temp;
        const QString tempFolder =
            tempFolderExists ? temp.path() : temp.filePath(QStringLiteral("gone"));

        const QImage logo = logoImage(qRgb(200, 30, 30));
        std::vector<Page> expected;
        DisplayList list;
        list.pages.setSpillBytes(spillBytes);
        list.pages.setSpillFolder(tempFolder);
        for (int n = 1; n <= 12; ++n) {
            // One page has a picture of its own, the rest share the logo.
            expected.push_back(samplePage(n, n == 7 ? logoImage(qRgb(0, 90, 0)) : logo));
            // Filled as the engine does: the last page through back().
            list.pages.emplace_back();
            list.pages.back().items = expected.back().items;
        }

        QCOMPARE(list.pageCount(), 12);
        QCOMPARE(list.pages.hasSpilled(), spills);
        // The spilled file has no name left in the folder.
        QCOMPARE(QDir(temp.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        // Forwards, then backwards: more pages than the cache holds.
        for (std::size_t i = 0; i < expected.size(); ++i)
            QVERIFY2(std::as_const(list.pages)[i] == expected[i], qPrintable(QString::number(i)));
        for (std::size_t i = expected.size(); i-- > 0;)
            QVERIFY2(std::as_const(list.pages).at(i) == expected[i],
                     qPrintable(QString::number(i)));
        std::size_t seen = 0;
        for (const Page& page : list.pages)
            QVERIFY(page == expected[seen++]);
        QCOMPARE(seen, expected.size());
        QCOMPARE(list.texts(6).first(), QStringLiteral("Sheet 7"));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, std::as_const(list.pages).at(12));
    }

    void changesAndCopiesKeepTheirOwnPages_data() {
        QTest::addColumn<qint64>("spillBytes");
        QTest::newRow("in memory") << (qint64(1) << 40);
        QTest::newRow("spilled") << qint64(0);
    }
    void changesAndCopiesKeepTheirOwnPages() {
        QFETCH(qint64, spillBytes);
        const QImage logo = logoImage(qRgb(0, 0, 0));
        DisplayList list;
        list.pages.setSpillBytes(spillBytes);
        for (int n = 1; n <= 10; ++n)
            list.pages.push_back(samplePage(n, logo));
        const DisplayList before = list;

        // Page 3 changed through a reference, then pushed out of the cache.
        std::get<TextItem>(list.pages[2].items[2]).text = QStringLiteral("Changed");
        list.pages[2].items.pop_back();
        for (std::size_t i = 4; i < 9; ++i)
            QCOMPARE(std::as_const(list.pages)[i].items.size(), samplePage(1, logo).items.size());
        QCOMPARE(list.texts(2).first(), QStringLiteral("Changed"));
        QCOMPARE(list.pages[2].items.size(), samplePage(3, logo).items.size() - 1);

        // The copy taken before shares the packed pages but not the change.
        QCOMPARE(before.texts(2).first(), QStringLiteral("Sheet 3"));
        QVERIFY(before.pages[2] == samplePage(3, logo));
        const DisplayList after = list;
        QCOMPARE(after.texts(2).first(), QStringLiteral("Changed"));

        DisplayList moved = std::move(list);
        QCOMPARE(moved.pageCount(), 10);
        QCOMPARE(moved.texts(9).first(), QStringLiteral("Sheet 10"));
        QCOMPARE(list.pageCount(), 0); // NOLINT(bugprone-use-after-move): left empty
    }
};

QTEST_GUILESS_MAIN(PageListTest)
#include "tst_pagelist.moc"
