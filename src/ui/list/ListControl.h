#pragma once
// The list control: a table's records in the order of one of its sort
// orders, optionally limited to the records that match a bound variable,
// with its action buttons, their keys, the popup menu, the one-key locator,
// saved column layouts and the forms it opens. A list window is a thin
// shell around one; a form embeds others (the person form's readings).

#include "ui/Procedure.h"
#include "ui/WindowContext.h"
#include "ui/list/BrowseModel.h"

#include <QSize>
#include <QWidget>

#include <memory>
#include <optional>

class QMenu;
class QPushButton;
class QTabBar;

namespace kelvora::ui {

class BrowseList;
class ListControl;

struct SortOrder {
    QString tab;         // tab caption
    storage::Key key;    // Key::storedOrder for the records as stored
    bool locator = true; // a one-key locator on the key's first (text) component
};

// Only the records whose first component of `key` equals the bound value,
// compared as that field stores it (a longer value is cut as the field
// would cut it). A sort order by the same key reads just that range.
struct ListFilter {
    storage::Key key;
    std::function<QString()> value;
};

// What a list does for its user, each through its button: the popup menu's
// entries, the keys on the list and a double-click press the same button.
enum class ListCommand { Select, View, Insert, Change, Delete };

struct ListDeclaration {
    QString procedure; // for the error manager and the saved column layouts
    QString caption;
    QSize sizeDu; // opening size in dialog units (the minimum size too)
    QString helpTopic;
    storage::TableId table;
    QString listStatus; // status text of the list control
    QList<ListColumn> columns;
    QList<SortOrder> orders;
    bool selectButton = false; // shown only while the list is opened to select
    FormProcedure form;        // the update procedure
    std::optional<ListFilter> filter = {};
    // Only the records this takes as well, asked afresh at every refresh
    // (a person's prescriptions, read through a key on something else).
    std::function<std::function<bool(const storage::Record&)>()> accept = {};
    // The sort order a refresh uses; unset keeps the current one.
    std::function<int()> orderOnRefresh = {};
    bool sortTabs = true;   // a tab bar that shows and changes the order
    bool viewButton = true; // embedded lists may have none
    // Controls of the list window's own at the left of Close and Help (a
    // check box that widens what the list shows, a report's button), in
    // their tab order; made once the list exists.
    std::function<QList<QWidget*>(QWidget* parent, ListControl& list)> besideClose = {};
};

class ListControl final : public QWidget {
    Q_OBJECT
public:
    // `host` is the window that holds the list: the forms it opens are modal to it.
    ListControl(WindowContext& context, ListDeclaration declaration, Request mode, QWidget* host,
                QWidget* parent = nullptr);
    ~ListControl() override;

    const ListDeclaration& declaration() const { return m_declaration; }
    BrowseList* list() const { return m_list; }
    BrowseModel* model() const { return m_model; }
    QTabBar* sortTabs() const { return m_tabs; }
    QPushButton* button(ListCommand command) const;
    Request mode() const { return m_mode; }
    int order() const { return m_order; }
    bool formOpen() const { return m_formOpen; }

    // Reads the rows again: the bound value again, the sort order a refresh
    // uses, around the highlighted record (or from the start).
    void refresh();
    void showFromStart();

    // The actions, as their buttons do them.
    void insertRecord();
    void changeRecord();
    void deleteRecord();
    void viewRecord();
    void selectRecord();
    // The popup menu's entries as the user would see them ("-" marks a
    // disabled one).
    QStringList popupEntries();
    // Column layouts are kept per list and sort order between runs.
    void saveColumns();
    // The text of a column in the highlighted row.
    QString highlightedText(int column) const;

signals:
    void highlightChanged();
    // A form this list opened has ended and the list has been read again.
    void formDone(ui::Request request, ui::Response response);
    // Select: the highlighted record is in the record buffer.
    void selected();

private:
    void build();
    void runForm(Request request);
    struct Place {
        QVariantList key;
        qint64 position = 0;
    };
    // `stored`: where the form says its record is (0 when it did not say).
    void afterForm(Request request, Response response, const Place& place, qint64 stored = 0);
    void updateButtons();
    void applyFilter();
    std::unique_ptr<QMenu> buildPopup();
    void showPopup(const QPoint& globalPos);
    void changeOrder(int order);
    void restoreColumns();
    int wholeValueWidth(int column) const; // 0 for a column of any width
    int declaredWidth(int column) const;

    WindowContext& m_context;
    ListDeclaration m_declaration;
    Request m_mode;
    QWidget* m_host;
    BrowseModel* m_model = nullptr;
    BrowseList* m_list = nullptr;
    QTabBar* m_tabs = nullptr;
    std::array<QPushButton*, 5> m_buttons{}; // by ListCommand
    int m_order = 0;
    bool m_formOpen = false;
};

} // namespace kelvora::ui
