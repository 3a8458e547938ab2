/*
 * ListWindow::open opens the declared table first and builds the window only when that succeeds.
 * The constructor wraps a ListControl with the control's action buttons, any widgets the
 * declaration adds beside Close, and Close and Help, then lays them out in dialog units and sets
 * the tab order. The window's answer starts from the mode and becomes Completed when the control
 * emits selected. closeEvent refuses to close while a record form is open. Otherwise it saves the
 * columns, closes the table, restores the procedure name and reports the answer once through the
 * callback.
 */
#include "ListWindow.h"

#include "ui/AppState.h"
#include "ui/DialogUnits.h"
#include "ui/KeyboardNavigation.h"
#include "ui/StatusTexts.h"
#include "ui/list/BrowseList.h"

#include "platform/Help.h"
#include "storage/TableManager.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

namespace kelvora::ui {

ListWindow* ListWindow::open(WindowContext& context, ListDeclaration declaration, Request mode,
                             FormDone closed) {
    // The procedure name is made before the table opens and is then moved into the window, which
    // restores it in closeEvent; if the open fails, it ends with this function's scope.
    ProcedureName procedure(context.errorStatus(), declaration.procedure);
    // The relation stays open for the window's whole life and is closed again only in closeEvent.
    if (!context.relation(declaration.table).open())
        return nullptr;
    return new ListWindow(context, std::move(declaration), mode, std::move(closed),
                          std::move(procedure));
}

ListWindow::ListWindow(WindowContext& context, ListDeclaration declaration, Request mode,
                       FormDone closed, ProcedureName procedure)
    : m_context(context)
    , m_table(declaration.table)
    , m_closed(std::move(closed))
    // Closing a list opened to select answers cancelled; any other list
    // answers completed.
    , m_answer(mode == Request::Select ? Response::Cancelled : Response::Completed)
    , m_procedure(std::move(procedure)) {
    setObjectName(declaration.procedure);
    setWindowTitle(declaration.caption);
    setFont(dialogFont());
    // These values are read now because the declaration is moved into the ListControl below and
    // must not be used after that.
    const QSize size = dialogUnitsToPixels(declaration.sizeDu.width(), declaration.sizeDu.height());
    const QString helpTopic = declaration.helpTopic;
    const QString caption = declaration.caption;
    const auto besideClose = declaration.besideClose;

    m_control = new ListControl(context, std::move(declaration), mode, this, this);
    m_control->setObjectName(QStringLiteral("listControl"));
    m_control->list()->view()->setAccessibleName(caption.trimmed());
    // A selection completes the window: the answer is set before close() so that closeEvent
    // reports Completed even for a list opened to select.
    connect(m_control, &ListControl::selected, this, [this] {
        m_answer = Response::Completed;
        close();
    });

    QPushButton* close = m_close =
        makeButton(this, QStringLiteral("&Close"), QStringLiteral("Close Window"), "closeButton");
    QPushButton* help = m_help =
        makeButton(this, QStringLiteral("&Help"), QStringLiteral("See Help Window"), "helpButton");
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    // Help is looked up when the button is pressed, so nothing happens if there is no AppState or
    // it has no help; the same lambda also serves the keyboard help key below.
    auto showHelp = [helpTopic] {
        if (platform::Help* h = AppState::instance() ? AppState::instance()->help() : nullptr)
            h->showTopic(helpTopic);
    };
    connect(help, &QPushButton::clicked, this, showHelp);

    // The five action buttons belong to the control; the window only places them in a
    // right-aligned row above Close and Help.
    QPushButton* actions[] = {button(ListCommand::Select), button(ListCommand::View),
                              button(ListCommand::Insert), button(ListCommand::Change),
                              button(ListCommand::Delete)};
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : actions)
        buttons->addWidget(b);
    auto* bottom = new QHBoxLayout;
    // The declaration may supply its own widgets, made with the window and the control; they go to
    // the left of Close, before the stretch.
    const QList<QWidget*> own = besideClose ? besideClose(this, *m_control) : QList<QWidget*>();
    for (QWidget* w : own)
        bottom->addWidget(w);
    bottom->addStretch();
    bottom->addWidget(close);
    bottom->addWidget(help);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(dialogUnitsAcross(4), dialogUnitsDown(4), dialogUnitsAcross(4),
                               dialogUnitsDown(4));
    layout->setSpacing(dialogUnitsDown(3));
    layout->addWidget(m_control, 1);
    layout->addLayout(buttons);
    layout->addLayout(bottom);

    // Tab order: the list, the action buttons, the sheet, Close, Help.
    QWidget* order[] = {
        m_control->list()->view(), actions[0], actions[1], actions[2], actions[3], actions[4],
        m_control->sortTabs(),     close,      help};
    // Each widget is chained to the one before it, giving list, actions, sort tabs, Close, Help.
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    // Declared extra widgets are slotted in after the sort tabs and before Close; with none, the
    // chain above already runs from the sheet to Close.
    QWidget* before = m_control->sortTabs();
    for (QWidget* w : own) {
        setTabOrder(before, w);
        before = w;
    }
    if (!own.isEmpty())
        setTabOrder(before, close);

    // The declared size is also the minimum, so the window can grow but never shrink below its
    // layout.
    resize(size);
    setMinimumSize(size);
    m_control->showFromStart();
    installStatusTexts(this);
    KeyboardNavigation::install(this)->setHelp(showHelp);
    m_control->list()->view()->setFocus();
}

ListWindow::~ListWindow() = default;

// While a form opened from this list is still open, the close is ignored, so the table and the
// callback stay in place.
void ListWindow::closeEvent(QCloseEvent* event) {
    if (m_control->formOpen()) {
        event->ignore();
        return;
    }
    m_control->saveColumns();
    // The answer is copied and the callback cleared after use, so a second close event can never
    // report a second time.
    const Response answer = m_answer;
    m_context.relation(m_table).close();
    m_procedure.restore();
    if (m_closed)
        m_closed(answer);
    m_closed = {};
    event->accept();
}

} // namespace kelvora::ui
