#pragma once
// A list window: a ListControl with its sort tabs and action buttons, plus
// Close and Help. A concrete list is a ListDeclaration; ListControl does
// the rest.

#include "ui/list/ListControl.h"

namespace kelvora::ui {

class ListWindow final : public QWidget {
    Q_OBJECT
public:
    // The procedure: opens the table and the window in `mode` (select, view
    // or none). nullptr when the table cannot be opened (the message has been
    // shown). `closed` gets the list's answer.
    static ListWindow* open(WindowContext& context, ListDeclaration declaration,
                            Request mode = Request::None, FormDone closed = {});
    ~ListWindow() override;

    ListControl* control() const { return m_control; }
    BrowseList* list() const { return m_control->list(); }
    QPushButton* button(ListCommand command) const { return m_control->button(command); }
    QPushButton* closeButton() const { return m_close; }
    QPushButton* helpButton() const { return m_help; }
    Request mode() const { return m_control->mode(); }

    void insertRecord() { m_control->insertRecord(); }
    void changeRecord() { m_control->changeRecord(); }
    void deleteRecord() { m_control->deleteRecord(); }
    void viewRecord() { m_control->viewRecord(); }
    void selectRecord() { m_control->selectRecord(); }
    QStringList popupEntries() { return m_control->popupEntries(); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    ListWindow(WindowContext& context, ListDeclaration declaration, Request mode, FormDone closed,
               ProcedureName procedure);

    WindowContext& m_context;
    storage::TableId m_table;
    ListControl* m_control = nullptr;
    QPushButton* m_close = nullptr;
    QPushButton* m_help = nullptr;
    FormDone m_closed;
    Response m_answer;
    ProcedureName m_procedure;
};

} // namespace kelvora::ui
