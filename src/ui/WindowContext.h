#pragma once
// A window context: what the program gives each window started "on a new
// thread". Qt windows all live on the GUI thread, so a context is not an
// operating-system thread but everything such a thread would own: the
// request, response and navigation request, the error status, and for every
// table its record buffer, table manager and relation manager. A form called
// by a window shares that window's context.
//
// Constructing a context is the thread start hook (fresh state, then table
// registration); destroying it is the thread end hook (managers destroyed,
// closing whatever is still open, then the error status released).

#include "storage/TableSet.h"
#include "ui/ContextReporter.h"
#include "ui/ErrorManager.h"

#include <QTimer>

#include <map>
#include <memory>

namespace kelvora::ui {

enum class Request : quint8 { None = 0, Insert = 1, Change = 2, Delete = 3, Select = 4, View = 6 };
enum class Response : quint8 { None = 0, Completed = 1, Cancelled = 2 };

class WindowContext final {
public:
    explicit WindowContext(ErrorManager& errors, storage::StorageConfig config = {});
    ~WindowContext();
    WindowContext(const WindowContext&) = delete;
    WindowContext& operator=(const WindowContext&) = delete;

    // The global request and response of this context.
    Request request = Request::None;
    Response response = Response::None;
    int navigationRequest = 0;

    // What a procedure does first: take the request, clear request and response.
    Request takeRequest();

    ErrorStatus& errorStatus() { return *m_status; }
    ErrorManager& errors() { return m_errors; }
    // Shows a message with this context's status.
    Answer show(int number, const storage::MessageValues& values = {});
    // A window's own question.
    Answer ask(const ShownMessage& message) { return m_errors.ask(message); }

    storage::TableSet& tables() { return *m_tables; }
    storage::Record& buffer(storage::TableId t) { return m_tables->buffer(t); }
    storage::TableManager& table(storage::TableId t) { return m_tables->table(t); }
    storage::RelationManager& relation(storage::TableId t) { return m_tables->relation(t); }

    // A form's history copy of its table: blank when first asked for, then
    // kept for as long as the context lives.
    storage::Record& historyCopy(storage::TableId t);

    // A file opened after a process died with it open is checked while the
    // window is in use: a slice of this long now and then, from a timer of
    // the context, with a note in the frame's status bar meanwhile (tests
    // shorten the slice).
    static int checkSliceMs;
    static int checkEveryMs;

private:
    ErrorManager& m_errors;
    std::unique_ptr<ErrorStatus> m_status;
    std::unique_ptr<ContextReporter> m_reporter;
    std::unique_ptr<storage::TableSet> m_tables;
    std::map<storage::TableId, std::unique_ptr<storage::Record>> m_history;
    std::unique_ptr<QTimer> m_checks;
};

} // namespace kelvora::ui
