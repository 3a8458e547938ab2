#include "FormWindow.h"

#include "ui/AppState.h"
#include "ui/DialogUnits.h"
#include "ui/KeyboardNavigation.h"
#include "ui/StatusTexts.h"

#include "platform/Help.h"
#include "storage/TableManager.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QValidator>
#include <QVBoxLayout>

namespace kelvora::ui {
namespace {

// Refuses input whose UTF-8 form would not fit the field's bytes.
class ByteLimitValidator final : public QValidator {
public:
    ByteLimitValidator(int maxBytes, QObject* parent)
        : QValidator(parent)
        , m_maxBytes(maxBytes) {}
    State validate(QString& input, int&) const override {
        return input.toUtf8().size() <= m_maxBytes ? Acceptable : Invalid;
    }

private:
    int m_maxBytes;
};

QString captionFor(Request request) {
    switch (request) {
    case Request::Insert:
        return QStringLiteral("Record Will Be Added");
    case Request::Change:
        return QStringLiteral("Record Will Be Changed");
    default:
        return QStringLiteral("View Record");
    }
}


} // namespace

FieldBinding bindLineEdit(storage::Field field, int maxChars, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    QString name = QString::fromUtf8(field.label().data(), qsizetype(field.label().size()));
    name = name.mid(name.indexOf(QLatin1Char(':')) + 1);
    name[0] = name[0].toLower();
    edit->setObjectName(name + QStringLiteral("Edit"));
    edit->setMaxLength(maxChars);
    edit->setValidator(new ByteLimitValidator(field.def().width, edit));
    // Accented letters take more bytes than plain ones, so a full entry may
    // hold fewer characters than its prompt promises: say why a key did nothing.
    QObject::connect(edit, &QLineEdit::inputRejected, edit, [edit] {
        if (edit->text().size() < edit->maxLength())
            showStatusNote(edit, QStringLiteral("No room for that character: this entry is full."));
    });
    FieldBinding b;
    b.field = field;
    b.control = edit;
    b.load = [edit, field](const storage::Record& r) { edit->setText(r.text(field)); };
    b.store = [edit, field](storage::Record& r) { r.setText(field, edit->text()); };
    b.setReadOnly = [edit](bool on) { edit->setReadOnly(on); };
    return b;
}

void FormWindow::run(ThreadContext& context, const FormDeclaration& declaration, QWidget* caller, FormDone done) {
    ProcedureName procedure(context.errorStatus(), declaration.procedure);
    Request request = context.takeRequest();
    storage::RelationManager& relation = context.relation(declaration.table);
    auto end = [&](Response response) {
        procedure.restore();
        context.response = response;
        if (done)
            done(response);
    };
    if (!relation.open())
        return end(Response::Cancelled);

    if (request == Request::Delete) {
        // Asked before any window would open; the form never shows. The
        // record to delete is the one read now, whatever is read meanwhile.
        const storage::RowSnapshot read = context.table(declaration.table).snapshot();
        Response response = Response::Cancelled;
        if (context.show(storage::msg::ConfirmDelete) == Answer::Yes) {
            for (;;) {
                const storage::WriteResult result = relation.remove(read);
                if (result == storage::WriteResult::Done) {
                    response = Response::Completed;
                    break;
                }
                if (result == storage::WriteResult::Conflict) {
                    // changed meanwhile: the user has not seen what would go
                    context.show(storage::msg::ChangedByAnotherStation);
                    break;
                }
                if (context.show(storage::msg::RecordDeleteError) != Answer::Yes)
                    break; // No and Cancel give up
            }
        }
        relation.close();
        return end(response);
    }
    if (request == Request::Insert)
        context.table(declaration.table).prime();
    else if (request != Request::Change)
        request = Request::View; // nothing else can be asked of a form: show, never write

    auto* window = new FormWindow(context, declaration, request, caller, std::move(done),
                                  std::move(procedure));
    WindowHost::showCentred(window, caller);
    window->focusFirst();
}

FormWindow::FormWindow(ThreadContext& context, const FormDeclaration& declaration, Request request,
                       QWidget* caller, FormDone done, ProcedureName procedure)
    : m_context(context)
    , m_declaration(declaration)
    , m_request(request)
    , m_caller(caller)
    , m_done(std::move(done))
    , m_procedure(std::move(procedure))
    , m_read(context.table(declaration.table).snapshot()) {
    if (m_caller)
        m_callerFrame = WindowHost::holdCaller(this, m_caller);
    build();
}

void FormWindow::build() {
    setObjectName(m_declaration.procedure);
    setWindowTitle(captionFor(m_request));
    setFont(dialogFont());

    auto* sheet = new QTabWidget(this);
    sheet->setObjectName(QStringLiteral("sheetTabWidget"));
    auto* page = new QWidget(sheet);
    auto* form = new QFormLayout(page);
    form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setContentsMargins(dialogUnitsAcross(6), dialogUnitsDown(6), dialogUnitsAcross(6), dialogUnitsDown(6));
    for (const FormField& f : m_declaration.fields) {
        FieldBinding b = bindLineEdit(f.field, f.maxChars, page);
        auto* label = new QLabel(f.prompt, page);
        label->setBuddy(b.control);
        b.control->setAccessibleName(QString(f.prompt).remove(QLatin1Char(':')));
        form->addRow(label, b.control);
        m_bindings.append(b);
    }
    sheet->addTab(page, m_declaration.tabCaption);

    m_ok = makeButton(this, QStringLiteral("&OK"), QStringLiteral("Accept data and close the window"), "okButton");
    m_cancel = makeButton(this, QStringLiteral("&Cancel"), QStringLiteral("Cancel operation"), "cancelButton");
    QPushButton* help = makeButton(this, QStringLiteral("&Help"), QStringLiteral("See Help Window"), "helpButton");
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &FormWindow::pressOk);
    connect(m_cancel, &QPushButton::clicked, this, &FormWindow::pressCancel);
    connect(help, &QPushButton::clicked, this, [this] {
        if (platform::Help* h = AppState::instance() ? AppState::instance()->help() : nullptr)
            h->showTopic(m_declaration.helpTopic);
    });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    buttons->addWidget(help);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(dialogUnitsAcross(4), dialogUnitsDown(4), dialogUnitsAcross(4), dialogUnitsDown(4));
    layout->addWidget(sheet, 1);
    layout->addLayout(buttons);

    loadControls();
    for (const FieldBinding& b : m_bindings) {
        b.setReadOnly(m_request == Request::View);
        b.control->installEventFilter(this); // Ctrl+H
    }

    const QSize size = dialogUnitsToPixels(m_declaration.sizeDu.width(), m_declaration.sizeDu.height());
    resize(size.expandedTo(layout->sizeHint()));
    setMinimumSize(this->size());
    installStatusTexts(this);
    KeyboardNavigation::install(this);
}

void FormWindow::loadControls() {
    for (const FieldBinding& b : m_bindings)
        b.load(m_read.record);
}

storage::Record FormWindow::entered() const {
    storage::Record r = m_read.record;
    for (const FieldBinding& b : m_bindings)
        b.store(r);
    return r;
}

void FormWindow::focusFirst() {
    WindowHost::activate(this);
    if (!m_bindings.isEmpty())
        m_bindings.first().control->setFocus(Qt::OtherFocusReason);
}

void FormWindow::focusField(int fieldIndex) {
    WindowHost::activate(this);
    for (const FieldBinding& b : m_bindings)
        if (b.field.index == fieldIndex) {
            b.control->setFocus(Qt::OtherFocusReason);
            return;
        }
    focusFirst();
}

void FormWindow::pressOk() {
    if (m_request == Request::View)
        return finish(Response::Cancelled); // closes, writes nothing
    storage::Record& buffer = m_context.buffer(m_declaration.table);
    buffer = entered();
    m_context.historyCopy(m_declaration.table) = buffer; // before it is checked and written
    if (m_request == Request::Change && buffer == m_read.record)
        return finish(Response::Completed); // nothing altered: nothing written

    storage::RelationManager& relation = m_context.relation(m_declaration.table);
    storage::TableManager& table = m_context.table(m_declaration.table);
    for (;;) {
        const storage::WriteResult result = m_request == Request::Insert ? relation.insert() : relation.update(m_read);
        switch (result) {
        case storage::WriteResult::Done:
            return finish(Response::Completed);
        case storage::WriteResult::CheckFailed:
            return focusField(table.validateRecord(false));
        case storage::WriteResult::Conflict:
            m_context.show(storage::msg::ChangedByAnotherStation);
            if (!table.fetchPosition(m_read.position)) {
                storage::MessageValues v;
                v.file = QString::fromUtf8(table.def().label.data(), qsizetype(table.def().label.size()));
                v.errorText = QStringLiteral("the record is no longer there");
                m_context.show(storage::msg::ChangedOrDeletedByAnotherStation, v);
                return finish(Response::Cancelled); // what was typed is in the history copy
            }
            m_read = table.snapshot();
            loadControls();
            return focusFirst();
        case storage::WriteResult::Failed:
            if (m_request == Request::Insert)
                return focusFirst();
            switch (m_context.show(storage::msg::RecordUpdateError)) {
            case Answer::Yes:
                continue;
            case Answer::No:
                return finish(Response::Cancelled);
            default:
                return focusFirst();
            }
        }
    }
}

// True when nothing would be lost, or the user agrees to lose it.
bool FormWindow::confirmCancel() {
    if (m_request == Request::View || entered() == m_read.record ||
        m_context.show(storage::msg::ChangesWillBeLost) == Answer::Yes)
        return true;
    focusFirst();
    return false;
}

void FormWindow::pressCancel() {
    if (confirmCancel())
        finish(Response::Cancelled);
}

void FormWindow::finish(Response response, bool closeWindow) {
    if (m_finished)
        return;
    m_finished = true;
    m_context.relation(m_declaration.table).close();
    m_procedure.restore();
    m_context.response = response;
    if (m_callerFrame)
        m_callerFrame->setEnabled(true);
    FormDone done = std::move(m_done);
    if (closeWindow)
        close();
    if (done)
        done(response);
}

// The close box (or the frame closing): like Cancel. The window is already
// closing here, so it is not closed a second time.
void FormWindow::closeEvent(QCloseEvent* event) {
    if (!m_finished && !confirmCancel()) {
        event->ignore();
        return;
    }
    finish(Response::Cancelled, false);
    event->accept();
}

// Escape is Cancel, as in every dialog the user knows.
void FormWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        pressCancel();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FormWindow::recallHistory(QWidget* control) {
    const storage::Record& history = m_context.historyCopy(m_declaration.table);
    for (const FieldBinding& b : m_bindings)
        if (b.control == control)
            b.load(history);
}

bool FormWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && m_request != Request::View) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_H && (key->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier) {
            recallHistory(static_cast<QWidget*>(watched));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kelvora::ui
