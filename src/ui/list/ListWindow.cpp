#include "ListWindow.h"

#include "ui/AppState.h"
#include "ui/DialogUnits.h"
#include "ui/KeyboardNavigation.h"
#include "ui/StatusTexts.h"
#include "ui/list/BrowseList.h"

#include "platform/Help.h"
#include "platform/Settings.h"
#include "platform/SettingsStore.h"
#include "storage/TableManager.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

namespace kelvora::ui {
namespace {

// Column layouts are kept per list and sort order between runs, in the
// layouts store beside the data files.
platform::SettingsStore* layouts() {
    const AppState* state = AppState::instance();
    return state ? state->layouts() : nullptr;
}

} // namespace

ListWindow* ListWindow::open(ThreadContext& context, ListDeclaration declaration, FormDone closed) {
    ProcedureName procedure(context.errorStatus(), declaration.procedure);
    const Request mode = context.takeRequest();
    if (!context.relation(declaration.table).open())
        return nullptr;
    return new ListWindow(context, std::move(declaration), mode, std::move(closed),
                          std::move(procedure));
}

ListWindow::ListWindow(ThreadContext& context, ListDeclaration declaration, Request mode,
                       FormDone closed, ProcedureName procedure)
    : m_context(context)
    , m_declaration(std::move(declaration))
    , m_mode(mode)
    , m_closed(std::move(closed))
    // Closing a list opened to select answers cancelled; any other list
    // answers completed.
    , m_answer(mode == Request::Select ? Response::Cancelled : Response::Completed)
    , m_procedure(std::move(procedure)) {
    build();
}

ListWindow::~ListWindow() = default;

QPushButton* ListWindow::button(const char* objectName) const {
    return findChild<QPushButton*>(QString::fromLatin1(objectName));
}

void ListWindow::build() {
    setObjectName(m_declaration.procedure);
    setWindowTitle(m_declaration.caption);
    setFont(dialogFont());

    m_model = new BrowseModel(m_context.table(m_declaration.table), m_declaration.columns, this);
    m_model->setKey(m_declaration.orders.value(0).key);
    m_list = new BrowseList(m_model, this);
    m_list->setObjectName(QStringLiteral("browseList"));
    m_list->view()->setAccessibleName(m_declaration.caption.trimmed());
    m_list->view()->setStatusTip(m_declaration.listStatus);

    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("sortTabBar"));
    for (const SortOrder& o : m_declaration.orders)
        m_tabs->addTab(o.tab);
    m_tabs->setDrawBase(true);
    m_tabs->setExpanding(false);

    const bool selecting = m_mode == Request::Select;
    QPushButton* select = makeButton(this, tr("&Select"), QStringLiteral("Select the Record"), "selectButton");
    QPushButton* view = makeButton(this, QStringLiteral("&View"), QStringLiteral("View Record"), "viewButton");
    QPushButton* insert = makeButton(this, QStringLiteral("&Insert"), QStringLiteral("Insert a Record"), "insertButton");
    QPushButton* change = makeButton(this, QStringLiteral("&Change"), QStringLiteral("Change the Record"), "changeButton");
    QPushButton* remove = makeButton(this, QStringLiteral("&Delete"), QStringLiteral("Delete the Record"), "deleteButton");
    QPushButton* close = makeButton(this, QStringLiteral("&Close"), QStringLiteral("Close Window"), "closeButton");
    QPushButton* help = makeButton(this, QStringLiteral("&Help"), QStringLiteral("See Help Window"), "helpButton");
    select->setVisible(m_declaration.selectButton && selecting);
    view->setVisible(false); // reached by Shift+Enter and the popup menu
    (selecting ? select : change)->setDefault(true);

    connect(select, &QPushButton::clicked, this, &ListWindow::selectRecord);
    connect(view, &QPushButton::clicked, this, &ListWindow::viewRecord);
    connect(insert, &QPushButton::clicked, this, &ListWindow::insertRecord);
    connect(change, &QPushButton::clicked, this, &ListWindow::changeRecord);
    connect(remove, &QPushButton::clicked, this, &ListWindow::deleteRecord);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    connect(help, &QPushButton::clicked, this, [this] {
        if (platform::Help* h = AppState::instance() ? AppState::instance()->help() : nullptr)
            h->showTopic(m_declaration.helpTopic);
    });
    connect(m_tabs, &QTabBar::currentChanged, this, &ListWindow::changeOrder);
    // A click on a column's header sorts by it, where a sort order starts
    // with that column's field.
    connect(m_list->view()->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        const storage::Field field = m_declaration.columns.value(column).field;
        for (int o = 0; o < m_declaration.orders.size(); ++o)
            if (m_declaration.orders[o].key.def().components[0].field == field.index)
                return m_tabs->setCurrentIndex(o);
    });
    connect(m_list, &BrowseList::highlightChanged, this, &ListWindow::updateButtons);

    m_list->onActionKey = [this](int key, Qt::KeyboardModifiers mods) {
        if (key == Qt::Key_Insert && mods == Qt::NoModifier)
            insertRecord();
        else if (key == Qt::Key_Delete && mods == Qt::NoModifier)
            deleteRecord();
        else if (mods == Qt::ControlModifier)
            changeRecord();
        else if (mods == Qt::ShiftModifier)
            viewRecord();
    };
    m_list->onDoubleClick = [this] { m_mode == Request::Select ? selectRecord() : changeRecord(); };
    m_list->onPopup = [this](const QPoint& at) { showPopup(at); };
    m_list->onLocate = [this](const QString& typed) {
        const SortOrder& order = m_declaration.orders.value(m_order);
        const storage::KeyComponent first = order.key.def().components[0];
        const storage::FieldType type = order.key.table().field(first.field).type;
        if (!order.locator || (type != storage::FieldType::Text && type != storage::FieldType::CString))
            return false;
        m_list->locate(typed);
        return true;
    };

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {select, view, insert, change, remove})
        buttons->addWidget(b);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(close);
    bottom->addWidget(help);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(dialogUnitsAcross(4), dialogUnitsDown(4), dialogUnitsAcross(4), dialogUnitsDown(4));
    layout->setSpacing(dialogUnitsDown(3));
    auto* sheet = new QVBoxLayout;
    sheet->setSpacing(0);
    sheet->addWidget(m_tabs);
    sheet->addWidget(m_list, 1);
    layout->addLayout(sheet, 1);
    layout->addLayout(buttons);
    layout->addLayout(bottom);

    // Tab order: the list, the action buttons, the sheet, Close, Help.
    QWidget* order[] = {m_list->view(), select, view, insert, change, remove, m_tabs, close, help};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    QHeaderView* header = m_list->view()->horizontalHeader();
    for (int c = 0; c < m_declaration.columns.size(); ++c)
        header->resizeSection(c, dialogUnitsAcross(m_declaration.columns[c].widthDu + 2));
    m_list->view()->verticalHeader()->setDefaultSectionSize(dialogUnitsDown(10));
    restoreColumns();

    const QSize size = dialogUnitsToPixels(m_declaration.sizeDu.width(), m_declaration.sizeDu.height());
    resize(size);
    setMinimumSize(size);

    m_list->showFromStart();
    updateButtons();
    installStatusTexts(this);
    KeyboardNavigation::install(this);
    m_list->view()->setFocus();
}

void ListWindow::updateButtons() {
    const bool rows = !m_model->isEmpty();
    const bool writable = m_mode != Request::View;
    button("selectButton")->setEnabled(m_mode == Request::Select && rows);
    button("viewButton")->setEnabled(rows);
    button("insertButton")->setEnabled(writable);
    button("changeButton")->setEnabled(writable && rows);
    button("deleteButton")->setEnabled(writable && rows);
}

void ListWindow::insertRecord() {
    if (button("insertButton")->isEnabled())
        runForm(Request::Insert);
}
void ListWindow::changeRecord() {
    if (button("changeButton")->isEnabled())
        runForm(Request::Change);
}
void ListWindow::deleteRecord() {
    if (button("deleteButton")->isEnabled())
        runForm(Request::Delete);
}
void ListWindow::viewRecord() {
    if (button("viewButton")->isEnabled())
        runForm(Request::View);
}

void ListWindow::selectRecord() {
    if (!button("selectButton")->isEnabled())
        return;
    if (!m_context.table(m_declaration.table).fetchPosition(m_list->currentPosition()))
        return;
    m_answer = Response::Completed;
    close();
}

void ListWindow::runForm(Request request) {
    if (m_formOpen)
        return;
    // A list opened to view never opens a form: every request is cancelled.
    if (m_mode == Request::View || !m_declaration.form) {
        afterForm(request, Response::Cancelled, {m_model->keyAt(m_list->currentRow()), m_list->currentPosition()});
        return;
    }
    const QVariantList key = m_model->keyAt(m_list->currentRow());
    const qint64 position = m_list->currentPosition();
    Place here{key, position};
    Place next = here;
    if (request != Request::Insert) {
        if (!m_context.table(m_declaration.table).fetchPosition(position)) {
            m_list->showAt(key, position); // gone meanwhile
            return;
        }
        if (request == Request::Delete) {
            // After a delete the list shows the record that followed it.
            const int row = m_list->currentRow();
            const int other = row + 1 < m_model->rowCount() ? row + 1 : row - 1;
            next = {m_model->keyAt(other), m_model->position(other)};
        }
    }
    m_context.request = request;
    m_formOpen = true; // the form keeps this window disabled while it is open
    QPointer<ListWindow> self(this);
    m_declaration.form(m_context, this, [self, request, here, next](Response response) {
        if (!self)
            return;
        self->m_formOpen = false;
        const bool deleted = request == Request::Delete && response == Response::Completed;
        self->afterForm(request, response, deleted ? next : here);
    });
}

// Insert and change show the record the form left in the buffer; otherwise
// the list is read again around `place`.
void ListWindow::afterForm(Request request, Response response, const Place& place) {
    if (response == Response::Completed && (request == Request::Insert || request == Request::Change))
        m_list->showAtPosition(m_context.table(m_declaration.table).position());
    else if (place.position)
        m_list->showAt(place.key, place.position);
    else
        m_list->showFromStart();
    updateButtons();
    WindowHost::activate(this);
    m_list->view()->setFocus();
}

std::unique_ptr<QMenu> ListWindow::buildPopup() {
    auto menu = std::make_unique<QMenu>(this);
    menu->setObjectName(QStringLiteral("listPopup"));
    auto add = [&](const QString& text, const char* buttonName) {
        QPushButton* b = button(buttonName);
        QAction* a = menu->addAction(text, b, &QPushButton::click);
        a->setEnabled(b->isEnabled());
    };
    if (m_mode != Request::View) {
        add(QStringLiteral("&Insert"), "insertButton");
        add(QStringLiteral("&Change"), "changeButton");
        add(QStringLiteral("&Delete"), "deleteButton");
    }
    add(QStringLiteral("&View"), "viewButton");
    if (m_mode == Request::Select)
        add(QStringLiteral("&Select"), "selectButton");
    menu->addSeparator();
    QMenu* formatsMenu = menu->addMenu(QStringLiteral("List Formats"));
    formatsMenu->addAction(QStringLiteral("&Default Format"), this, [this] {
        QHeaderView* header = m_list->view()->horizontalHeader();
        for (int c = 0; c < m_declaration.columns.size(); ++c) {
            header->moveSection(header->visualIndex(c), c);
            header->resizeSection(c, dialogUnitsAcross(m_declaration.columns[c].widthDu + 2));
        }
        saveColumns();
    });
    return menu;
}

QStringList ListWindow::popupEntries() {
    QStringList entries;
    const auto menu = buildPopup();
    for (QAction* a : menu->actions())
        if (!a->isSeparator())
            entries << (a->isEnabled() ? QString() : QStringLiteral("-")) + a->text();
    return entries;
}

// Shown without a nested event loop; the menu deletes itself when it closes.
void ListWindow::showPopup(const QPoint& globalPos) {
    QMenu* menu = buildPopup().release();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPos);
}

void ListWindow::changeOrder(int tab) {
    if (tab < 0 || tab >= m_declaration.orders.size() || tab == m_order)
        return;
    saveColumns();
    const qint64 current = m_list->currentPosition();
    m_order = tab;
    m_model->setKey(m_declaration.orders[tab].key);
    restoreColumns();
    if (current)
        m_list->showAtPosition(current);
    else
        m_list->showFromStart();
}

void ListWindow::saveColumns() {
    if (platform::SettingsStore* store = layouts())
        platform::writeColumnLayout(*store, m_declaration.procedure, m_order + 1,
                                    m_list->view()->horizontalHeader()->saveState());
}

void ListWindow::restoreColumns() {
    const platform::SettingsStore* store = layouts();
    const QByteArray state =
        store ? platform::readColumnLayout(*store, m_declaration.procedure, m_order + 1)
              : QByteArray();
    if (!state.isEmpty())
        m_list->view()->horizontalHeader()->restoreState(state);
}

void ListWindow::closeEvent(QCloseEvent* event) {
    if (m_formOpen) {
        event->ignore();
        return;
    }
    saveColumns();
    const Response answer = m_answer;
    m_context.relation(m_declaration.table).close();
    m_procedure.restore();
    m_context.response = answer;
    if (m_closed)
        m_closed(answer);
    m_closed = {};
    event->accept();
}

} // namespace kelvora::ui
