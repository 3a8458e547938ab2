#pragma once
// A list window: a table's records in the order of one of its keys, sort
// tabs, a one-key locator, the action buttons and their keys, the popup
// menu, and the forms it opens. A concrete list is a ListDeclaration; this class
// does the rest.

#include "ui/Procedure.h"
#include "ui/ThreadContext.h"
#include "ui/list/BrowseModel.h"

#include <QSize>
#include <QWidget>

#include <memory>

class QMenu;
class QPushButton;
class QTabBar;

namespace kelvora::ui {

class BrowseList;

struct SortOrder {
    QString tab;     // tab caption
    storage::Key key;
    bool locator = true; // a one-key locator on the key's first (text) component
};

struct ListDeclaration {
    QString procedure;     // for the error manager and the saved column layouts
    QString caption;
    QSize sizeDu;          // opening size in dialog units (the minimum size too)
    QString helpTopic;
    storage::TableId table;
    QString listStatus;    // status text of the list control
    QList<ListColumn> columns;
    QList<SortOrder> orders;
    bool selectButton = false; // shown only while the list is opened to select
    FormProcedure form;        // the update procedure
};

class ListWindow final : public QWidget {
    Q_OBJECT
public:
    // The procedure: takes the context's request (select, view or none),
    // opens the table and the window. nullptr when the table cannot be
    // opened (the message has been shown). `closed` gets the list's answer.
    static ListWindow* open(ThreadContext& context, ListDeclaration declaration, FormDone closed = {});
    ~ListWindow() override;

    BrowseList* list() const { return m_list; }
    QPushButton* button(const char* objectName) const;
    Request mode() const { return m_mode; }

    // The actions, as their buttons do them.
    void insertRecord();
    void changeRecord();
    void deleteRecord();
    void viewRecord();
    void selectRecord();
    // The popup menu's entries as the user would see them ("-" marks a
    // disabled one).
    QStringList popupEntries();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    ListWindow(ThreadContext& context, ListDeclaration declaration, Request mode, FormDone closed,
               ProcedureName procedure);
    void build();
    void runForm(Request request);
    struct Place {
        QVariantList key;
        qint64 position = 0;
    };
    void afterForm(Request request, Response response, const Place& place);
    void updateButtons();
    std::unique_ptr<QMenu> buildPopup();
    void showPopup(const QPoint& globalPos);
    void changeOrder(int tab);
    void saveColumns();
    void restoreColumns();

    ThreadContext& m_context;
    ListDeclaration m_declaration;
    Request m_mode;
    FormDone m_closed;
    Response m_answer;
    BrowseModel* m_model = nullptr;
    BrowseList* m_list = nullptr;
    QTabBar* m_tabs = nullptr;
    int m_order = 0;
    bool m_formOpen = false;
    ProcedureName m_procedure;
};

} // namespace kelvora::ui
