/*
 * Turns a message number and its values into the box shown to the user, returns the user's answer
 * and ends the program on fatal messages. composeMessage looks up the template, turns bars into
 * line breaks, fills the percent placeholders and picks the buttons and their default. show first
 * records the number and values in the context's status, then presents through the current
 * presenter. A fatal message calls the fatal handler, which by default calls endProgram: the
 * registered end steps run newest first, then the ending, std::_Exit by default. ProcedureName
 * sets a status's procedure for one scope and puts the previous one back.
 */
#include "ui/ErrorManager.h"

#include "ui/MessageBoxPresenter.h"


#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <utility>

namespace kelvora::ui {
namespace {

// The two leading spaces separate it from the message text it is appended to.
const QString FatalSuffix = QStringLiteral("  Press OK to end this application");

enum class Placeholder {
    FileErrorCode,
    FileError,
    ErrorText,
    ErrorCode,
    Procedure,
    Category,
    Previous,
    Message,
    Error,
    Field,
    File,
    Key
};

struct PlaceholderName {
    QStringView name;
    Placeholder placeholder;
};

// Longer names first: "%FileErrorCode" must not be read as "%File" + "ErrorCode".
constexpr PlaceholderName Placeholders[] = {
    {u"%FileErrorCode", Placeholder::FileErrorCode},
    {u"%FileError", Placeholder::FileError},
    {u"%ErrorText", Placeholder::ErrorText},
    {u"%ErrorCode", Placeholder::ErrorCode},
    {u"%Procedure", Placeholder::Procedure},
    {u"%Category", Placeholder::Category},
    {u"%Previous", Placeholder::Previous},
    {u"%Message", Placeholder::Message},
    {u"%Error", Placeholder::Error},
    {u"%Field", Placeholder::Field},
    {u"%File", Placeholder::File},
    {u"%Key", Placeholder::Key},
};

QString valueOf(Placeholder placeholder, const storage::MessageValues& values,
                const QString& procedure) {
    switch (placeholder) {
    case Placeholder::File:
        return values.file;
    case Placeholder::Field:
        return values.field;
    case Placeholder::Key:
        return values.key;
    case Placeholder::Message:
        return values.message;
    case Placeholder::ErrorText:
        return values.errorText;
    case Placeholder::ErrorCode:
        // A zero code reads as empty, so a message with no code shows no stray 0.
        return values.errorCode == 0 ? QString() : QString::number(values.errorCode);
    case Placeholder::Procedure:
        return procedure;
    // Nothing in this program supplies these; they read as empty.
    case Placeholder::Error:
    case Placeholder::FileError:
    case Placeholder::FileErrorCode:
    case Placeholder::Category:
    case Placeholder::Previous:
        return {};
    }
    // Reached only for a value outside the enum.
    return {};
}

// Only Question messages get more than an OK button.
QList<Answer> buttonsFor(int number, MessageLevel level) {
    if (level != MessageLevel::Question)
        return {Answer::Ok};
    // The two retry questions let the user back out of the whole operation.
    if (number == storage::msg::RecordDeleteError || number == storage::msg::RecordUpdateError)
        return {Answer::Yes, Answer::No, Answer::Cancel};
    return {Answer::Yes, Answer::No};
}

// A number with no definition still gets a box that names the number, as a notice with OK.
ShownMessage unknownMessage(int number) {
    ShownMessage shown;
    shown.number = number;
    shown.level = MessageLevel::Notice;
    shown.title = QStringLiteral("Error");
    shown.text = QStringLiteral("An unexpected error (number %1) occurred.").arg(number);
    shown.buttons = {Answer::Ok};
    shown.defaultButton = Answer::Ok;
    return shown;
}

} // namespace

QString fillPlaceholders(QStringView text, const storage::MessageValues& values,
                         const QString& procedure) {
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype percent = text.indexOf(u'%', i);
        if (percent < 0) {
            out += text.mid(i);
            break;
        }
        // Text between placeholders is copied as it is.
        out += text.mid(i, percent - i);
        const QStringView rest = text.mid(percent);
        // Example: at "%FileErrorCode" the first entry matches, not "%File", because the table is
        // searched in order and longer names come first.
        const auto match =
            std::find_if(std::begin(Placeholders), std::end(Placeholders),
                         [rest](const PlaceholderName& p) { return rest.startsWith(p.name); });
        // A percent sign that starts no name is kept and the scan resumes just after it, so "100%"
        // stays as written.
        if (match == std::end(Placeholders)) {
            out += u'%';
            i = percent + 1;
        } else {
            out += valueOf(match->placeholder, values, procedure);
            // Jumps past the whole name; the inserted value is not scanned, so a percent sign
            // inside a value is never replaced.
            i = percent + match->name.size();
        }
    }
    return out;
}

ShownMessage composeMessage(int number, const storage::MessageValues& values,
                            const QString& procedure) {
    const MessageDef* def = findMessage(number);
    if (!def)
        return unknownMessage(number);

    QString text = def->text.toString();
    // Bars in the template only: a "|" inside a value is shown as it is.
    text.replace(u'|', u'\n');

    ShownMessage shown;
    shown.number = number;
    shown.level = def->level;
    shown.title = def->title.toString();
    shown.text = fillPlaceholders(text, values, procedure);
    // Added after filling, so the suffix is never scanned for placeholders.
    if (def->level == MessageLevel::Fatal)
        shown.text += FatalSuffix;
    shown.buttons = buttonsFor(number, def->level);
    // Only the two retry questions get three buttons, and they default to Cancel; otherwise the
    // first button: Yes for a question, OK for the rest.
    shown.defaultButton = shown.buttons.size() == 3 ? Answer::Cancel : shown.buttons.first();
    return shown;
}

// By default a fatal message ends the program with EXIT_FAILURE, and std::_Exit ends at once
// without running static destructors or atexit handlers.
ErrorManager::ErrorManager()
    : m_presenter(std::make_shared<MessageBoxPresenter>())
    , m_fatalHandler([this](const ShownMessage&) { endProgram(EXIT_FAILURE); })
    , m_ending([](int code) { std::_Exit(code); }) {}

void ErrorManager::addEndStep(const void* owner, std::function<void()> step) {
    // One owner may add several steps; removeEndSteps removes all of them.
    m_endSteps.emplace_back(owner, std::move(step));
}

void ErrorManager::removeEndSteps(const void* owner) {
    std::erase_if(m_endSteps, [owner](const auto& step) { return step.first == owner; });
}

void ErrorManager::setEnding(std::function<void(int)> ending) {
    m_ending = std::move(ending);
}

void ErrorManager::endProgram(int code) {
    decltype(m_endSteps) steps;
    steps.swap(m_endSteps); // each runs once, and may remove its own
    // Copied too, so a step that calls setEnding does not change the ending used here.
    const std::function<void(int)> ending = m_ending;
    // In reverse of registration: the newest step runs first.
    for (auto step = steps.rbegin(); step != steps.rend(); ++step)
        step->second();
    // With an empty ending, set by a test, control returns to the caller after the steps.
    if (ending)
        ending(code);
}

void ErrorManager::setPresenter(std::shared_ptr<MessagePresenter> presenter) {
    m_presenter = std::move(presenter);
}

void ErrorManager::setFatalHandler(FatalHandler handler) {
    m_fatalHandler = std::move(handler);
}

Answer ErrorManager::show(ErrorStatus& status, int number, const storage::MessageValues& values) {
    // Recorded before the box is shown, so the status holds the last message even when the program
    // then ends.
    status.lastNumber = number;
    status.lastValues = values;
    const ShownMessage message = composeMessage(number, values, status.procedure);

    // Copies: while the box is open a window may set another presenter.
    const std::shared_ptr<MessagePresenter> presenter = m_presenter;
    const FatalHandler fatal = m_fatalHandler;
    // Without a presenter the default button is taken as the answer.
    Answer answer = presenter ? presenter->present(message) : message.defaultButton;

    if (message.level == MessageLevel::Fatal) {
        if (fatal)
            fatal(message);
        // Reached only when the fatal handler returns, as a test's handler or an empty ending
        // allows; the answer counts as OK.
        return Answer::Ok;
    }
    // A box closed without a button counts as its last, most cautious one.
    if (!message.buttons.contains(answer))
        answer = message.buttons.last();
    return answer;
}

// For messages composed elsewhere: unlike show, it records nothing in a status and does not end on
// Fatal; with no buttons the answer falls back to OK.
Answer ErrorManager::ask(const ShownMessage& message) {
    const std::shared_ptr<MessagePresenter> presenter = m_presenter;
    const Answer answer = presenter ? presenter->present(message) : message.defaultButton;
    return message.buttons.contains(answer)
               ? answer
               : message.buttons.value(message.buttons.size() - 1, Answer::Ok);
}

void ErrorManager::setProcedure(ErrorStatus& status, const QString& procedure) {
    status.procedure = procedure;
}

void ErrorManager::clearProcedure(ErrorStatus& status) {
    status.procedure.clear();
}

// Saves the procedure in force before putting the new one, so nested scopes unwind in order.
ProcedureName::ProcedureName(ErrorStatus& status, const QString& procedure)
    : m_status(&status)
    , m_previous(status.procedure) {
    status.procedure = procedure;
}

// The moved-from object forgets its status, so only one of the two restores.
ProcedureName::ProcedureName(ProcedureName&& other) noexcept
    : m_status(std::exchange(other.m_status, nullptr))
    , m_previous(std::move(other.m_previous)) {}

ProcedureName::~ProcedureName() {
    restore();
}

void ProcedureName::restore() {
    // The pointer is cleared while restoring, so after an explicit restore() the destructor does
    // nothing.
    if (m_status)
        std::exchange(m_status, nullptr)->procedure = m_previous;
}

} // namespace kelvora::ui
