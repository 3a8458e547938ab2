#include "WindowContext.h"

#include <QCoreApplication>
#include <QThread>
#include "ui/StatusTexts.h"

#include <QApplication>
#include <QWidget>

namespace kelvora::ui {

int WindowContext::checkSliceMs = 20;
int WindowContext::checkEveryMs = 10;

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
    m_reporter->onBackgroundCheck = [this](const QString& fileName, bool going) {
        showCheckNote(fileName, going);
        if (!going)
            return;
        if (!m_checks) {
            m_checks = std::make_unique<QTimer>();
            m_checks->setInterval(checkEveryMs);
            QObject::connect(m_checks.get(), &QTimer::timeout, m_checks.get(), [this] {
                // Not inside other work of the context, nor under a message
                // that waits for an answer: the check waits for them.
                const QWidget* modal = QApplication::activeModalWidget();
                if (m_reporter->working() ||
                    (modal && modal->windowModality() == Qt::ApplicationModal))
                    return;
                if (!m_tables->continueChecks(checkSliceMs))
                    m_checks->stop();
            });
        }
        m_checks->start();
    };
}

WindowContext::~WindowContext() {
    m_errors.removeEndSteps(this);
    m_checks.reset();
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
