/*
 * A top-level help window: a tool bar above a splitter, with Contents, Index and Search tabs on
 * the left and a HelpBrowser on the right, all fed by one QHelpEngine whose content, index and
 * search widgets it adopts. Contents links, index keywords, search results and the Contents button
 * all end in showPage, which sets the browser's source; the browser's sourceChanged signal then
 * selects the matching contents entry. The engine builds its contents, index and search index in
 * the background, so signal handlers reapply the selection, the typed filter and the search box's
 * enabled state once each becomes ready. Callers bring it forward with present() and pick a tab
 * with the show…Tab methods.
 */
#include "ui/help/HelpWindow.h"

#include "ui/help/HelpBrowser.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QBoxLayout>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexWidget>
#include <QHelpLink>
#include <QHelpSearchEngine>
#include <QHelpSearchQueryWidget>
#include <QHelpSearchResultWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>

namespace kelvora::ui {
namespace {

// The icon comes from the parent's style. With a shortcut, the tooltip gains the key in the
// platform's own spelling in parentheses; an empty sequence, as for the Contents button, sets
// neither the shortcut nor the suffix.
QToolButton* makeButton(QWidget* parent, QStyle::StandardPixmap icon, const QString& text,
                        const QString& name, const QKeySequence& keys) {
    auto* button = new QToolButton(parent);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setText(text);
    button->setToolTip(text);
    if (!keys.isEmpty()) {
        button->setShortcut(keys);
        button->setToolTip(text % QStringLiteral(" (") % keys.toString(QKeySequence::NativeText) %
                           QLatin1Char(')'));
    }
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    button->setObjectName(name);
    button->setAccessibleName(text);
    return button;
}

// A screen reader meets the help as a window of its own, named by its
// title, not as a panel with no name: a plain widget is told as one.
QAccessibleInterface* accessibleHelpWindow(const QString& className, QObject* object) {
    // Qt asks the factory about every accessible object; only an exact HelpWindow gets the Window
    // role, and returning nullptr for all other objects leaves them to Qt's own interfaces.
    if (className == QLatin1String(HelpWindow::staticMetaObject.className()) &&
        object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    return nullptr;
}

} // namespace

HelpWindow::HelpWindow(QHelpEngine& engine, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_engine(engine) {
    setObjectName(QStringLiteral("helpWindow"));
    setWindowTitle(tr("Kelvora Help"));
    // Help is beside the program, not part of it: it must not keep the
    // program running once the frame has closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    // A function-local static installs the factory once per process, however many help windows are
    // made; Q_UNUSED keeps the flag from drawing an unused-variable warning.
    static const bool accessible = [] {
        QAccessible::installFactory(accessibleHelpWindow);
        return true;
    }();
    Q_UNUSED(accessible);
    // Put away as a dialog is: Escape, or Ctrl+W as in a browser's tab.
    for (const QKeySequence& keys :
         {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, &QWidget::close);

    // The browser must exist before makeToolBar and the contents handler, which both connect to it
    // or read its source.
    m_browser = new HelpBrowser(engine, this);
    m_browser->setObjectName(QStringLiteral("pageBrowser"));
    m_browser->setAccessibleName(tr("Help topic"));
    // Each new page, whether from a link, back, forward or showPage, moves the contents selection
    // to that page.
    connect(m_browser, &QTextBrowser::sourceChanged, this, &HelpWindow::followPageInContents);

    QHelpContentWidget* contents = engine.contentWidget();
    contents->setObjectName(QStringLiteral("contentsView"));
    contents->setAccessibleName(tr("Contents"));
    contents->setHeaderHidden(true);
    connect(contents, &QHelpContentWidget::linkActivated, this, &HelpWindow::showPage);
    // The contents are read in the background; once they are there, open the
    // book at the page already shown.
    connect(engine.contentModel(), &QHelpContentModel::contentsCreated, this, [this, contents] {
        // Only the top-level entries are opened; deeper chapters stay folded.
        contents->expandToDepth(0);
        followPageInContents(m_browser->source());
    });
    m_contentsPage = contents;

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("navigationTabWidget"));
    m_tabs->addTab(m_contentsPage, tr("&Contents"));
    // makeIndexPage sets m_indexFilter, which eventFilter and showIndexTab use later.
    m_indexPage = makeIndexPage();
    m_tabs->addTab(m_indexPage, tr("&Index"));
    m_searchPage = makeSearchPage();
    m_tabs->addTab(m_searchPage, tr("&Search"));

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(m_tabs);
    splitter->addWidget(m_browser);
    // The extra width on resizing goes to the browser; the navigation tabs keep theirs, and
    // neither side can be collapsed to nothing.
    splitter->setStretchFactor(1, 1);
    splitter->setChildrenCollapsible(false);
    // The starting widths, 260 and 600 pixels, are applied once the splitter is laid out.
    splitter->setSizes({260, 600});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->setSpacing(4);
    layout->addWidget(makeToolBar());
    layout->addWidget(splitter, 1);

    resize(880, 620);
    setMinimumSize(520, 360);

    // A small collection: index it afresh, so the search never reads a stale
    // index left by an older build of the help.
    engine.searchEngine()->reindexDocumentation();
}

QWidget* HelpWindow::makeToolBar() {
    auto* bar = new QWidget(this);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);

    QToolButton* back = makeButton(this, QStyle::SP_ArrowBack, tr("Back"),
                                   QStringLiteral("backButton"), QKeySequence::Back);
    QToolButton* forward = makeButton(this, QStyle::SP_ArrowForward, tr("Forward"),
                                      QStringLiteral("forwardButton"), QKeySequence::Forward);
    QToolButton* home = makeButton(this, QStyle::SP_DirHomeIcon, tr("Contents"),
                                   QStringLiteral("homeButton"), QKeySequence());
    // Both buttons start disabled and follow the browser's history signals, so they are enabled
    // only when there is a page to go back or forward to.
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(back, &QToolButton::clicked, m_browser, &QTextBrowser::backward);
    connect(forward, &QToolButton::clicked, m_browser, &QTextBrowser::forward);
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QWidget::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, forward, &QWidget::setEnabled);
    // Since showPage ignores an invalid URL, a home URL that is not valid only switches to the
    // Contents tab.
    connect(home, &QToolButton::clicked, this, [this] {
        showPage(m_home);
        showContentsTab();
    });

    layout->addWidget(back);
    layout->addWidget(forward);
    layout->addWidget(home);
    layout->addStretch(1);
    return bar;
}

QWidget* HelpWindow::makeIndexPage() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);

    m_indexFilter = new QLineEdit(page);
    m_indexFilter->setObjectName(QStringLiteral("indexFilterEdit"));
    m_indexFilter->setAccessibleName(tr("Look for"));
    m_indexFilter->setPlaceholderText(tr("Type a keyword"));
    m_indexFilter->setClearButtonEnabled(true);
    // Key presses in the Look-for box pass through eventFilter first.
    m_indexFilter->installEventFilter(this);
    auto* label = new QLabel(tr("&Look for:"), page);
    label->setBuddy(m_indexFilter);

    QHelpIndexWidget* index = m_engine.indexWidget();
    index->setObjectName(QStringLiteral("indexView"));
    index->setAccessibleName(tr("Index"));

    // Every edit refilters the index, so the list narrows as each letter is typed.
    connect(m_indexFilter, &QLineEdit::textChanged, index,
            [index](const QString& text) { index->filterIndices(text); });
    // Return opens the entry that is current in the index, the one that Up and Down reached
    // through eventFilter.
    connect(m_indexFilter, &QLineEdit::returnPressed, index,
            &QHelpIndexWidget::activateCurrentItem);
    // The index is read in the background; what was typed before it came
    // still applies.
    connect(m_engine.indexModel(), &QHelpIndexModel::indexCreated, index,
            [this, index] { index->filterIndices(m_indexFilter->text()); });
    // A keyword with a single topic goes straight to that topic.
    connect(index, &QHelpIndexWidget::documentActivated, this,
            [this](const QHelpLink& document) { showPage(document.url); });
    // Every keyword here leads to one topic; should one ever lead to several,
    // the first is as good as any.
    connect(index, &QHelpIndexWidget::documentsActivated, this,
            [this](const QList<QHelpLink>& documents) {
                // An empty list of documents is ignored, and the shown page stays.
                if (!documents.isEmpty())
                    showPage(documents.first().url);
            });

    layout->addWidget(label);
    layout->addWidget(m_indexFilter);
    layout->addWidget(index, 1);
    return page;
}

QWidget* HelpWindow::makeSearchPage() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);

    QHelpSearchEngine* search = m_engine.searchEngine();
    QHelpSearchQueryWidget* query = search->queryWidget();
    query->setObjectName(QStringLiteral("searchQueryWidget"));
    QHelpSearchResultWidget* results = search->resultWidget();
    results->setObjectName(QStringLiteral("searchResultWidget"));

    // Searching an index that is still being written finds nothing.
    query->setEnabled(false);
    // The constructor starts reindexing only after this page exists, so both signals are connected
    // and the query box becomes enabled when the new index is complete.
    connect(search, &QHelpSearchEngine::indexingStarted, query,
            [query] { query->setEnabled(false); });
    connect(search, &QHelpSearchEngine::indexingFinished, query,
            [query] { query->setEnabled(true); });
    // The typed query is passed on only when the query widget asks for a search.
    connect(query, &QHelpSearchQueryWidget::search, search,
            [search, query] { search->search(query->searchInput()); });
    // A result opens through showPage like any other link, so its contents entry is selected too.
    connect(results, &QHelpSearchResultWidget::requestShowLink, this, &HelpWindow::showPage);

    layout->addWidget(query);
    layout->addWidget(results, 1);
    return page;
}

// An invalid URL, such as a default-constructed one, leaves the shown page unchanged.
void HelpWindow::showPage(const QUrl& url) {
    if (url.isValid())
        m_browser->setSource(url);
}

bool HelpWindow::hasPage() const {
    // False until a first valid page has been set.
    return m_browser->source().isValid();
}

void HelpWindow::showContentsTab() {
    m_tabs->setCurrentWidget(m_contentsPage);
}

void HelpWindow::showIndexTab() {
    m_tabs->setCurrentWidget(m_indexPage);
    // Focus and a full selection let a new keyword replace the last one at the first keystroke.
    m_indexFilter->setFocus(Qt::OtherFocusReason);
    m_indexFilter->selectAll();
}

void HelpWindow::showSearchTab() {
    m_tabs->setCurrentWidget(m_searchPage);
}

void HelpWindow::present() {
    // A minimized window is restored, not merely shown; raise and activateWindow then bring it in
    // front of the program's other windows.
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
}

bool HelpWindow::eventFilter(QObject* watched, QEvent* event) {
    // Up and Down in the Look-for box walk the index, so the hands can stay on
    // the keyboard between typing and choosing.
    if (watched == m_indexFilter && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown: {
            // A fresh event with the same key, modifiers and text goes to the index view, and
            // returning true keeps the line edit from acting on the key as well.
            QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->text());
            QApplication::sendEvent(m_engine.indexWidget(), &copy);
            return true;
        }
        default:
            break;
        }
    }
    // Other keys, and events for any other watched object, take the base class's path.
    return QWidget::eventFilter(watched, event);
}

void HelpWindow::followPageInContents(const QUrl& url) {
    QHelpContentWidget* contents = m_engine.contentWidget();
    const QModelIndex item = contents->indexOf(url);
    // The URL is not found before the contents have been read, and the selection then stays as it
    // is until contentsCreated calls this again with the shown page.
    if (item.isValid())
        contents->setCurrentIndex(item);
}

} // namespace kelvora::ui
