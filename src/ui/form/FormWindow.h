#pragma once
// A form: one record of a table on a sheet of pages of bound controls,
// opened by a list (or another form) for insert, change, delete or view. It
// runs on its caller's context, keeps the caller disabled while it is open,
// and hands its answer back through a callback when it closes. A simple
// form is a FormDeclaration; a richer one is a FormContent that builds its
// pages from the bindings of Bindings.h and adds its own rules.

#include "ui/Procedure.h"
#include "ui/WindowContext.h"
#include "ui/form/Bindings.h"
#include "ui/form/TabRows.h"

#include "storage/TableManager.h"

#include <QHash>
#include <QPointer>
#include <QSize>
#include <QWidget>

#include <functional>
#include <memory>

class QHBoxLayout;
class QPushButton;
class QTabWidget;

namespace kelvora::ui {

class FormWindow;

// The window's frame: procedure name, caption, opening size, help topic and
// the table it updates.
struct FormSetup {
    QString procedure;
    QString caption;
    QSize sizeDu;
    QString helpTopic;
    storage::TableId table;
};

struct FormField {
    storage::Field field;
    QString prompt;
    int maxChars; // the entry takes no more (and never more bytes than the field holds)
};

// A form of one page of text entries.
struct FormDeclaration {
    QString procedure;
    QString caption;
    QSize sizeDu;
    QString helpTopic;
    storage::TableId table;
    QString tabCaption;
    QList<FormField> fields; // every one is a history field
};

// What a particular form adds to the machinery. Every hook has a default
// that does nothing.
class FormContent {
public:
    virtual ~FormContent() = default;
    // Adds the pages to form.sheet() and binds their controls with form.bind().
    virtual void build(FormWindow& form) = 0;
    // What stands below the sheet left of OK, and right of Help.
    virtual QWidget* leftOfButtons(FormWindow&) { return nullptr; }
    virtual QWidget* rightOfButtons(FormWindow&) { return nullptr; }
    // A new record, after the table's defaults.
    virtual void prime(storage::Record&) {}
    // The window is open and shows the record.
    virtual void opened(FormWindow&) {}
    // OK, after the values went into the buffer (and the history copy), before
    // they are checked and written. False keeps the form open, writing nothing.
    virtual bool beforeWrite(FormWindow&, storage::Record&) { return true; }
    // Writes the buffer; `plain` is the insert or update itself.
    virtual storage::WriteResult write(FormWindow&,
                                       const std::function<storage::WriteResult()>& plain) {
        return plain();
    }
    // Cancel was pressed and its question (if any) answered.
    virtual void cancelHandled(FormWindow&) {}
    // The form has ended with this answer.
    virtual void finished(FormWindow&, Response) {}
};

class FormWindow final : public QWidget {
    Q_OBJECT
public:
    // Runs a simple form described by a declaration.
    static void run(WindowContext& context, const FormCall& call,
                    const FormDeclaration& declaration, QWidget* caller, FormDone done);
    // Runs a form with content of its own.
    static void run(WindowContext& context, const FormCall& call, const FormSetup& setup,
                    std::unique_ptr<FormContent> content, QWidget* caller, FormDone done);

    WindowContext& context() const { return m_context; }
    Request request() const { return m_request; }
    const FormSetup& setup() const { return m_setup; }
    QTabWidget* sheet() const { return m_sheet; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* helpButton() const { return m_help; }
    const QList<FieldBinding>& bindings() const { return m_bindings; }
    // The form's own copy of the record: what its controls show, what its
    // buttons change and what OK writes.
    storage::Record& record() { return m_record; }
    // The record as the form read it, and where it is stored (0 for a new one).
    const storage::RowSnapshot& read() const { return m_read; }

    // Registers a bound control; returns it.
    QWidget* bind(const FieldBinding& binding);
    // A page's first and last controls in its tab order, page by page: Tab
    // leads from one page to the next and from the last to the buttons.
    void addPageEnds(QWidget* first, QWidget* last);
    // The help topic of a page, where the help has one; F1 on that page
    // opens it instead of the form's.
    void setPageHelpTopic(QWidget* page, const QString& topic);
    // What F1 opens now.
    QString helpTopicShown() const;
    // The window's values into the form's record (before a button's own
    // action), and the record shown again (after it).
    void copyToBuffer();
    void redisplay();
    // Runs another form on this context, modal to this window. In view
    // mode the call is refused and answered cancelled.
    void callForm(const FormProcedure& procedure, const FormCall& call, FormDone done);

    void pressOk();
    // Cancel or the close box: asks before losing changes.
    void pressCancel();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FormWindow(WindowContext& context, const FormSetup& setup, std::unique_ptr<FormContent> content,
               Request request, QWidget* caller, FormDone done, ProcedureName procedure);
    void build();
    storage::Record entered() const;
    void focusFirst();
    void focusField(int fieldIndex);
    void showPageOf(QWidget* control);
    bool confirmCancel();
    void finish(Response response, bool closeWindow = true);
    void recallHistory(QWidget* control);
    void joinPages(QWidget* leftOfButtons);

    WindowContext& m_context;
    FormSetup m_setup;
    std::unique_ptr<FormContent> m_content;
    Request m_request;
    QWidget* m_caller;
    QPointer<QWidget> m_callerFrame; // the caller may go first when the program closes
    FormDone m_done;
    std::function<void(qint64)> m_stored; // the caller's FormCall::stored
    ProcedureName m_procedure;
    // The record as the form opened (or last re-read) it, and where it is
    // stored: the form's own, so that its caller reading other records on
    // the same context (a list refilling) never changes what OK writes.
    storage::RowSnapshot m_read;
    storage::Record m_record;
    QList<FieldBinding> m_bindings;
    QList<QPair<QWidget*, QWidget*>> m_pageEnds;
    QHash<const QWidget*, QString> m_pageTopics;
    Sheet* m_sheet = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_help = nullptr;
    bool m_finished = false;
    bool m_childOpen = false;
    QPointer<QWidget> m_focused; // the control inside that last took the focus
};

} // namespace kelvora::ui
