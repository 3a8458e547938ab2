/*
 * The report preview window, which keeps its own copy of the display list and the pages chosen to
 * print, at first every page. Its PageView shows the pages, and the menus, toolbar and dialogs
 * call the view's setters. The view's changed signal runs syncControls, which writes the view's
 * state back into the spin boxes and zoom checks. Print and Save As hand callbacks to a printer
 * chooser or dialog; these guard the window with a QPointer, copy the pages and choice, and report
 * through OutputProgress. Only a successful print closes the window.
 */
#include "ui/report/PrintPreview.h"

#include "ui/report/ChangeDisplayDialog.h"
#include "ui/report/JumpToPageDialog.h"
#include "ui/report/OutputProgress.h"
#include "ui/report/PageView.h"
#include "ui/report/PagesToPrintDialog.h"
#include "ui/report/ReportOutput.h"
#include "ui/report/SelectOutputDialog.h"
#include "ui/report/WindowFrame.h"
#include "ui/report/WindowPlacement.h"
#include "ui/report/ZoomTable.h"

#include "ui/AppState.h"
#include "ui/DialogUnits.h"
#include "ui/KeyboardNavigation.h"
#include "ui/Procedure.h"
#include "ui/StatusTexts.h"

#include "platform/Printer.h"

#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace kelvora::ui::report {

// The same topic is set on this window and on its Pages to Print dialog.
const QString PreviewHelpTopic = QStringLiteral("Report Preview");
namespace {

// Without an AppState this is null, and the window placements below receive null settings.
platform::SettingsStore* settings() {
    const AppState* state = AppState::instance();
    return state ? state->settings() : nullptr;
}

// With keyboard tracking off, valueChanged fires when editing finishes rather than on each
// keystroke, so typing 12 does not jump to page 1 first. The label's buddy gives the spin box its
// mnemonic.
QSpinBox* labelledSpin(QToolBar* bar, const QString& label, const QString& name,
                       const QString& accessible) {
    auto* text = new QLabel(label, bar);
    auto* spin = new QSpinBox(bar);
    spin->setObjectName(name);
    spin->setAccessibleName(accessible);
    spin->setKeyboardTracking(false);
    text->setBuddy(spin);
    bar->addWidget(text);
    bar->addWidget(spin);
    return spin;
}

} // namespace

// A title "Log 3/4" becomes "Log 3-4.pdf" in the last output folder, or in the current folder
// without an AppState; a blank title gives "report.pdf".
QString suggestedOutputFile(const QString& title, const QString& extension) {
    QString base = title.trimmed();
    // The title is the name, but never a path.
    for (QChar c : {u'/', u'\\', u':', u'*', u'?', u'"', u'<', u'>', u'|'})
        base.replace(c, u'-');
    if (base.isEmpty())
        base = QStringLiteral("report");
    const AppState* state = AppState::instance();
    const QString folder = state ? state->outputFolder() : QDir::currentPath();
    return QDir(folder).filePath(base + u'.' + extension);
}

// Storing the written file's folder makes it the folder for the next suggestedOutputFile.
void noteFileWritten(QWidget* near, const QString& file) {
    if (AppState* state = AppState::instance())
        state->setOutputFolder(QFileInfo(file).absolutePath());
    showStatusNote(near, QStringLiteral("Report written to ") + QDir::toNativeSeparators(file));
}

// The view keeps a reference to m_pages, this window's own copy, and m_chosen starts as every page
// of it.
PrintPreview::PrintPreview(DisplayList pages, QWidget* parent)
    : QMainWindow(parent)
    , m_pages(std::move(pages))
    , m_chosen(allPages(m_pages))
    , m_view(new PageView(m_pages, this)) {
    setObjectName(QStringLiteral("printPreview"));
    setWindowTitle(QStringLiteral("Report Preview"));
    setFont(dialogFont());
    m_view->setAccessibleName(QStringLiteral("Report pages"));
    setCentralWidget(m_view);
    statusBar()->setObjectName(QStringLiteral("previewStatusBar"));
    buildMenus();
    buildToolBar();
    // The PageView constructor already emitted changed before this connection existed, so
    // syncControls is called once by hand below.
    connect(m_view, &PageView::changed, this, &PrintPreview::syncControls);
    resize(dialogUnitsToPixels(420, 300));
    syncControls();
}

// Shows the window first, then sets a default geometry, then attaches the stored placement for the
// preview window.
PrintPreview* PrintPreview::open(DisplayList pages, bool maximized) {
    auto* preview = new PrintPreview(std::move(pages));
    WindowHost::show(preview);
    // With nothing stored it opens over most of the frame (or the screen),
    // large enough to read a whole page.
    QWidget* frame = windowFrame(preview);
    QRect room;
    // When the window sits inside another frame, the room is that frame's parent area; otherwise
    // it is the screen's free area.
    if (QWidget* area = frame != preview ? frame->parentWidget() : nullptr)
        room = area->rect();
    else if (const QScreen* screen = preview->screen())
        room = screen->availableGeometry();
    if (!room.isEmpty()) {
        // A room of 1000 by 800 gives 900 by 720, grown to the frame's minimum size if smaller,
        // then centred in the room.
        QRect first(QPoint(), (room.size() * 0.9).expandedTo(frame->minimumSize()));
        first.moveCenter(room.center());
        frame->setGeometry(first);
    }
    WindowPlacement::attach(preview, settings(), platform::setting::PreviewWindow, maximized);
    KeyboardNavigation::install(preview)->setHelpTopic(PreviewHelpTopic);
    preview->m_view->setFocus();
    return preview;
}

// An empty tip sets neither the status tip nor the tool tip.
QAction* PrintPreview::addAction(QMenu* menu, const QString& text, const QString& name,
                                 const QString& tip) {
    auto* action = menu->addAction(text);
    action->setObjectName(name);
    if (!tip.isEmpty()) {
        action->setStatusTip(tip);
        action->setToolTip(tip);
    }
    return action;
}

void PrintPreview::buildMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("fileMenu"));
    connect(addAction(file, QStringLiteral("Pa&ges to Print..."),
                      QStringLiteral("pagesToPrintAction"), {}),
            &QAction::triggered, this, &PrintPreview::choosePages);
    QAction* printAction = addAction(file, QStringLiteral("&Print"), QStringLiteral("printAction"),
                                     QStringLiteral("Print this report"));
    printAction->setShortcut(QKeySequence::Print);
    printAction->setIcon(QIcon::fromTheme(QStringLiteral("document-print")));
    connect(printAction, &QAction::triggered, this, &PrintPreview::print);
    connect(addAction(file, QStringLiteral("&Save As..."), QStringLiteral("saveAsAction"), {}),
            &QAction::triggered, this, &PrintPreview::saveAs);
    file->addSeparator();
    QAction* exitAction = addAction(file, QStringLiteral("E&xit"), QStringLiteral("exitAction"),
                                    QStringLiteral("Exit without printing the report"));
    exitAction->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    connect(exitAction, &QAction::triggered, this, [this] { closeWindowFrame(this); });

    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    view->setObjectName(QStringLiteral("viewMenu"));
    QAction* next =
        addAction(view, QStringLiteral("&Next Page(s)"), QStringLiteral("nextPagesAction"), {});
    next->setShortcut(QKeySequence(Qt::Key_PageDown));
    connect(next, &QAction::triggered, this, &PrintPreview::nextPages);
    QAction* previous = addAction(view, QStringLiteral("&Previous Page(s)"),
                                  QStringLiteral("previousPagesAction"), {});
    previous->setShortcut(QKeySequence(Qt::Key_PageUp));
    connect(previous, &QAction::triggered, this, &PrintPreview::previousPages);
    connect(
        addAction(view, QStringLiteral("&Jump to a page"), QStringLiteral("jumpToPageAction"), {}),
        &QAction::triggered, this, &PrintPreview::jumpToPage);
    connect(addAction(view, QStringLiteral("&Change Display"),
                      QStringLiteral("changeDisplayAction"), {}),
            &QAction::triggered, this, &PrintPreview::changeDisplay);

    QMenu* zoom = menuBar()->addMenu(QStringLiteral("&Zoom"));
    zoom->setObjectName(QStringLiteral("zoomMenu"));
    m_zoomGroup = new QActionGroup(this);
    // Every zoom in the table gets a checkable action in one group, with its value stored as data
    // so syncControls can check the matching one.
    for (const ZoomEntry& entry : zoomTable()) {
        QAction* a =
            addAction(zoom, entry.menuText.toString(),
                      QStringLiteral("zoomAction") +
                          QString::number(entry.value).replace(QLatin1Char('-'), QLatin1Char('m')),
                      entry.statusText.toString());
        a->setCheckable(true);
        a->setData(entry.value);
        m_zoomGroup->addAction(a);
        const int value = entry.value;
        // The value is captured by copy, so each action keeps its own zoom.
        connect(a, &QAction::triggered, this, [this, value] { m_view->setZoom(value); });
    }
}

void PrintPreview::buildToolBar() {
    QToolBar* bar = addToolBar(QStringLiteral("Preview"));
    bar->setObjectName(QStringLiteral("previewToolBar"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    const auto button = [bar](const QString& text, const QString& name, const QString& tip,
                              const QIcon& icon) {
        auto* b = new QToolButton(bar);
        b->setObjectName(name);
        b->setText(text);
        b->setIcon(icon);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setToolTip(tip);
        b->setStatusTip(tip);
        b->setAccessibleName(tip);
        bar->addWidget(b);
        return b;
    };
    connect(button(QStringLiteral("Print"), QStringLiteral("printButton"),
                   QStringLiteral("Print this report"),
                   QIcon::fromTheme(QStringLiteral("document-print"))),
            &QToolButton::clicked, this, &PrintPreview::print);
    connect(button(QStringLiteral("Exit"), QStringLiteral("exitButton"),
                   QStringLiteral("Exit without printing the report"),
                   style()->standardIcon(QStyle::SP_DialogCloseButton)),
            &QToolButton::clicked, this, [this] { closeWindowFrame(this); });
    connect(button(QStringLiteral("Zoom"), QStringLiteral("zoomButton"),
                   QStringLiteral("Zoom in on a page of the report"),
                   QIcon::fromTheme(QStringLiteral("zoom-in"))),
            &QToolButton::clicked, this, &PrintPreview::zoomIn);
    bar->addSeparator();

    m_pageSpin = labelledSpin(bar, QStringLiteral(" &Page: "), QStringLiteral("pageSpinBox"),
                              QStringLiteral("Page"));
    // The range stays at least 1..1 even for a list with no pages.
    m_pageSpin->setRange(1, std::max(1, m_pages.pageCount()));
    m_pageSpin->setSuffix(QStringLiteral(" of ") + QString::number(m_pages.pageCount()));
    // The view clamps the page itself, so the spin box value goes straight to it.
    connect(m_pageSpin, &QSpinBox::valueChanged, m_view, &PageView::setFirstPage);

    m_acrossSpin = labelledSpin(bar, QStringLiteral(" &Across: "), QStringLiteral("acrossSpinBox"),
                                QStringLiteral("Across"));
    m_acrossSpin->setRange(1, PageView::MaxGrid);
    m_downSpin = labelledSpin(bar, QStringLiteral(" &Down: "), QStringLiteral("downSpinBox"),
                              QStringLiteral("Down"));
    m_downSpin->setRange(1, PageView::MaxGrid);
    // Each spin box changes one dimension and takes the other from the view as it is now.
    connect(m_acrossSpin, &QSpinBox::valueChanged, this,
            [this](int across) { m_view->setGrid(across, m_view->down()); });
    connect(m_downSpin, &QSpinBox::valueChanged, this,
            [this](int down) { m_view->setGrid(m_view->across(), down); });
}

void PrintPreview::syncControls() {
    // Returns until the toolbar and its spin boxes exist.
    if (!m_pageSpin)
        return;
    // Blocking signals keeps these setValue calls from running the valueChanged handlers, which
    // would call back into the view while it is being read.
    const QSignalBlocker b1(m_pageSpin);
    const QSignalBlocker b2(m_acrossSpin);
    const QSignalBlocker b3(m_downSpin);
    m_pageSpin->setValue(m_view->firstPage());
    m_acrossSpin->setValue(m_view->across());
    m_downSpin->setValue(m_view->down());
    // A zoom that is not in the table leaves every zoom action unchecked.
    for (QAction* a : m_zoomGroup->actions())
        a->setChecked(a->data().toInt() == m_view->zoom());
}

void PrintPreview::setChosenPages(const QList<int>& pages) {
    m_chosen = pages;
}

void PrintPreview::nextPages() {
    // Moves a whole screenful ahead, but only when that page exists: with 7 pages, first page 5
    // and a 2 by 2 grid, 9 is past the end and nothing moves.
    const int next = m_view->firstPage() + m_view->pagesDisplayed();
    if (next <= m_pages.pageCount())
        m_view->setFirstPage(next);
}

void PrintPreview::previousPages() {
    // The result may drop below 1, such as 3 - 4 = -1; setFirstPage clamps it to 1.
    m_view->setFirstPage(m_view->firstPage() - m_view->pagesDisplayed());
}

void PrintPreview::zoomIn() {
    // The next zoom of the table that shows the page larger than now.
    const double now = m_view->scale();
    // If no entry is larger, best stays the current zoom and setZoom does nothing.
    int best = m_view->zoom();
    double bestScale = 0;
    for (const ZoomEntry& entry : zoomTable()) {
        const double s = m_view->scaleFor(entry.value);
        // Fitted entries are scored at the current viewport too. The 0.1% margin skips an entry
        // whose scale equals the current one, and the smallest larger scale wins.
        if (s > now * 1.001 && (bestScale == 0 || s < bestScale)) {
            best = entry.value;
            bestScale = s;
        }
    }
    m_view->setZoom(best);
}

void PrintPreview::choosePages() {
    auto* dialog = new PagesToPrintDialog(m_pages.pageCount(), m_chosen, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The dialog is deleted on close, so its pages are copied when it is accepted.
    connect(dialog, &QDialog::accepted, this, [this, dialog] { m_chosen = dialog->pages(); });
    // open() is window-modal and returns at once; the choice arrives later through the accepted
    // signal.
    dialog->open();
    // A dialog hides rather than closes when it finishes.
    WindowPlacement* placement =
        WindowPlacement::attach(dialog, settings(), platform::setting::PreviewAskPagesWindow);
    connect(dialog, &QDialog::finished, placement, &WindowPlacement::save);
}

void PrintPreview::print() {
    QPointer<PrintPreview> self(this);
    AppState::instance()->printer()->choose(
        this,
        {m_pages.title, paperOf(m_pages),
         suggestedOutputFile(m_pages.title, QStringLiteral("pdf"))},
        [self](QPagedPaintDevice* device, const QString& file) {
            // The callback can run after the preview is gone; a null device ends it too, with
            // nothing printed.
            if (!self || !device)
                return;
            // A copy: the pages stay readable should the preview go while
            // they are printed.
            const DisplayList pages = self->m_pages;
            const QList<int> chosen = self->m_chosen;
            bool printed = false;
            {
                OutputProgress progress(self, QStringLiteral("Printing ") + pages.title);
                printed = paintPages(pages, chosen, *device, progress.callback());
                // A cancelled print to a file removes the file it left behind.
                if (progress.cancelled() && !file.isEmpty())
                    QFile::remove(file);
            }
            // The progress object is gone by now, and the preview is checked again before its
            // members are touched.
            if (!self)
                return;
            // The result is kept whether or not the print went out.
            self->m_printed = printed;
            // A printout that failed must not look like one that went out:
            // the preview stays, so the pages can be printed again or saved.
            if (self->m_printed) {
                if (!file.isEmpty())
                    noteFileWritten(self, file);
                closeWindowFrame(self);
            }
        });
}

void PrintPreview::saveAs() {
    using Output = SelectOutputDialog::Output;
    using Written = SelectOutputDialog::Written;
    QPointer<PrintPreview> self(this);
    // The callback's Written result goes back to the dialog.
    auto* dialog = new SelectOutputDialog(
        suggestedOutputFile(m_pages.title, QStringLiteral("pdf")),
        [self](Output output, const QString& fileName) {
            // With the preview gone there are no pages to write, so the write fails.
            if (!self)
                return Written::Failed;
            const DisplayList pages = self->m_pages;
            const QList<int> chosen = self->m_chosen;
            // The name alone: a folder's path would run off the small window.
            OutputProgress progress(self,
                                    QStringLiteral("Writing ") + QFileInfo(fileName).fileName());
            QString note;
            if (output == Output::Pdf) {
                if (writePdf(pages, chosen, fileName, progress.callback()))
                    note = fileName;
            } else {
                const QStringList written =
                    writePngs(pages, chosen, fileName, DefaultPngDpi, progress.callback());
                // For several images the note is the first file's path, " ... " and the last
                // file's name alone.
                if (!written.isEmpty())
                    note = written.size() == 1 ? written.first()
                                               : written.first() + QStringLiteral(" ... ") +
                                                     QFileInfo(written.last()).fileName();
            }
            // Cancellation is checked first, so a cancelled run reports Cancelled even if some
            // files were written.
            if (progress.cancelled())
                return Written::Cancelled;
            if (note.isEmpty())
                return Written::Failed;
            // The preview may have closed during the write, so the folder and status note are set
            // only while it exists.
            if (self)
                noteFileWritten(self, note);
            return Written::Done;
        },
        this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void PrintPreview::jumpToPage() {
    // The dialog gets the page count and starts at the first page shown; the view clamps the page
    // it returns.
    auto* dialog = new JumpToPageDialog(m_pages.pageCount(), m_view->firstPage(), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this,
            [this, dialog] { m_view->setFirstPage(dialog->page()); });
    dialog->open();
}

void PrintPreview::changeDisplay() {
    // The grid from the dialog goes through setGrid, which keeps each dimension within 1..MaxGrid.
    auto* dialog = new ChangeDisplayDialog(m_view->across(), m_view->down(), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this,
            [this, dialog] { m_view->setGrid(dialog->across(), dialog->down()); });
    dialog->open();
}

} // namespace kelvora::ui::report
