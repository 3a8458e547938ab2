#include "WindowContext.h"

#include <QCoreApplication>
#include <QThread>

namespace kelvora::ui {

WindowContext::WindowContext(ErrorManager& errors, storage::StorageConfig config)
    : m_errors(errors)
    , m_status(std::make_unique<ErrorStatus>())
    , m_reporter(std::make_unique<ContextReporter>(errors, *m_status))
    , m_tables(std::make_unique<storage::TableSet>(*m_reporter, std::move(config))) {
    // Nothing the contexts share is guarded: they must all be on the thread
    // their windows live on.
    Q_ASSERT(!QCoreApplication::instance() ||
             QThread::currentThread() == QCoreApplication::instance()->thread());
    m_errors.addEndStep(this, [this] { m_tables->closeFilesForEnd(); });
}

WindowContext::~WindowContext() {
    m_errors.removeEndSteps(this);
    // Managers first (they close their files), then the error status.
    m_history.clear();
    m_tables.reset();
    m_reporter.reset();
    m_status.reset();
}

Request WindowContext::takeRequest() {
    const Request r = request;
    request = Request::None;
    response = Response::None;
    return r;
}

Answer WindowContext::show(int number, const storage::MessageValues& values) {
    return m_errors.show(*m_status, number, values);
}

storage::Record& WindowContext::historyCopy(storage::TableId t) {
    auto& slot = m_history[t];
    if (!slot)
        slot = std::make_unique<storage::Record>(t);
    return *slot;
}

} // namespace kelvora::ui
