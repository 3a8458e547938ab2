#pragma once
// The one process-wide error manager: turns a message number and its values
// into the text the user reads, shows it through a presenter and, for a fatal
// message, ends the program. Each window context keeps its own ErrorStatus.

#include "storage/Reporter.h"
#include "ui/MessagePresenter.h"

#include <QString>
#include <QStringView>

#include <functional>
#include <memory>
#include <vector>

namespace kelvora::ui {

struct ErrorStatus {
    QString procedure; // set by the window while it is open, for %Procedure
    int lastNumber = 0;
    storage::MessageValues lastValues;
};

// Replaces %File, %ErrorText and the other placeholders in one pass, so a
// value that itself contains "%File" is left as it is. Placeholders without a
// value (an error code of 0 included) become empty.
QString fillPlaceholders(QStringView text, const storage::MessageValues& values,
                         const QString& procedure);

// The message as the user sees it, buttons and default included. A number
// missing from the table gives a plain notice that names the number.
ShownMessage composeMessage(int number, const storage::MessageValues& values,
                            const QString& procedure);

class ErrorManager final {
public:
    using FatalHandler = std::function<void(const ShownMessage&)>;

    // Shows message boxes and ends the process on a fatal message until told otherwise.
    ErrorManager();
    ErrorManager(const ErrorManager&) = delete;
    ErrorManager& operator=(const ErrorManager&) = delete;

    void setPresenter(std::shared_ptr<MessagePresenter> presenter);
    // Called after a fatal message was shown; the default ends the program
    // (endProgram with a failure code).
    void setFatalHandler(FatalHandler handler);

    // What a clean shut-down would do, done before a fatal end: each owner
    // (a window context closing its data files, the settings written) adds
    // its step and removes it when it goes. Steps run newest first.
    void addEndStep(const void* owner, std::function<void()> step);
    void removeEndSteps(const void* owner);
    // Runs the end steps, then ends the process with `code` through the
    // ending, std::_Exit unless told otherwise (a test records it instead):
    // no destructor of a window half-way through its work runs.
    void endProgram(int code);
    void setEnding(std::function<void(int code)> ending);

    // Yes, No or Cancel for a question, Ok otherwise.
    Answer show(ErrorStatus& status, int number, const storage::MessageValues& values = {});
    // A window's own question, composed by the window (never fatal).
    Answer ask(const ShownMessage& message);

    static void setProcedure(ErrorStatus& status, const QString& procedure);
    static void clearProcedure(ErrorStatus& status);

private:
    std::shared_ptr<MessagePresenter> m_presenter;
    FatalHandler m_fatalHandler;
    std::vector<std::pair<const void*, std::function<void()>>> m_endSteps;
    std::function<void(int)> m_ending;
};

// A window's procedure name for the error manager, held for as long as the
// window is open: it names the procedure when made and gives the name back
// to whoever held it before (the calling window, or nobody) when restored or
// destroyed, whichever comes first. Moving it hands that duty on.
class ProcedureName final {
public:
    ProcedureName(ErrorStatus& status, const QString& procedure);
    ProcedureName(ProcedureName&& other) noexcept;
    ProcedureName& operator=(ProcedureName&&) = delete;
    ProcedureName(const ProcedureName&) = delete;
    ProcedureName& operator=(const ProcedureName&) = delete;
    ~ProcedureName();

    void restore();

private:
    ErrorStatus* m_status;
    QString m_previous;
};

} // namespace kelvora::ui
