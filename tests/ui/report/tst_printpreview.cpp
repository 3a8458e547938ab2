// The print preview: its commands, which pages Print sends (read back from
// the printed PDF), paging by the pages displayed, the page jump and its
// refusal, the display grid, the zoom table, Save As, and the placement kept
// in the settings store.
#include "MemorySettingsStore.h"
#include "PdfPrinter.h"
#include "PdfText.h"
#include "TempWorkDir.h"

#include "ui/AppState.h"
#include "ui/Procedure.h"
#include "ui/report/ChangeDisplayDialog.h"
#include "ui/report/JumpToPageDialog.h"
#include "ui/report/OutputProgress.h"
#include "ui/report/PageCanvas.h"
#include "ui/report/PageView.h"
#include "ui/report/PagesToPrintDialog.h"
#include "ui/report/PrintPreview.h"
#include "ui/report/ProgressWindow.h"
#include "ui/report/SelectOutputDialog.h"
#include "ui/report/ZoomTable.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPrintDialog>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QtTest/qtestspontaneevent.h>

using namespace kelvora;
using namespace kelvora::ui::report;

namespace {

// Each page carries a frame box and a "Sheet n" text. Reading a printed PDF back as text then
// shows exactly which pages went out and in what order.
DisplayList numberedPages(int count) {
    DisplayList list;
    list.title = QStringLiteral("Test Report");
    // 8500 by 11000 is the page that Print is expected to put on Letter paper. It is also the page
    // the 100% zoom draws 8.5 inches wide, as checked in `zoom()`.
    list.pageSize = QSize(8500, 11000);
    // Every finished page goes to the temporary file at once, as those of a
    // long report do, so that every command here reads pages back from it.
    list.pages.setSpillBytes(0);
    for (int i = 1; i <= count; ++i) {
        Page page;
        page.items.emplace_back(BoxItem{QRect(500, 500, 7500, 10000)});
        page.items.emplace_back(TextItem{QRect(1000, 1000, 4000, 200),
                                         QStringLiteral("Sheet %1").arg(i),
                                         ReportFont::boldFont(14)});
        list.pages.push_back(std::move(page));
    }
    return list;
}

// `dir` must stay declared above `printer`, because members are initialised in declaration order
// and the printer's file name comes from `dir`.
struct Fixture {
    test::TempWorkDir dir;
    ui::AppState state;
    // The store and printer are handed to `state` as `unique_ptr`s in the constructor, so `state`
    // owns them. The raw pointers stay usable only while `state` lives.
    test::MemorySettingsStore* store = new test::MemorySettingsStore;
    test::PdfPrinter* printer = new test::PdfPrinter(dir.filePath(QStringLiteral("printed.pdf")));

    Fixture() {
        state.setSettings(std::unique_ptr<platform::SettingsStore>(store));
        state.setPrinter(std::unique_ptr<platform::Printer>(printer));
    }

    // The exposure result is ignored, so a platform that never reports exposure does not fail
    // here. The `QPointer` turns null once the preview is deleted, and `QTRY_VERIFY(!preview)`
    // relies on that.
    QPointer<PrintPreview> open(int pages = 12, bool maximized = false) {
        PrintPreview* p = PrintPreview::open(numberedPages(pages), maximized);
        [[maybe_unused]] const bool exposed = QTest::qWaitForWindowExposed(p);
        return p;
    }
};

// On a missing action, `QVERIFY` records the failure and returns from this helper only. The
// calling test then fails at its next check.
void trigger(QWidget* window, const char* action) {
    auto* a = window->findChild<QAction*>(QString::fromLatin1(action));
    QVERIFY2(a, action);
    a->trigger();
}

// Returns null when no dialog of that type is a child yet, and waits for exposure only when one
// was found. Callers check the result.
template <class Dialog> Dialog* openDialog(QWidget* preview) {
    Dialog* d = preview->findChild<Dialog*>();
    if (d) [[maybe_unused]]
        const bool exposed = QTest::qWaitForWindowExposed(d);
    return d;
}

void click(QWidget* parent, const char* button) {
    auto* b = parent->findChild<QAbstractButton*>(QString::fromLatin1(button));
    QVERIFY2(b, button);
    // The click goes through `QTest`, so the button's signals fire as for a user.
    QTest::mouseClick(b, Qt::LeftButton);
}

QStringList sheets(std::initializer_list<int> numbers) {
    QStringList out;
    for (int n : numbers)
        out.append(QStringLiteral("Sheet %1").arg(n));
    return out;
}

// `simplified()` collapses the spacing and line ends that `pdftotext -layout` adds. A page holding
// only its sheet text then compares equal to "Sheet 3".
QStringList sheetsIn(const QStringList& pdfPages) {
    QStringList out;
    for (const QString& page : pdfPages)
        out.append(page.simplified());
    return out;
}

} // namespace

class PrintPreviewTest : public QObject {
    Q_OBJECT
private slots:
    void commandsAsGiven_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("tip");
        // An empty tip on an action row means the status tip is not checked. Button rows compare
        // both the tool tip and the status tip.
        QTest::newRow("pages") << "pagesToPrintAction"
                               << "Pa&ges to Print..."
                               << "";
        QTest::newRow("print") << "printAction"
                               << "&Print"
                               << "Print this report";
        QTest::newRow("save") << "saveAsAction"
                              << "&Save As..."
                              << "";
        QTest::newRow("exit") << "exitAction"
                              << "E&xit"
                              << "Exit without printing the report";
        QTest::newRow("next") << "nextPagesAction"
                              << "&Next Page(s)"
                              << "";
        QTest::newRow("previous") << "previousPagesAction"
                                  << "&Previous Page(s)"
                                  << "";
        QTest::newRow("jump") << "jumpToPageAction"
                              << "&Jump to a page"
                              << "";
        QTest::newRow("display") << "changeDisplayAction"
                                 << "&Change Display"
                                 << "";
        QTest::newRow("print button") << "printButton"
                                      << ""
                                      << "Print this report";
        QTest::newRow("exit button") << "exitButton"
                                     << ""
                                     << "Exit without printing the report";
        QTest::newRow("zoom button") << "zoomButton"
                                     << ""
                                     << "Zoom in on a page of the report";
    }
    void commandsAsGiven() {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QString, tip);
        Fixture f;
        QPointer<PrintPreview> preview = f.open();
        // A name is looked up first as an action and then as a tool button. A name matching
        // neither fails at `QVERIFY(button)`.
        if (auto* action = preview->findChild<QAction*>(name)) {
            QCOMPARE(action->text(), text);
            if (!tip.isEmpty())
                QCOMPARE(action->statusTip(), tip);
        } else {
            auto* button = preview->findChild<QToolButton*>(name);
            QVERIFY(button);
            QCOMPARE(button->toolTip(), tip);
            QCOMPARE(button->statusTip(), tip);
        }
        preview->close();
    }

    void zoomMenuAndSpinBoxes() {
        Fixture f;
        QPointer<PrintPreview> preview = f.open();
        QStringList menu;
        QStringList status;
        for (QAction* a : preview->findChild<QMenu*>(QStringLiteral("zoomMenu"))->actions()) {
            menu.append(a->text());
            status.append(a->statusTip());
        }
        // Joining the menu texts checks their order as well as their wording in one comparison.
        QCOMPARE(menu.join(QLatin1Char('|')),
                 QStringLiteral(
                     "Tile pages|Page Width|50% Zoom|75% Zoom|100% Zoom|200% Zoom|300% Zoom"));
        QCOMPARE(status.first(), QStringLiteral("Zoom: Tile Pages"));
        QCOMPARE(status.last(), QStringLiteral("Zoom: 300%"));
        QStringList buddies;
        // Only labels whose buddy is a spin box count, kept in child order with their mnemonic
        // ampersands.
        for (QLabel* label : preview->findChildren<QLabel*>()) {
            if (qobject_cast<QSpinBox*>(label->buddy()))
                buddies.append(label->text().trimmed());
        }
        QCOMPARE(buddies, (QStringList{QStringLiteral("&Page:"), QStringLiteral("&Across:"),
                                       QStringLiteral("&Down:")}));
        preview->close();
    }

    void printSendsTheChosenPagesThenCloses_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("reset");
        QTest::addColumn<QStringList>("printed");
        // An empty entry skips the dialog, so every page prints. The reset row types "3" and then
        // resets, expecting all five pages again.
        QTest::newRow("all by default") << "" << false << sheets({1, 2, 3, 4, 5});
        QTest::newRow("ranges") << "1-2,4" << false << sheets({1, 2, 4});
        QTest::newRow("reset to all") << "3" << true << sheets({1, 2, 3, 4, 5});
    }
    void printSendsTheChosenPagesThenCloses() {
        QFETCH(QString, entry);
        QFETCH(bool, reset);
        QFETCH(QStringList, printed);
        Fixture f;
        QPointer<PrintPreview> preview = f.open(5);
        if (!entry.isEmpty()) {
            trigger(preview, "pagesToPrintAction");
            auto* dialog = openDialog<PagesToPrintDialog>(preview);
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Pages to Print"));
            // A 5-page report opens the dialog with its full range, "1-5".
            QCOMPARE(dialog->findChild<QLineEdit*>(QStringLiteral("pagesEdit"))->text(),
                     QStringLiteral("1-5"));
            dialog->findChild<QLineEdit*>(QStringLiteral("pagesEdit"))->setText(entry);
            if (reset)
                click(dialog, "resetButton");
            click(dialog, "okButton");
        }
        click(preview, "printButton");
        QCOMPARE(f.printer->dialogsShown, 1);
        QCOMPARE(f.printer->lastPaper.id(), QPageSize::Letter);
        // Printing closes the preview on its own. The PDF is read only after the preview is gone,
        // so the file is complete.
        QTRY_VERIFY(!preview);
        QCOMPARE(sheetsIn(test::pdfPages(f.printer->fileName())), printed);
    }

    void aPageChoiceOutsideTheReportIsRefused() {
        Fixture f;
        QPointer<PrintPreview> preview = f.open(5);
        trigger(preview, "pagesToPrintAction");
        auto* dialog = openDialog<PagesToPrintDialog>(preview);
        // Page 9 is past a 5-page report, so the whole entry is refused and the dialog stays open
        // showing the refusal text for 5 pages.
        dialog->findChild<QLineEdit*>(QStringLiteral("pagesEdit"))->setText(QStringLiteral("2,9"));
        click(dialog, "okButton");
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("refusalLabel"))->text(),
                 PagesToPrintDialog::refusalText(5));
        click(dialog, "cancelButton");
        // Cancel after a refusal keeps the earlier choice of all pages.
        QCOMPARE(preview->chosenPages(), (QList<int>{1, 2, 3, 4, 5}));
        preview->close();
    }

    void exitAndACancelledPrintDialogPrintNothing() {
        Fixture f;
        f.printer->cancel = true;
        QPointer<PrintPreview> preview = f.open(3);
        click(preview, "printButton");
        QCOMPARE(f.printer->dialogsShown, 1);
        // With the printer dialog cancelled, nothing prints and the preview stays.
        QVERIFY(preview->isVisible()); // cancelled: still previewing
        click(preview, "exitButton");
        QTRY_VERIFY(!preview);
        // Exit closes the preview without ever writing the printer's file.
        QVERIFY(!QFileInfo::exists(f.printer->fileName()));
    }

    void pagingMovesByThePagesDisplayed_data() {
        QTest::addColumn<int>("across");
        QTest::addColumn<int>("down");
        QTest::addColumn<QString>("steps"); // n next, p previous
        QTest::addColumn<int>("first");
        // The step equals across times down. At 1 by 1, "nnp" goes 1, 2, 3, 2. At 2 by 2, "nn"
        // goes 1, 5, 9, and a third "n" stays at 9 because 9 to 12 is the last screen. At 3 by 1,
        // "npp" goes 1, 4, 1, 1.
        QTest::newRow("one at a time") << 1 << 1 << "nnp" << 2;
        QTest::newRow("two by two") << 2 << 2 << "nn" << 9;
        QTest::newRow("not past the last") << 2 << 2 << "nnn" << 9;
        QTest::newRow("back to the first") << 3 << 1 << "npp" << 1;
    }
    void pagingMovesByThePagesDisplayed() {
        QFETCH(int, across);
        QFETCH(int, down);
        QFETCH(QString, steps);
        QFETCH(int, first);
        Fixture f;
        QPointer<PrintPreview> preview = f.open(12);
        preview->findChild<QSpinBox*>(QStringLiteral("acrossSpinBox"))->setValue(across);
        preview->findChild<QSpinBox*>(QStringLiteral("downSpinBox"))->setValue(down);
        for (QChar step : steps)
            trigger(preview, step == QLatin1Char('n') ? "nextPagesAction" : "previousPagesAction");
        QCOMPARE(preview->view()->firstPage(), first);
        // The page spin box follows the first displayed page.
        QCOMPARE(preview->findChild<QSpinBox*>(QStringLiteral("pageSpinBox"))->value(), first);
        preview->close();
    }

    void jumpToAPage_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("inside") << "7" << true;
        QTest::newRow("zero") << "0" << false;
        QTest::newRow("past the end") << "13" << false;
        // An empty entry is refused with the same text as an out-of-range number, which names the
        // range 1 to 12.
        QTest::newRow("nothing") << "" << false;
    }
    void jumpToAPage() {
        QFETCH(QString, entry);
        QFETCH(bool, accepted);
        Fixture f;
        QPointer<PrintPreview> preview = f.open(12);
        trigger(preview, "jumpToPageAction");
        auto* dialog = openDialog<JumpToPageDialog>(preview);
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Jump to a Report Page"));
        dialog->findChild<QLineEdit*>(QStringLiteral("pageEdit"))->setText(entry);
        click(dialog, "okButton");
        if (accepted) {
            // `QTRY_VERIFY` waits for the accepted dialog to be deleted, which need not happen
            // within the click.
            QTRY_VERIFY(!preview->findChild<JumpToPageDialog*>());
            QCOMPARE(preview->view()->firstPage(), 7);
        } else {
            QVERIFY(dialog->isVisible());
            QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("refusalLabel"))->text(),
                     QStringLiteral("Enter a page number from 1 to 12"));
            QCOMPARE(preview->view()->firstPage(), 1);
            click(dialog, "cancelButton");
        }
        preview->close();
    }

    void changeDisplaySetsThePagesAcrossAndDown() {
        Fixture f;
        QPointer<PrintPreview> preview = f.open(12);
        trigger(preview, "changeDisplayAction");
        auto* dialog = openDialog<ChangeDisplayDialog>(preview);
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Change the Report Display"));
        dialog->findChild<QSpinBox*>(QStringLiteral("acrossSpinBox"))->setValue(3);
        dialog->findChild<QSpinBox*>(QStringLiteral("downSpinBox"))->setValue(2);
        // A grid of 3 across and 2 down shows six pages, so the next step below goes from page 1
        // to page 7.
        click(dialog, "okButton");
        QCOMPARE(preview->view()->across(), 3);
        QCOMPARE(preview->view()->down(), 2);
        // The window's own across spin box is found recursively and must show the value chosen in
        // the dialog.
        QCOMPARE(
            preview
                ->findChild<QSpinBox*>(QStringLiteral("acrossSpinBox"), Qt::FindChildrenRecursively)
                ->value(),
            3);
        trigger(preview, "nextPagesAction");
        QCOMPARE(preview->view()->firstPage(), 7);
        preview->close();
    }

    void zoom_data() {
        QTest::addColumn<int>("zoom");
        QTest::addColumn<int>("across");
        QTest::addColumn<int>("down");
        // Each value also names its action: '-' becomes 'm', so -2 gives "zoomActionm2" and 100
        // gives "zoomAction100".
        QTest::newRow("tile one page") << -2 << 1 << 1;
        QTest::newRow("tile two by two") << -2 << 2 << 2;
        QTest::newRow("page width") << -1 << 1 << 1;
        QTest::newRow("page width, two across") << -1 << 2 << 1;
        QTest::newRow("100%") << 100 << 1 << 1;
    }
    void zoom() {
        QFETCH(int, zoom);
        QFETCH(int, across);
        QFETCH(int, down);
        Fixture f;
        QPointer<PrintPreview> preview = f.open(12);
        preview->resize(900, 700);
        // The size is fixed and posted events are delivered, so the viewport measured below is the
        // laid-out one.
        QApplication::sendPostedEvents(); // lets the window lay its view out anew
        preview->view()->setGrid(across, down);
        const auto entry = std::find_if(zoomTable().begin(), zoomTable().end(),
                                        [zoom](const ZoomEntry& e) { return e.value == zoom; });
        preview
            ->findChild<QAction*>(QStringLiteral("zoomAction") +
                                  QString::number(zoom).replace(QLatin1Char('-'), QLatin1Char('m')))
            ->trigger();
        // The value must be one listed in the zoom table.
        QVERIFY(entry != zoomTable().end());
        PageView* view = preview->view();
        QCOMPARE(view->zoom(), zoom);
        const QSize viewport = view->maximumViewportSize();
        const QSize canvas = view->canvas()->size();
        const QSize page = view->canvas()->pagePixels();
        if (zoom == TilePages) {
            // Every page displayed shows whole, no scrolling.
            QVERIFY(canvas.width() <= viewport.width() && canvas.height() <= viewport.height());
            // Tiled pages fit entirely and fill the viewport to within 2 pixels in at least one
            // direction.
            QVERIFY(canvas.width() >= viewport.width() - 2 ||
                    canvas.height() >= viewport.height() - 2);
        } else if (zoom == PageWidth) {
            // The room excludes the vertical scroll bar. The canvas may fall short by 2 pixels per
            // page across, so 4 pixels with two across.
            const int room = viewport.width() - view->verticalScrollBar()->sizeHint().width();
            QVERIFY(canvas.width() <= room);
            QVERIFY(canvas.width() >= room - 2 * across);
        } else {
            // At 100% a page 8500 wide is 8.5 inches, which is 816 pixels at 96 dpi.
            QCOMPARE(page.width(), qRound(8.5 * view->logicalDpiX()));
        }
        preview->close();
    }

    void theZoomButtonZoomsIn() {
        Fixture f;
        QPointer<PrintPreview> preview = f.open(3);
        preview->resize(900, 700);
        // Each of five clicks must give a larger scale than the one before.
        double last = preview->view()->scale();
        for (int i = 0; i < 5; ++i) {
            click(preview, "zoomButton");
            QVERIFY(preview->view()->scale() > last);
            last = preview->view()->scale();
        }
        // Past 300% it stays.
        while (preview->view()->zoom() != 300)
            click(preview, "zoomButton");
        click(preview, "zoomButton");
        QCOMPARE(preview->view()->zoom(), 300);
        preview->close();
    }

    void saveAs_data() {
        QTest::addColumn<bool>("png");
        QTest::newRow("PDF") << false;
        QTest::newRow("PNG images") << true;
    }
    void saveAs() {
        QFETCH(bool, png);
        Fixture f;
        QPointer<PrintPreview> preview = f.open(4);
        // The chosen pages apply to Save As as well as to Print.
        preview->setChosenPages({2, 3});
        trigger(preview, "saveAsAction");
        auto* dialog = openDialog<SelectOutputDialog>(preview);
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Select an Output"));
        dialog->setOutput(png ? SelectOutputDialog::Output::Png : SelectOutputDialog::Output::Pdf);
        dialog->setFileName(
            f.dir.filePath(png ? QStringLiteral("out.png") : QStringLiteral("out.pdf")));
        click(dialog, "okButton");
        QTRY_VERIFY(!preview->findChild<SelectOutputDialog*>());
        if (png) {
            // Image files are numbered by report page, so with pages 2 and 3 chosen there is no
            // "out-1.png".
            QVERIFY(!QFileInfo::exists(f.dir.filePath(QStringLiteral("out-1.png"))));
            const QImage second(f.dir.filePath(QStringLiteral("out-2.png")));
            // 8.5 by 11 inches at 150 dpi is 1275 by 1650 pixels.
            QCOMPARE(second.size(), QSize(1275, 1650)); // 150 dpi
            QVERIFY(QFileInfo::exists(f.dir.filePath(QStringLiteral("out-3.png"))));
        } else {
            QCOMPARE(sheetsIn(test::pdfPages(f.dir.filePath(QStringLiteral("out.pdf")))),
                     sheets({2, 3}));
        }
        // Unlike printing, saving leaves the preview open.
        QVERIFY(preview->isVisible());
        preview->close();
    }

    void saveAsRefusesAFileItCannotWrite() {
        Fixture f;
        QPointer<PrintPreview> preview = f.open(2);
        trigger(preview, "saveAsAction");
        auto* dialog = openDialog<SelectOutputDialog>(preview);
        // The folder does not exist, so the write fails, the dialog stays and its refusal label
        // explains why.
        dialog->setFileName(f.dir.filePath(QStringLiteral("no/such/folder/out.pdf")));
        click(dialog, "okButton");
        QVERIFY(dialog->isVisible());
        QVERIFY(dialog->findChild<QLabel*>(QStringLiteral("refusalLabel"))
                    ->text()
                    .startsWith(QStringLiteral("Could not write")));
        click(dialog, "cancelButton");
        preview->close();
    }

    // Every output goes out page by page behind a progress window whose
    // Cancel stops it: the file is not left behind (nor an older one of the
    // same name harmed), the preview stays and can try again.
    void cancelledOutputLeavesNoFile_data() {
        QTest::addColumn<QString>("output");
        QTest::addColumn<bool>("older");
        QTest::newRow("PDF") << "pdf" << false;
        QTest::newRow("PDF over an older file") << "pdf" << true;
        QTest::newRow("PNG images") << "png" << false;
        QTest::newRow("printed to a file") << "print" << false;
    }
    void cancelledOutputLeavesNoFile() {
        QFETCH(QString, output);
        QFETCH(bool, older);
        Fixture f;
        // Both values are zero for this test and restored at the end of scope, so the progress
        // window shows at once and events are let through with no wait.
        const QScopedValueRollback showAt(OutputProgress::showAfterMs, 0);
        const QScopedValueRollback every(OutputProgress::eventsEveryMs, 0);
        // `printToFile` makes the print row write a file at the printer's own file name, which the
        // directory listing can then check.
        f.printer->printToFile = true;
        const QString target = output == QStringLiteral("print")
                                   ? f.printer->fileName()
                                   : f.dir.filePath(QStringLiteral("out.") + output);
        if (older) {
            QFile old(target);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("an older report");
        }
        // The listing is taken after any older file is written, so `before` includes that file and
        // the comparison below catches any new or temporary file.
        const QStringList before = QDir(f.dir.path()).entryList(QDir::Files);
        QPointer<PrintPreview> preview = f.open(60);

        // The user presses Cancel on the progress window once it shows.
        QString percentShown;
        QString message;
        QTimer user;
        // A zero-interval timer runs each time the event loop turns, which the write allows
        // between pages. It presses Cancel once the progress window is visible.
        user.setInterval(0);
        connect(&user, &QTimer::timeout, preview, [&] {
            auto* progress = preview->findChild<ProgressWindow*>();
            if (!progress || !progress->isVisible())
                return;
            user.stop();
            QCOMPARE(progress->windowTitle(), QStringLiteral("Progress..."));
            // What goes out, named short enough for the small window.
            message = progress->findChild<QLabel*>(QStringLiteral("messageLabel"))->text();
            percentShown = progress->findChild<QLabel*>(QStringLiteral("percentLabel"))->text();
            if (const QByteArray grab = qgetenv("KELVORA_GRAB_DIR"); !grab.isEmpty())
                progress->grab().save(QString::fromLocal8Bit(grab) +
                                      QStringLiteral("/output-progress.png"));
            click(progress, "cancelButton");
        });
        if (output == QStringLiteral("print")) {
            user.start();
            trigger(preview, "printAction");
        } else {
            trigger(preview, "saveAsAction");
            auto* dialog = openDialog<SelectOutputDialog>(preview);
            dialog->setOutput(output == QStringLiteral("png") ? SelectOutputDialog::Output::Png
                                                              : SelectOutputDialog::Output::Pdf);
            dialog->setFileName(target);
            // With an older file, the first OK only asks. The timer starts just before the second
            // OK so that it cancels the real write.
            if (older)
                click(dialog, "okButton"); // asks first
            user.start();
            click(dialog, "okButton");
            // Back to the choice, saying so.
            QVERIFY(dialog->isVisible());
            QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("refusalLabel"))->text(),
                     QStringLiteral("Cancelled: nothing was written."));
            click(dialog, "cancelButton");
        }
        QVERIFY(!user.isActive());
        // Cancelled after the first of 60 pages, well before the end.
        QCOMPARE(percentShown, QStringLiteral("1% Complete"));
        QCOMPARE(message, output == QStringLiteral("print")
                              ? QStringLiteral("Printing Test Report")
                              : QStringLiteral("Writing out.") + output);
        QVERIFY(!preview->findChild<ProgressWindow*>());
        QCOMPARE(QDir(f.dir.path()).entryList(QDir::Files), before);
        if (older) {
            QFile old(target);
            QVERIFY(old.open(QIODevice::ReadOnly));
            QCOMPARE(old.readAll(), QByteArray("an older report"));
        }
        QVERIFY(preview);
        // A cancelled print does not count as printed, and the preview stays open for another try.
        QVERIFY(!preview->printed());
        preview->close();
    }

    // While pages go out, the program goes on: a timer started before the
    // write runs between its pages, and the progress window follows them.
    void theWindowAnswersDuringTheWrite() {
        Fixture f;
        const QScopedValueRollback showAt(OutputProgress::showAfterMs, 0);
        const QScopedValueRollback every(OutputProgress::eventsEveryMs, 0);
        QPointer<PrintPreview> preview = f.open(40);
        trigger(preview, "saveAsAction");
        auto* dialog = openDialog<SelectOutputDialog>(preview);
        const QString target = f.dir.filePath(QStringLiteral("answers.pdf"));
        dialog->setFileName(target);

        QStringList percents;
        int ticksWhileWriting = 0;
        QTimer timer;
        timer.setInterval(0);
        // The target's absence marks the write as still running. Only the finished file is
        // expected to appear under that name.
        connect(&timer, &QTimer::timeout, preview, [&] {
            auto* progress = preview->findChild<ProgressWindow*>();
            if (!progress || QFileInfo::exists(target))
                return;
            ++ticksWhileWriting;
            const QString percent =
                progress->findChild<QLabel*>(QStringLiteral("percentLabel"))->text();
            // Only changes of the percent text are recorded. Forty pages must produce at least ten
            // distinct values.
            if (percents.isEmpty() || percents.last() != percent)
                percents.append(percent);
        });
        timer.start();
        bool posted = false;
        // This queued call sets `posted` only if it runs before the target exists. That proves
        // events are processed during the write, not just after it.
        QMetaObject::invokeMethod(
            preview, [&] { posted = !QFileInfo::exists(target); }, Qt::QueuedConnection);
        click(dialog, "okButton");
        timer.stop();
        QVERIFY(posted);
        // Ten or more timer ticks during the write show the loop turning between pages.
        QVERIFY(ticksWhileWriting >= 10);
        QVERIFY2(percents.size() >= 10, qPrintable(percents.join(u',')));
        QVERIFY(percents.first().endsWith(QStringLiteral("% Complete")));
        QTRY_VERIFY(!preview->findChild<SelectOutputDialog*>());
        QCOMPARE(test::pdfPages(target).size(), 40);
        QVERIFY(!preview->findChild<ProgressWindow*>());
        preview->close();
    }

    // The window's close box does nothing while its pages go out: the
    // preview, its dialog and the file stay whole.
    void closingWaitsForTheWrite() {
        Fixture f;
        const QScopedValueRollback showAt(OutputProgress::showAfterMs, 0);
        const QScopedValueRollback every(OutputProgress::eventsEveryMs, 0);
        QPointer<PrintPreview> preview = f.open(30);
        trigger(preview, "saveAsAction");
        QPointer<SelectOutputDialog> dialog = openDialog<SelectOutputDialog>(preview);
        const QString target = f.dir.filePath(QStringLiteral("kept.pdf"));
        dialog->setFileName(target);
        bool closedDuringTheWrite = true;
        QTimer user;
        user.setInterval(0);
        // The close event is spontaneous and sent to the window handle, as a close box would send
        // it. `closedDuringTheWrite` stays true only if the preview vanished.
        connect(&user, &QTimer::timeout, preview, [&] {
            if (!preview->findChild<ProgressWindow*>())
                return;
            user.stop();
            QCloseEvent close;
            QSpontaneKeyEvent::setSpontaneous(&close);
            QApplication::sendEvent(preview->window()->windowHandle(), &close);
            closedDuringTheWrite = !preview->isVisible();
        });
        user.start();
        click(dialog, "okButton");
        QVERIFY(!closedDuringTheWrite);
        QVERIFY(preview && preview->isVisible());
        // `dialog` is a `QPointer` so that its deletion after the write can be awaited.
        QTRY_VERIFY(!dialog);
        QCOMPARE(test::pdfPages(target).size(), 30);
        // Afterwards it closes as ever.
        preview->window()->close();
        QTRY_VERIFY(!preview);
    }

    // An existing file is replaced only after a second OK on the same name.
    void saveAsAsksBeforeReplacingAFile() {
        Fixture f;
        const QString target = f.dir.filePath(QStringLiteral("kept.pdf"));
        {
            QFile old(target);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("an older report");
        }
        QPointer<PrintPreview> preview = f.open(2);
        trigger(preview, "saveAsAction");
        auto* dialog = openDialog<SelectOutputDialog>(preview);
        dialog->setFileName(target);
        click(dialog, "okButton");
        QVERIFY(dialog->isVisible());
        QVERIFY(dialog->findChild<QLabel*>(QStringLiteral("refusalLabel"))->text().contains(QStringLiteral("already exists")));
        // 15 bytes is the length of "an older report", so the first OK left the file untouched.
        QCOMPARE(QFileInfo(target).size(), qint64(15));
        // A second OK on the same name replaces the file.
        click(dialog, "okButton");
        QTRY_VERIFY(!preview->findChild<SelectOutputDialog*>());
        QCOMPARE(test::pdfPages(target).size(), 2);
        preview->close();
    }

    // Save As and printing to a file offer the same file: the report's
    // title in the folder last written to; the file written is named in
    // the status bar.
    void saveAsAndPrintToFileOfferOneFile() {
        Fixture f;
        QVERIFY(QDir(f.dir.path()).mkdir(QStringLiteral("out")));
        QPointer<PrintPreview> preview = f.open(2);
        trigger(preview, "saveAsAction");
        auto* dialog = openDialog<SelectOutputDialog>(preview);
        // Before anything has been written, the offer is the report title plus ".pdf" in the
        // current folder.
        QCOMPARE(dialog->fileName(), QDir::current().filePath(QStringLiteral("Test Report.pdf")));
        const QString written = f.dir.filePath(QStringLiteral("out/Mine.pdf"));
        dialog->setFileName(written);
        click(dialog, "okButton");
        QTRY_VERIFY(!preview->findChild<SelectOutputDialog*>());
        auto* note = preview->statusBar()->findChild<QLabel*>(QStringLiteral("statusNoteLabel"));
        QVERIFY(note);
        QCOMPARE(note->text(),
                 QStringLiteral("Report written to ") + QDir::toNativeSeparators(written));

        trigger(preview, "saveAsAction");
        dialog = openDialog<SelectOutputDialog>(preview);
        // After writing "out/Mine.pdf", the folder is remembered but the name goes back to the
        // report title.
        QCOMPARE(dialog->fileName(), f.dir.filePath(QStringLiteral("out/Test Report.pdf")));
        click(dialog, "cancelButton");
        QTRY_VERIFY(!preview->findChild<SelectOutputDialog*>());
        trigger(preview, "printAction");
        // The print job suggests that same file and uses the title as its document name. Printing
        // then closes the preview.
        QCOMPARE(f.printer->lastJob.suggestedFile,
                 f.dir.filePath(QStringLiteral("out/Test Report.pdf")));
        QCOMPARE(f.printer->lastJob.documentName, QStringLiteral("Test Report"));
        QTRY_VERIFY(!preview);
    }

    // The system's print dialog offers the same file for printing to a file.
    void theSystemPrintDialogOffersTheReportsFile() {
        Fixture f;
        f.state.setPrinter(platform::makeSystemPrinter());
        QPointer<PrintPreview> preview = f.open(2);
        trigger(preview, "printAction");
        // `trigger` returns with the system dialog still open, so it can be inspected and then
        // rejected.
        auto* dialog = preview->findChild<QPrintDialog*>();
        QVERIFY(dialog);
        auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
        QVERIFY(file);
        QCOMPARE(file->text(), QDir::current().filePath(QStringLiteral("Test Report.pdf")));
        // Rejecting prints nothing, and the preview stays open.
        dialog->reject();
        QVERIFY(preview);
        preview->close();
    }

    // Printed to a file inside the frame: the preview closes and the frame's
    // status bar names the file.
    void printingToAFileNamesItInTheFrame() {
        Fixture f;
        f.printer->printToFile = true;
        QMainWindow frame;
        auto* area = new QMdiArea(&frame);
        frame.setCentralWidget(area);
        frame.resize(1000, 800);
        frame.show();
        // While an area is set, previews open as its subwindows. It is cleared before `frame` is
        // destroyed, so later tests open top-level previews.
        ui::WindowHost::setMdiArea(area);
        QPointer<PrintPreview> preview = f.open(2);
        trigger(preview, "printAction");
        QTRY_VERIFY(!preview);
        ui::WindowHost::setMdiArea(nullptr);
        // The note goes to the frame's status bar because the preview has already closed.
        auto* note = frame.statusBar()->findChild<QLabel*>(QStringLiteral("statusNoteLabel"));
        QVERIFY(note);
        QCOMPARE(note->text(), QStringLiteral("Report written to ") +
                                   QDir::toNativeSeparators(f.printer->fileName()));
        QCOMPARE(sheetsIn(test::pdfPages(f.printer->fileName())), sheets({1, 2}));
    }

    // With no placement stored the preview opens over most of the frame, a
    // whole page in view.
    void theFirstOpeningShowsAWholePage() {
        Fixture f;
        QMdiArea area;
        area.resize(1000, 800);
        area.show();
        ui::WindowHost::setMdiArea(&area);
        QPointer<PrintPreview> preview = f.open(3);
        auto* sub = qobject_cast<QMdiSubWindow*>(preview->parentWidget());
        QVERIFY(sub);
        // In a 1000 by 800 area this is at least 80% of each side.
        QVERIFY2(sub->width() >= 800 && sub->height() >= 640,
                 qPrintable(QStringLiteral("%1x%2").arg(sub->width()).arg(sub->height())));
        // The first page slot must be at least 400 pixels tall, so a whole page shows at a
        // readable size.
        const QRect page = preview->view()->canvas()->slotRect(0);
        QVERIFY2(page.height() >= 400, qPrintable(QString::number(page.height())));
        preview->close();
        ui::WindowHost::setMdiArea(nullptr);
    }

    void placementIsKeptInTheSettings() {
        Fixture f;
        const QString section = QStringLiteral("_PreviewWindow_");
        QPointer<PrintPreview> preview = f.open();
        preview->close();
        // Left where it opened: no coordinates written.
        QCOMPARE(f.store->value(section, QStringLiteral("Maximize")), QStringLiteral("No"));
        QCOMPARE(f.store->value(section, QStringLiteral("Minimize")), QStringLiteral("No"));
        for (const char* name : {"XPos", "YPos", "Width", "Height"})
            QVERIFY2(!f.store->contains(section, QString::fromLatin1(name)), name);

        preview = f.open();
        // Geometry set before closing is stored as decimal strings, and the next opening restores
        // it exactly.
        preview->setGeometry(15, 25, 700, 560);
        preview->close();
        QCOMPARE(f.store->value(section, QStringLiteral("XPos")), QStringLiteral("15"));
        QCOMPARE(f.store->value(section, QStringLiteral("YPos")), QStringLiteral("25"));
        QCOMPARE(f.store->value(section, QStringLiteral("Width")), QStringLiteral("700"));
        QCOMPARE(f.store->value(section, QStringLiteral("Height")), QStringLiteral("560"));

        preview = f.open();
        QCOMPARE(preview->geometry(), QRect(15, 25, 700, 560));
        preview->close();

        // Opened maximised as a readings report asks; the size it had
        // before stays stored.
        preview = f.open(12, true);
        QVERIFY(preview->isMaximized());
        preview->close();
        // Closing maximised writes "Yes" but leaves the stored normal size of 700 in place.
        QCOMPARE(f.store->value(section, QStringLiteral("Maximize")), QStringLiteral("Yes"));
        QCOMPARE(f.store->value(section, QStringLiteral("Width")), QStringLiteral("700"));
    }

    void insideTheFrameTheSubWindowIsPlaced() {
        Fixture f;
        QMdiArea area;
        area.resize(1000, 800);
        area.show();
        ui::WindowHost::setMdiArea(&area);
        // Only XPos and Width are stored. Both must show on the subwindow's normal geometry once
        // it leaves the maximised state.
        f.store->setValue(QStringLiteral("_PreviewWindow_"), QStringLiteral("XPos"),
                          QStringLiteral("30"));
        f.store->setValue(QStringLiteral("_PreviewWindow_"), QStringLiteral("Width"),
                          QStringLiteral("600"));
        QPointer<PrintPreview> preview = f.open(3, true);
        QPointer<QMdiSubWindow> sub = qobject_cast<QMdiSubWindow*>(preview->parentWidget());
        QVERIFY(sub);
        QVERIFY(sub->isMaximized());
        sub->showNormal();
        QCOMPARE(sub->geometry().x(), 30);
        QCOMPARE(sub->geometry().width(), 600);
        click(preview, "exitButton");
        QTRY_VERIFY(!preview);
        // The exit removes the subwindow as well as the preview inside it.
        QTRY_VERIFY(area.subWindowList().isEmpty()); // no empty frame left behind
        ui::WindowHost::setMdiArea(nullptr);
        QCOMPARE(f.store->value(QStringLiteral("_PreviewWindow_"), QStringLiteral("Maximize")),
                 QStringLiteral("No"));
        QCOMPARE(f.store->value(QStringLiteral("_PreviewWindow_"), QStringLiteral("Width")),
                 QStringLiteral("600"));
    }

    void pagesShowInkOnScreen() {
        // A page of nothing but text: drawn with the widget's own colours it
        // would come out blank.
        Fixture f;
        DisplayList list;
        list.pageSize = QSize(8500, 11000);
        list.pages.emplace_back();
        list.pages[0].items.emplace_back(TextItem{
            QRect(500, 500, 7000, 600), QStringLiteral("WWWWWWWWWWWW"), ReportFont::boldFont(40)});
        QPointer<PrintPreview> preview = PrintPreview::open(std::move(list), false);
        QVERIFY(QTest::qWaitForWindowExposed(preview));
        const QImage shot = preview->view()->canvas()->grab().toImage();
        const QRect page = preview->view()->canvas()->slotRect(0);
        int ink = 0;
        // The text spans 500 to 1100 of an 11000-high page, which lies inside the top sixth (about
        // 1833). Counting pixels there with gray below 100 finds its ink.
        for (int y = page.top(); y < page.top() + page.height() / 6; ++y) {
            for (int x = page.left(); x < page.right(); ++x)
                ink += qGray(shot.pixel(x, y)) < 100 ? 1 : 0;
        }
        QVERIFY2(ink > 50, qPrintable(QString::number(ink)));
        preview->close();
    }

    void thePagesDialogKeepsItsOwnPlacement() {
        Fixture f;
        QPointer<PrintPreview> preview = f.open(3);
        trigger(preview, "pagesToPrintAction");
        auto* dialog = openDialog<PagesToPrintDialog>(preview);
        // The dialog's position goes under its own section, leaving the preview's section without
        // coordinates.
        dialog->setGeometry(QRect(QPoint(120, 130), dialog->size()));
        click(dialog, "cancelButton");
        const QString section = QStringLiteral("_PreviewAskPagesWindow_");
        QCOMPARE(f.store->value(section, QStringLiteral("XPos")), QStringLiteral("120"));
        QCOMPARE(f.store->value(section, QStringLiteral("YPos")), QStringLiteral("130"));
        QVERIFY(!f.store->contains(QStringLiteral("_PreviewWindow_"), QStringLiteral("XPos")));
        QTRY_VERIFY(!preview->findChild<PagesToPrintDialog*>());

        trigger(preview, "pagesToPrintAction");
        dialog = openDialog<PagesToPrintDialog>(preview);
        // Reopening the dialog restores the stored corner.
        QCOMPARE(dialog->geometry().topLeft(), QPoint(120, 130));
        click(dialog, "cancelButton");
        preview->close();
    }
};

// `QTEST_MAIN` creates a full `QApplication`, which these widget tests need, unlike the guiless
// tests.
QTEST_MAIN(PrintPreviewTest)
#include "tst_printpreview.moc"
