#pragma once
// Where windows open and how a procedure gets its own context.
//
// A procedure "started on a new thread" gets a fresh WindowContext; the
// window it opens owns that context, which ends (closing its tables) when
// the window is destroyed. Windows open as children of the frame's MDI area;
// without one (tests, before the frame exists) they open as top-level
// windows.

#include <QPointer>

#include <functional>

class QMdiArea;
class QMdiSubWindow;
class QWidget;

namespace kelvora::ui {

class WindowContext;
enum class Request : quint8;
enum class Response : quint8;

} // namespace kelvora::ui
namespace kelvora::storage {
class Record;
}
namespace kelvora::ui {

// What a caller asks of a form: the request, and for an insert what to put
// into the new record once it is primed (a typed name the caller knows).
struct FormCall {
    FormCall(Request r,
             std::function<void(storage::Record&)> p = {}) // NOLINT: a bare request is a call
        : request(r)
        , primer(std::move(p)) {}
    Request request;
    std::function<void(storage::Record&)> primer;
    // Told, just before a completed answer, where the record the form ended
    // on is stored (the one it wrote, or read when nothing changed): the
    // caller shows that record, whatever else has read the table since.
    std::function<void(qint64 position)> stored = {};
};

// A form procedure: runs on its caller's context, window-modal to `caller`,
// and hands its response to `done` when it ends (no nested event loop). The
// request is the argument; the answer comes only through `done`.
using FormDone = std::function<void(Response)>;
using FormProcedure = std::function<void(WindowContext& context, const FormCall& call,
                                         QWidget* caller, FormDone done)>;

class WindowHost final {
public:
    static void setMdiArea(QMdiArea* area);
    static QMdiArea* mdiArea();
    // Shows a procedure's window inside the frame (or on its own); the
    // window is deleted when it closes. A window of fixed size opens as
    // showCentred does.
    static void show(QWidget* window);
    // Opens the window at its own size with its title bar, centred over
    // `over` (or the frame), even while another window is maximised.
    static void showCentred(QWidget* window, QWidget* over);
    // A form keeps its caller waiting: disables the caller's frame and
    // returns it, to be enabled again when the form ends.
    static QWidget* holdCaller(QWidget* window, QWidget* caller);
    // Closes every window inside the frame. Windows that keep a caller
    // waiting (forms, which may ask before losing changes) go first, newest
    // first; when one stays open nothing else is closed and the answer is
    // false.
    static bool closeAll();
    // Makes the window the active one (inside the frame or on its own).
    static void activate(QWidget* window);
    // What moves, is enabled and closes with the window: its MDI sub-window
    // inside the frame, or the window itself.
    static QWidget* frameOf(QWidget* window);
};

// Runs a procedure on a new context. The procedure opens its window and
// returns it (it then owns the context), or returns nullptr when it ended
// without a window, and the context ends at once. Never waits for the window.
void startOnNewContext(const std::function<QWidget*(WindowContext&)>& procedure);

// The usual case: the procedure opens its window (or nullptr) and the window
// is shown inside the frame.
void startWindowOnNewContext(const std::function<QWidget*(WindowContext&)>& procedure);

// Gives a window ownership of a context: the context ends when the window is
// destroyed.
void adoptContext(QWidget* window, std::unique_ptr<WindowContext> context);

} // namespace kelvora::ui
