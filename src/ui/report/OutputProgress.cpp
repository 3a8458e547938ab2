/*
 * Keeps the program responsive while report pages are written. pageDone checks two clocks on each
 * call and handles pending events at most every eventsEveryMs, except on the last page, which
 * always gets through. Once output has run showAfterMs and is not finished, it creates the
 * progress window and updates its percent. The window's cancelled signal sets m_cancelled, and
 * every later pageDone then returns false. The destructor drops the input gate before it closes
 * and deletes the window.
 */
#include "ui/report/OutputProgress.h"

#include "ui/report/ProgressWindow.h"

#include "ui/InputGate.h"

#include <QCoreApplication>

namespace kelvora::ui::report {

int OutputProgress::showAfterMs = 300;
int OutputProgress::eventsEveryMs = 40;

OutputProgress::OutputProgress(QWidget* over, QString message)
    : m_over(over)
    , m_message(std::move(message)) {
    m_started.start();
    m_sinceEvents.start();
}

OutputProgress::~OutputProgress() {
    m_gate.reset();
    if (m_window) {
        m_window->closeQuietly();
        delete m_window.data();
    }
}

ProgressWindow* OutputProgress::window() const {
    return m_window;
}

QString OutputProgress::caption() {
    return QStringLiteral("Progress...");
}

bool OutputProgress::pageDone(int done, int total) {
    if (m_cancelled)
        return false;
    // Returns early between ticks unless this is the last page, so the final call always handles
    // events.
    if (m_sinceEvents.elapsed() < eventsEveryMs && done < total)
        return true;
    // The window never appears on the last page. With showAfterMs 300, at 250 ms nothing shows; at
    // 310 ms with 5 of 20 done it shows and reads 25%.
    if (!m_window && m_started.elapsed() >= showAfterMs && done < total)
        show();
    // The qint64 keeps done * 100 from overflowing int on very long reports.
    if (m_window && total > 0)
        m_window->setPercent(int(qint64(done) * 100 / total));
    // Before the window shows there is nothing to press: input waits.
    QCoreApplication::processEvents(m_window ? QEventLoop::AllEvents
                                             : QEventLoop::ExcludeUserInputEvents);
    m_sinceEvents.start();
    return !m_cancelled;
}

void OutputProgress::show() {
    auto* window = new ProgressWindow(caption(), m_over);
    window->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint);
    // Closing the window does not delete it; only the destructor does.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->setMessage(m_message);
    // The window is the connection's context, so the lambda stops firing once the destructor
    // deletes the window, before this object is gone.
    QObject::connect(window, &ProgressWindow::cancelled, window, [this] { m_cancelled = true; });
    m_window = window;
    m_gate = std::make_unique<InputGate>(window);
    window->show();
    window->activateWindow();
}

} // namespace kelvora::ui::report
