#include "FormWindow.h"

#include "ui/AppState.h"
#include "ui/DialogUnits.h"
#include "ui/KeyboardNavigation.h"
#include "ui/StatusTexts.h"
#include "ui/form/PageBuilder.h"
#include "ui/form/TabRows.h"

#include "platform/Help.h"
#include "storage/TableManager.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace kelvora::ui {
namespace {

void showHelp(const QString& topic) {
    if (platform::Help* h = AppState::instance() ? AppState::instance()->help() : nullptr)
        h->showTopic(topic);
}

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

// A declared form: one page of prompts and text entries.
class DeclaredContent final : public FormContent {
public:
    explicit DeclaredContent(FormDeclaration declaration)
        : m_declaration(std::move(declaration)) {}
    void build(FormWindow& form) override {
        PageBuilder page(form, {.caption = m_declaration.tabCaption});
        int row = 0;
        for (const FormField& f : m_declaration.fields)
            page.field({.prompt = f.prompt,
                        .bind = textBinder(f.field, f.maxChars),
                        .at = {.row = row++, .column = 1}});
        page.grid()->setColumnStretch(1, 1);
        page.grid()->setRowStretch(row, 1);
    }

private:
    FormDeclaration m_declaration;
};

} // namespace

void FormWindow::run(WindowContext& context, const FormCall& call,
                     const FormDeclaration& declaration, QWidget* caller, FormDone done) {
    const FormSetup setup{.procedure = declaration.procedure,
                          .caption = declaration.caption,
                          .sizeDu = declaration.sizeDu,
                          .helpTopic = declaration.helpTopic,
                          .table = declaration.table};
    run(context, call, setup, std::make_unique<DeclaredContent>(declaration), caller,
        std::move(done));
}

void FormWindow::run(WindowContext& context, const FormCall& call, const FormSetup& setup,
                     std::unique_ptr<FormContent> content, QWidget* caller, FormDone done) {
    ProcedureName procedure(context.errorStatus(), setup.procedure);
    Request request = call.request;
    storage::RelationManager& relation = context.relation(setup.table);
    auto end = [&](Response response) {
        procedure.restore();
        if (done)
            done(response);
    };
    if (!relation.open())
        return end(Response::Cancelled);

    if (request == Request::Delete) {
        // Asked before any window would open; the form never shows. The
        // record to delete is the one read now, whatever is read meanwhile.
        const storage::RowSnapshot read = context.table(setup.table).snapshot();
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
    if (request == Request::Insert) {
        context.table(setup.table).prime();
        content->prime(context.buffer(setup.table));
        if (call.primer)
            call.primer(context.buffer(setup.table));
    } else if (request != Request::Change) {
        request = Request::View; // nothing else can be asked of a form: show, never write
    }

    auto* window = new FormWindow(context, setup, std::move(content), request, caller,
                                  std::move(done), std::move(procedure));
    window->m_stored = call.stored;
    WindowHost::showCentred(window, caller);
    window->focusFirst();
    window->m_content->opened(*window);
}

FormWindow::FormWindow(WindowContext& context, const FormSetup& setup,
                       std::unique_ptr<FormContent> content, Request request, QWidget* caller,
                       FormDone done, ProcedureName procedure)
    : m_context(context)
    , m_setup(setup)
    , m_content(std::move(content))
    , m_request(request)
    , m_caller(caller)
    , m_done(std::move(done))
    , m_procedure(std::move(procedure))
    // A new record is not stored yet; any other is the one just read.
    , m_read(request == Request::Insert ? storage::RowSnapshot{0, context.buffer(setup.table)}
                                        : context.table(setup.table).snapshot())
    , m_record(m_read.record) {
    if (m_caller)
        m_callerFrame = WindowHost::holdCaller(this, m_caller);
    build();
}

QWidget* FormWindow::bind(const FieldBinding& binding) {
    m_bindings.append(binding);
    return binding.control;
}

void FormWindow::build() {
    setObjectName(m_setup.procedure);
    setWindowTitle(captionFor(m_request));
    setFont(dialogFont());

    m_sheet = new Sheet(this);
    m_sheet->setObjectName(QStringLiteral("sheetTabWidget"));
    m_sheet->setAccessibleName(QStringLiteral("Pages"));
    m_content->build(*this);

    m_ok = makeButton(this, QStringLiteral("&OK"),
                      QStringLiteral("Accept data and close the window"), "okButton");
    m_cancel = makeButton(this, QStringLiteral("&Cancel"), QStringLiteral("Cancel operation"),
                          "cancelButton");
    m_help =
        makeButton(this, QStringLiteral("&Help"), QStringLiteral("See Help Window"), "helpButton");
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &FormWindow::pressOk);
    connect(m_cancel, &QPushButton::clicked, this, &FormWindow::pressCancel);
    connect(m_help, &QPushButton::clicked, this, [this] { showHelp(m_setup.helpTopic); });

    auto* buttons = new QHBoxLayout;
    QWidget* left = m_content->leftOfButtons(*this);
    if (left)
        buttons->addWidget(left);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_help);
    if (QWidget* right = m_content->rightOfButtons(*this))
        buttons->addWidget(right);
    auto* layout = new QVBoxLayout(this);
    const int margin = dialogUnitsAcross(4);
    layout->setContentsMargins(margin, dialogUnitsDown(4), margin, dialogUnitsDown(4));
    const QSize size = dialogUnitsToPixels(m_setup.sizeDu.width(), m_setup.sizeDu.height());
    // One untitled page is the whole form: a bar with one empty tab would
    // only take room.
    if (m_sheet->count() == 1 && m_sheet->tabText(0).isEmpty())
        m_sheet->foldBar();
    if (TabRows* rows = TabRows::split(m_sheet, size.width() - 2 * margin, this)) {
        auto* sheet = new QVBoxLayout;
        sheet->setSpacing(0);
        sheet->addWidget(rows);
        sheet->addWidget(m_sheet, 1);
        layout->addLayout(sheet, 1);
    } else {
        layout->addWidget(m_sheet, 1);
    }
    layout->addLayout(buttons);

    redisplay();
    for (const FieldBinding& b : m_bindings) {
        if (m_request == Request::View && b.lockForView)
            b.lockForView();
        if (b.history)
            for (QWidget* c : b.historyControls)
                c->installEventFilter(this); // Ctrl+H
    }
    // A control that takes the focus (Tab, a tab pair, a refused field)
    // shows its page.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && isAncestorOf(now)) {
            m_focused = now;
            showPageOf(now);
        }
    });

    // The declared size, unless the controls cannot live in it (measured
    // as they will be drawn).
    ensurePolished();
    for (QWidget* child : findChildren<QWidget*>())
        child->ensurePolished();
    layout->invalidate();
    resize(size.expandedTo(layout->minimumSize()));
    setMinimumSize(this->size());
    // The only page of a form has no caption of its own: a screen reader
    // names its tab after the form.
    if (m_sheet->count() == 1 && m_sheet->tabText(0).isEmpty()) {
        m_sheet->tabBar()->setAccessibleTabName(0, m_setup.caption);
        m_sheet->widget(0)->setAccessibleName(m_setup.caption);
    }
    installStatusTexts(this);
    KeyboardNavigation* nav = KeyboardNavigation::install(this);
    nav->setHelp([this] { showHelp(helpTopicShown()); });
    joinPages(left);
}

void FormWindow::setPageHelpTopic(QWidget* page, const QString& topic) {
    m_pageTopics.insert(page, topic);
}

QString FormWindow::helpTopicShown() const {
    return m_pageTopics.value(m_sheet->currentWidget(), m_setup.helpTopic);
}

void FormWindow::addPageEnds(QWidget* first, QWidget* last) {
    m_pageEnds.append(qMakePair(first, last));
}

// Tab leads from each page to the next; from the last page on to the buttons
// below the sheet and round to the first page. A form of one page keeps the
// window's own order.
void FormWindow::joinPages(QWidget* leftOfButtons) {
    KeyboardNavigation* nav = KeyboardNavigation::of(this);
    if (!nav || m_pageEnds.size() < 2)
        return;
    for (qsizetype i = 1; i < m_pageEnds.size(); ++i)
        nav->addTabPair(m_pageEnds[i - 1].second, m_pageEnds[i].first);
    QList<QWidget*> firsts;
    for (const auto& ends : m_pageEnds)
        firsts << ends.first;
    nav->addPages(m_sheet, firsts);
    QList<QWidget*> buttons;
    // What stands left of OK: one control, or a row of them.
    if (leftOfButtons && leftOfButtons->focusPolicy() & Qt::TabFocus)
        buttons << leftOfButtons;
    else if (leftOfButtons) // a row of buttons, in the order they were made
        for (QWidget* w : leftOfButtons->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w->focusPolicy() & Qt::TabFocus)
                buttons << w;
    buttons << m_ok << m_cancel << m_help;
    nav->addTabPair(m_pageEnds.last().second, buttons.first());
    for (qsizetype i = 1; i < buttons.size(); ++i)
        setTabOrder(buttons[i - 1], buttons[i]);
    nav->addTabPair(m_help, m_pageEnds.first().first);
}

void FormWindow::showPageOf(QWidget* control) {
    for (int i = 0; i < m_sheet->count(); ++i)
        if (m_sheet->widget(i)->isAncestorOf(control)) {
            if (m_sheet->currentIndex() != i)
                m_sheet->setCurrentIndex(i);
            return;
        }
}

void FormWindow::redisplay() {
    for (const FieldBinding& b : m_bindings)
        b.load(m_record);
}

void FormWindow::copyToBuffer() {
    m_record = entered();
}

storage::Record FormWindow::entered() const {
    storage::Record r = m_record;
    for (const FieldBinding& b : m_bindings)
        b.store(r);
    return r;
}

void FormWindow::callForm(const FormProcedure& procedure, const FormCall& call, FormDone done) {
    if (m_request == Request::View || m_childOpen || !procedure) {
        if (done)
            done(Response::Cancelled);
        return;
    }
    m_childOpen = true;
    QPointer<FormWindow> self(this);
    // The control the user was in (a drop-down that asked to add what was
    // typed is left as the nested form opens) takes the focus back.
    QPointer<QWidget> back = m_focused;
    procedure(m_context, call, this, [self, back, done = std::move(done)](Response response) {
        if (self) {
            self->m_childOpen = false;
            WindowHost::activate(self);
            if (back) {
                self->showPageOf(back);
                back->setFocus(Qt::OtherFocusReason);
            }
        }
        if (done)
            done(response);
    });
}

void FormWindow::focusFirst() {
    WindowHost::activate(this);
    m_sheet->setCurrentIndex(0);
    for (const FieldBinding& b : m_bindings)
        if (m_sheet->widget(0)->isAncestorOf(b.control) &&
            b.control->focusPolicy() & Qt::TabFocus) {
            b.control->setFocus(Qt::OtherFocusReason);
            return;
        }
    if (!m_bindings.isEmpty())
        m_bindings.first().control->setFocus(Qt::OtherFocusReason);
}

void FormWindow::focusField(int fieldIndex) {
    WindowHost::activate(this);
    for (const FieldBinding& b : m_bindings)
        if (!b.memo && b.field.index == fieldIndex) {
            showPageOf(b.control);
            b.control->setFocus(Qt::OtherFocusReason);
            return;
        }
    focusFirst();
}

void FormWindow::pressOk() {
    if (m_request == Request::View)
        return finish(Response::Cancelled); // closes, writes nothing
    // Text an entry cannot read is never stored as if the old value were meant.
    for (const FieldBinding& b : m_bindings)
        if (b.accept && !b.accept(true))
            return;
    m_record = entered();
    m_context.historyCopy(m_setup.table) = m_record; // before it is checked and written
    if (!m_content->beforeWrite(*this, m_record))
        return;
    // Where the record ended on is stored, known now: any read on the
    // context after this (the caller's own list included) moves the table.
    auto completed = [this](qint64 position) {
        if (m_stored && position)
            m_stored(position);
        finish(Response::Completed);
    };
    if (m_request == Request::Change && m_record == m_read.record)
        return completed(m_read.position); // nothing altered: nothing written
    // What is written is the form's record, over the record it read.
    storage::Record& buffer = m_context.buffer(m_setup.table);

    storage::RelationManager& relation = m_context.relation(m_setup.table);
    storage::TableManager& table = m_context.table(m_setup.table);
    auto plain = [&] {
        buffer = m_record;
        return m_request == Request::Insert ? relation.insert() : relation.update(m_read);
    };
    for (;;) {
        const storage::WriteResult result = m_content->write(*this, plain);
        switch (result) {
        case storage::WriteResult::Done:
            return completed(m_request == Request::Insert ? table.position() : m_read.position);
        case storage::WriteResult::CheckFailed:
            return focusField(table.validateRecord(false));
        case storage::WriteResult::Conflict:
            m_context.show(storage::msg::ChangedByAnotherStation);
            if (!table.fetchPosition(m_read.position)) {
                storage::MessageValues v;
                v.file = QString::fromUtf8(table.def().label.data(),
                                           qsizetype(table.def().label.size()));
                v.errorText = QStringLiteral("the record is no longer there");
                m_context.show(storage::msg::ChangedOrDeletedByAnotherStation, v);
                return finish(Response::Cancelled); // what was typed is in the history copy
            }
            m_read = table.snapshot();
            m_record = m_read.record;
            redisplay();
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
    // Text an entry cannot read is not in the record, but it was typed.
    const bool unreadable =
        std::any_of(m_bindings.begin(), m_bindings.end(),
                    [](const FieldBinding& b) { return b.accept && !b.accept(false); });
    if (m_request == Request::View || (entered() == m_read.record && !unreadable) ||
        m_context.show(storage::msg::ChangesWillBeLost) == Answer::Yes)
        return true;
    focusFirst();
    return false;
}

void FormWindow::pressCancel() {
    const bool agreed = confirmCancel();
    m_content->cancelHandled(*this);
    if (agreed)
        finish(Response::Cancelled);
}

void FormWindow::finish(Response response, bool closeWindow) {
    if (m_finished)
        return;
    m_finished = true;
    m_context.relation(m_setup.table).close();
    m_procedure.restore();
    if (m_callerFrame)
        m_callerFrame->setEnabled(true);
    m_content->finished(*this, response);
    FormDone done = std::move(m_done);
    if (closeWindow)
        close();
    if (done)
        done(response);
}

// The close box (or the frame closing): like Cancel. The window is already
// closing here, so it is not closed a second time.
void FormWindow::closeEvent(QCloseEvent* event) {
    if (!m_finished && (m_childOpen || !confirmCancel())) {
        event->ignore();
        return;
    }
    if (!m_finished)
        m_content->cancelHandled(*this);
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
    const storage::Record& history = m_context.historyCopy(m_setup.table);
    for (const FieldBinding& b : m_bindings)
        if (b.history && b.historyControls.contains(control))
            b.load(history);
}

bool FormWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && m_request != Request::View) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_H &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier) {
            recallHistory(static_cast<QWidget*>(watched));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kelvora::ui
