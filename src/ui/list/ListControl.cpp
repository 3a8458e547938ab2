/*
 * Builds a list over one table: a BrowseModel read in the order of the first declared sort order,
 * a BrowseList that shows it, a tab bar whose tab index is the order index, and five buttons
 * through which every action passes. Keys, double-click and popup entries only press or mirror
 * those buttons, so a button's enabled state decides whether the action runs. Forms are opened
 * through the declaration with a completion callback, and afterForm reapplies the filter and reads
 * the list again around a saved key and position. Column layouts are written and read per
 * procedure and order, and the list itself is not filled until the host calls showFromStart or
 * refresh.
 */
#include "ListControl.h"

#include "ui/AppState.h"
#include "ui/DialogUnits.h"
#include "ui/Formats.h"
#include "ui/StatusTexts.h"
#include "ui/list/BrowseList.h"

#include "platform/Settings.h"
#include "platform/SettingsStore.h"
#include "storage/Record.h"
#include "storage/TableManager.h"

#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace kelvora::ui {
namespace {

// Column layouts are kept per list and sort order between runs, in the
// layouts store beside the data files.
platform::SettingsStore* layouts() {
    // With no AppState instance this returns null, and saveColumns and restoreColumns then neither
    // write nor read a layout.
    const AppState* state = AppState::instance();
    return state ? state->layouts() : nullptr;
}

} // namespace

ListControl::ListControl(WindowContext& context, ListDeclaration declaration, Request mode,
                         QWidget* host, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_declaration(std::move(declaration))
    , m_mode(mode)
    , m_host(host) {
    // All children are made here, after the initializer list, because build reads m_declaration
    // and m_mode.
    build();
}

ListControl::~ListControl() = default;

QPushButton* ListControl::button(ListCommand command) const {
    // m_buttons holds the buttons in ListCommand order (Select, View, Insert, Change, Delete), as
    // build assigns them.
    return m_buttons[std::size_t(command)];
}

void ListControl::build() {
    // The model gets its key before the list is made; value(0) gives a default SortOrder when no
    // orders are declared.
    m_model = new BrowseModel(m_context.table(m_declaration.table), m_declaration.columns, this);
    m_model->setKey(m_declaration.orders.value(0).key);
    m_list = new BrowseList(m_model, this);
    m_list->setObjectName(QStringLiteral("browseList"));
    m_list->view()->setStatusTip(m_declaration.listStatus);

    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("sortTabBar"));
    // Tabs are added in declaration order, so a tab index is an index into m_declaration.orders
    // for changeOrder and the header click.
    for (const SortOrder& o : m_declaration.orders)
        m_tabs->addTab(o.tab);
    m_tabs->setDrawBase(true);
    m_tabs->setExpanding(false);
    // A hidden tab bar still exists, so refresh can set its current index.
    m_tabs->setVisible(m_declaration.sortTabs);

    // The buttons belong to the list; the window that holds it lays them out.
    const bool selecting = m_mode == Request::Select;
    QPushButton* select =
        makeButton(this, tr("&Select"), QStringLiteral("Select the Record"), "selectButton");
    QPushButton* view =
        makeButton(this, QStringLiteral("&View"), QStringLiteral("View Record"), "viewButton");
    QPushButton* insert = makeButton(this, QStringLiteral("&Insert"),
                                     QStringLiteral("Insert a Record"), "insertButton");
    QPushButton* change = makeButton(this, QStringLiteral("&Change"),
                                     QStringLiteral("Change the Record"), "changeButton");
    QPushButton* remove = makeButton(this, QStringLiteral("&Delete"),
                                     QStringLiteral("Delete the Record"), "deleteButton");
    // This order must match ListCommand, since button() indexes by it.
    m_buttons = {select, view, insert, change, remove};
    select->setVisible(m_declaration.selectButton && selecting);
    view->setVisible(false); // reached by Shift+Enter and the popup menu
    (selecting ? select : change)->setDefault(true);

    connect(select, &QPushButton::clicked, this, &ListControl::selectRecord);
    connect(view, &QPushButton::clicked, this, &ListControl::viewRecord);
    connect(insert, &QPushButton::clicked, this, &ListControl::insertRecord);
    connect(change, &QPushButton::clicked, this, &ListControl::changeRecord);
    connect(remove, &QPushButton::clicked, this, &ListControl::deleteRecord);
    // Any change of current tab, by the user, the header click or code, reorders the list through
    // changeOrder.
    connect(m_tabs, &QTabBar::currentChanged, this, &ListControl::changeOrder);
    // A click on a column's header sorts by it, where a sort order starts
    // with that column's field.
    connect(m_list->view()->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) {
                const storage::Field field = m_declaration.columns.value(column).field;
                for (int o = 0; o < m_declaration.orders.size(); ++o) {
                    const storage::Key key = m_declaration.orders[o].key;
                    // Stored-order keys have no components and are skipped; the first order whose
                    // key starts with the column's field wins, and choosing the current tab again
                    // changes nothing because changeOrder ignores its own order.
                    if (!key.isStoredOrder() && key.def().components[0].field == field.index)
                        return m_tabs->setCurrentIndex(o);
                }
            });
    connect(m_list, &BrowseList::highlightChanged, this, [this] {
        updateButtons();
        emit highlightChanged();
    });

    m_list->onActionKey = [this](int key, Qt::KeyboardModifiers mods) {
        // Insert and Delete act only without modifiers; any other key arriving here with exactly
        // Ctrl changes the record and with exactly Shift views it.
        if (key == Qt::Key_Insert && mods == Qt::NoModifier)
            insertRecord();
        else if (key == Qt::Key_Delete && mods == Qt::NoModifier)
            deleteRecord();
        else if (mods == Qt::ControlModifier)
            changeRecord();
        else if (mods == Qt::ShiftModifier)
            viewRecord();
    };
    // A double-click does what the default button does: select in a selecting list, change
    // otherwise.
    m_list->onDoubleClick = [this] { m_mode == Request::Select ? selectRecord() : changeRecord(); };
    m_list->onPopup = [this](const QPoint& at) { showPopup(at); };
    m_list->onLocate = [this](const QString& typed) {
        const SortOrder& order = m_declaration.orders.value(m_order);
        // Returning false declines the typed text: no locator, the stored order, or a first key
        // component that is not text.
        if (!order.locator || order.key.isStoredOrder())
            return false;
        const storage::KeyComponent first = order.key.def().components[0];
        const storage::FieldType type = order.key.table().field(first.field).type;
        if (type != storage::FieldType::Text && type != storage::FieldType::CString)
            return false;
        m_list->locate(typed);
        return true;
    };

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_tabs);
    layout->addWidget(m_list, 1);
    // Focus given to the control goes to the table view.
    setFocusProxy(m_list->view());

    QHeaderView* header = m_list->view()->horizontalHeader();
    for (int c = 0; c < m_declaration.columns.size(); ++c)
        header->resizeSection(c, declaredWidth(c));
    m_list->view()->verticalHeader()->setDefaultSectionSize(dialogUnitsDown(10));
    // Saved layouts are restored after the declared widths are set, so a saved layout overrides
    // them; the filter is set before the host's first fill.
    restoreColumns();
    applyFilter();
    updateButtons(); // the host fills the list once it has its size
}

void ListControl::applyFilter() {
    // accept is called afresh on every applyFilter, so the predicate reflects the current state
    // each time the list is reread.
    if (m_declaration.accept)
        m_model->setRecordFilter(m_declaration.accept());
    if (!m_declaration.filter)
        return;
    const ListFilter& f = *m_declaration.filter;
    // The value as the field would store it: a longer name is cut the way
    // the stored link was cut, never inside a character.
    storage::Record probe(m_declaration.table);
    // The bound value is written into a scratch record of the list's table so keyValue gives it
    // exactly as the key compares it.
    const storage::KeyComponent first = f.key.def().components[0];
    probe.setText(storage::Field{m_declaration.table, first.field},
                  f.value ? f.value() : QString());
    m_model->setFilter(f.key, probe.keyValue(first));
}

void ListControl::updateButtons() {
    const bool rows = !m_model->isEmpty();
    const bool writable = m_mode != Request::View;
    // Select needs select mode and a row; Insert needs only a writable list, while Change and
    // Delete also need a row.
    button(ListCommand::Select)->setEnabled(m_mode == Request::Select && rows);
    button(ListCommand::View)->setEnabled(m_declaration.viewButton && rows);
    button(ListCommand::Insert)->setEnabled(writable);
    button(ListCommand::Change)->setEnabled(writable && rows);
    button(ListCommand::Delete)->setEnabled(writable && rows);
}

QString ListControl::highlightedText(int column) const {
    const int row = m_list->currentRow();
    // currentRow is negative when nothing is highlighted, which gives an empty string.
    return row < 0 ? QString() : m_model->index(row, column).data().toString();
}

void ListControl::showFromStart() {
    m_list->showFromStart();
    updateButtons();
}

void ListControl::refresh() {
    applyFilter();
    // The highlighted place is captured before the order may change below.
    const Place here{m_model->keyAt(m_list->currentRow()), m_list->currentPosition()};
    if (m_declaration.orderOnRefresh) {
        const int wanted = m_declaration.orderOnRefresh();
        if (wanted != m_order && wanted >= 0 && wanted < m_declaration.orders.size()) {
            // The blocker keeps changeOrder from running, so this branch does its work itself: the
            // old order's layout is saved before m_order moves, and the list starts from the top
            // rather than at the highlighted record.
            const QSignalBlocker block(m_tabs);
            m_tabs->setCurrentIndex(wanted);
            saveColumns();
            m_order = wanted;
            m_model->setKey(m_declaration.orders[wanted].key);
            restoreColumns();
            m_list->showFromStart();
            return updateButtons();
        }
    }
    // A zero position means no record was highlighted.
    if (here.position)
        m_list->showAt(here.key, here.position);
    else
        m_list->showFromStart();
    updateButtons();
}

void ListControl::insertRecord() {
    // Every action checks its button, so keys, double-click and the popup obey the same enabling
    // rules.
    if (button(ListCommand::Insert)->isEnabled())
        runForm(Request::Insert);
}
void ListControl::changeRecord() {
    if (button(ListCommand::Change)->isEnabled())
        runForm(Request::Change);
}
void ListControl::deleteRecord() {
    if (button(ListCommand::Delete)->isEnabled())
        runForm(Request::Delete);
}
void ListControl::viewRecord() {
    if (button(ListCommand::View)->isEnabled())
        runForm(Request::View);
}

void ListControl::selectRecord() {
    if (!button(ListCommand::Select)->isEnabled())
        return;
    // fetchPosition loads the record into the table's buffer; if it fails, selected is not
    // emitted.
    if (!m_context.table(m_declaration.table).fetchPosition(m_list->currentPosition()))
        return;
    emit selected();
}

void ListControl::runForm(Request request) {
    // Only one form at a time: requests made while a form is open are ignored.
    if (m_formOpen)
        return;
    const QVariantList key = m_model->keyAt(m_list->currentRow());
    const qint64 position = m_list->currentPosition();
    const Place here{key, position};
    // A list opened to view never opens a form: every request is cancelled.
    if (m_mode == Request::View || !m_declaration.form)
        return afterForm(request, Response::Cancelled, here);
    Place next = here;
    if (request != Request::Insert) {
        if (!m_context.table(m_declaration.table).fetchPosition(position)) {
            // The record could not be fetched, so no form opens and the list is read again around
            // where it was.
            m_list->showAt(key, position); // gone meanwhile
            return;
        }
        if (request == Request::Delete) {
            // After a delete the list shows the record that followed it.
            const int row = m_list->currentRow();
            // The row after the highlighted one, or the one before when it is the last: with three
            // rows and row 2 highlighted, other is 1.
            const int other = row + 1 < m_model->rowCount() ? row + 1 : row - 1;
            next = {m_model->keyAt(other), m_model->position(other)};
        }
    }
    m_formOpen = true; // the form keeps the host disabled while it is open
    // The QPointer lets the completion callback do nothing if this control was destroyed while the
    // form was open.
    QPointer<ListControl> self(this);
    // The shared value is written by the form's stored callback and read by the completion
    // callback; 0 means the form gave no position.
    auto stored = std::make_shared<qint64>(0);
    FormCall call(request);
    call.stored = [stored](qint64 at) { *stored = at; };
    m_declaration.form(
        m_context, call, m_host, [self, request, here, next, stored](Response response) {
            if (!self)
                return;
            self->m_formOpen = false;
            const bool deleted = request == Request::Delete && response == Response::Completed;
            // Only a completed delete moves the list to the neighbouring record; every other
            // outcome returns to the original place.
            self->afterForm(request, response, deleted ? next : here, *stored);
        });
}

// Insert and change show the record the form answered with; otherwise the
// list is read again around `place`. Never the table's current position:
// every read on this context (this list paging, the form's own checks, a
// report) moves it.
void ListControl::afterForm(Request request, Response response, const Place& place, qint64 stored) {
    applyFilter();
    // A completed insert or change that reported its position is shown there; anything else falls
    // back to the place, then to the start.
    if (response == Response::Completed && stored &&
        (request == Request::Insert || request == Request::Change)) {
        m_list->showAtPosition(stored);
    } else if (place.position) {
        m_list->showAt(place.key, place.position);
    } else {
        m_list->showFromStart();
    }
    updateButtons();
    if (m_host)
        WindowHost::activate(m_host);
    m_list->view()->setFocus();
    emit formDone(request, response);
}

std::unique_ptr<QMenu> ListControl::buildPopup() {
    auto menu = std::make_unique<QMenu>(this);
    menu->setObjectName(QStringLiteral("listPopup"));
    // Each entry clicks its button, running the same checks; its enabled state is copied when the
    // menu is built.
    auto add = [&](const QString& text, ListCommand command) {
        QPushButton* b = button(command);
        QAction* a = menu->addAction(text, b, &QPushButton::click);
        a->setEnabled(b->isEnabled());
    };
    if (m_mode != Request::View) {
        add(QStringLiteral("&Insert"), ListCommand::Insert);
        add(QStringLiteral("&Change"), ListCommand::Change);
        add(QStringLiteral("&Delete"), ListCommand::Delete);
    }
    if (m_declaration.viewButton)
        add(QStringLiteral("&View"), ListCommand::View);
    if (m_mode == Request::Select)
        add(QStringLiteral("&Select"), ListCommand::Select);
    menu->addSeparator();
    QMenu* formatsMenu = menu->addMenu(QStringLiteral("List Formats"));
    // Default Format puts every column back at its declared position and width, then saves that as
    // the layout for the current order.
    formatsMenu->addAction(QStringLiteral("&Default Format"), this, [this] {
        QHeaderView* header = m_list->view()->horizontalHeader();
        for (int c = 0; c < m_declaration.columns.size(); ++c) {
            header->moveSection(header->visualIndex(c), c);
            header->resizeSection(c, declaredWidth(c));
        }
        saveColumns();
    });
    return menu;
}

QStringList ListControl::popupEntries() {
    QStringList entries;
    const auto menu = buildPopup();
    for (QAction* a : menu->actions())
        if (!a->isSeparator())
            entries << (a->isEnabled() ? QString() : QStringLiteral("-")) + a->text();
    return entries;
}

// Shown without a nested event loop; the menu deletes itself when it closes.
void ListControl::showPopup(const QPoint& globalPos) {
    // Ownership passes from the unique_ptr to the menu itself, which is parented to this control
    // and deleted on close.
    QMenu* menu = buildPopup().release();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPos);
}

void ListControl::changeOrder(int order) {
    // Out-of-range indexes and the current order are ignored.
    if (order < 0 || order >= m_declaration.orders.size() || order == m_order)
        return;
    // The layout is saved under the old order before m_order changes, and the new order's layout
    // is restored after.
    saveColumns();
    const qint64 current = m_list->currentPosition();
    m_order = order;
    m_model->setKey(m_declaration.orders[order].key);
    restoreColumns();
    // The same record is shown in the new order when there was one highlighted.
    if (current)
        m_list->showAtPosition(current);
    else
        m_list->showFromStart();
}

void ListControl::saveColumns() {
    if (platform::SettingsStore* store = layouts())
        platform::writeColumnLayout(*store, m_declaration.procedure, m_order + 1,
                                    m_list->view()->horizontalHeader()->saveState());
}

void ListControl::restoreColumns() {
    const platform::SettingsStore* store = layouts();
    const QByteArray state =
        store ? platform::readColumnLayout(*store, m_declaration.procedure, m_order + 1)
              : QByteArray();
    if (!state.isEmpty()) {
        m_list->view()->horizontalHeader()->restoreState(state);
        // Layouts saved before the last column followed the view stretch it.
        m_list->view()->horizontalHeader()->setStretchLastSection(false);
    }
    // A layout saved under another date format or font may be too narrow.
    QHeaderView* header = m_list->view()->horizontalHeader();
    for (int c = 0; c < m_declaration.columns.size(); ++c)
        if (header->sectionSize(c) < wholeValueWidth(c))
            header->resizeSection(c, wholeValueWidth(c));
    // The last column is fitted once all other widths are final.
    m_list->fitLastColumn();
}

// A date or time column is never narrower than its longest value, whatever
// its declared width: "13 Dec 2…" tells the user nothing.
int ListControl::wholeValueWidth(int column) const {
    const ListColumn& c = m_declaration.columns[column];
    if (c.format != ColumnFormat::Date && c.format != ColumnFormat::Time)
        return 0;
    const QTableView* view = m_list->view();
    const QFontMetrics metrics = view->fontMetrics();
    const QString widest =
        c.format == ColumnFormat::Date ? widestDateText(view->font()) : widestTimeText(view->font());
    // The cell's text margins, as the view's style draws them, and the indent.
    const int margins =
        2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1) +
        dialogUnitsAcross(c.indentDu, view->font());
    return metrics.horizontalAdvance(widest) + margins + 2;
}

int ListControl::declaredWidth(int column) const {
    // The declared width plus 2 dialog units, unless the whole-value width is larger: widthDu 40
    // gives dialogUnitsAcross(42) for a text column.
    return std::max(dialogUnitsAcross(m_declaration.columns[column].widthDu + 2),
                    wholeValueWidth(column));
}

} // namespace kelvora::ui
