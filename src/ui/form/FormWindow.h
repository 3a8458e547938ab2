#pragma once
// A form: one record of a table on a sheet of prompts and entries, opened by
// a list (or another form) for insert, change, delete or view. It runs on
// its caller's context, keeps the caller disabled while it is open, and
// hands its answer back through a callback when it closes. A simple form is
// a FormDeclaration; richer forms build their own sheet and bind their controls.

#include "ui/Procedure.h"
#include "ui/ThreadContext.h"

#include "storage/TableManager.h"

#include <QPointer>
#include <QSize>
#include <QWidget>

#include <functional>

class QPushButton;
class QTabWidget;

namespace kelvora::ui {

struct FormField {
    storage::Field field;
    QString prompt;
    int maxChars; // the entry takes no more (and never more bytes than the field holds)
};

struct FormDeclaration {
    QString procedure;
    QString caption;
    QSize sizeDu;
    QString helpTopic;
    storage::TableId table;
    QString tabCaption;
    QList<FormField> fields; // every one is a history field
};

// A control bound to a field: how its value goes into and out of the record.
struct FieldBinding {
    storage::Field field;
    QWidget* control;
    std::function<void(const storage::Record&)> load;
    std::function<void(storage::Record&)> store;
    std::function<void(bool)> setReadOnly;
};

// A line entry for a text field: at most maxChars characters and never more
// UTF-8 bytes than the field's width.
FieldBinding bindLineEdit(storage::Field field, int maxChars, QWidget* parent);

class FormWindow final : public QWidget {
    Q_OBJECT
public:
    // Runs a simple form described by a declaration.
    static void run(ThreadContext& context, const FormDeclaration& declaration, QWidget* caller, FormDone done);

    Request request() const { return m_request; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }
    const QList<FieldBinding>& bindings() const { return m_bindings; }

    void pressOk();
    // Cancel or the close box: asks before losing changes.
    void pressCancel();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FormWindow(ThreadContext& context, const FormDeclaration& declaration, Request request,
               QWidget* caller, FormDone done, ProcedureName procedure);
    void build();
    void loadControls();
    storage::Record entered() const;
    void focusFirst();
    void focusField(int fieldIndex);
    bool confirmCancel();
    void finish(Response response, bool closeWindow = true);
    void recallHistory(QWidget* control);

    ThreadContext& m_context;
    FormDeclaration m_declaration;
    Request m_request;
    QWidget* m_caller;
    QPointer<QWidget> m_callerFrame; // the caller may go first when the program closes
    FormDone m_done;
    ProcedureName m_procedure;
    // The record as the form opened (or last re-read) it, and where it is
    // stored: the form's own, so that its caller reading other records on
    // the same context (a list refilling) never changes what OK writes.
    storage::RowSnapshot m_read;
    QList<FieldBinding> m_bindings;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    bool m_finished = false;
};

} // namespace kelvora::ui
