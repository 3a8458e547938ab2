/*
 * Shows a progress window for long storage work, and only once the work has gone on long enough.
 * The constructor starts a clock and picks the message. The caller then calls advance() again and
 * again: each call decides whether the window shows yet and whether it may repaint, then sets the
 * bar and lets the event loop run. show() builds the window once. For a wait, that window has a
 * Cancel button whose signal sets the flag cancelled() reports, plus an InputGate over it so that
 * input can reach the window during a wait.
 */
#include "ui/LongWorkProgress.h"

#include "ui/DialogUnits.h"
#include "ui/InputGate.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QWindow>

namespace kelvora::ui {
namespace {

// Escape and the close box do nothing while the work must end on its own;
// a wait is cancelled by them, as by its Cancel button.
class WorkDialog final : public QProgressDialog {
public:
    // The customize hint with only the title hint asks for a title bar without the platform's
    // default set of window buttons.
    WorkDialog(QWidget* parent, bool cancellable)
        : QProgressDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
        , m_cancellable(cancellable) {}
    // Escape ends up here; for work that cannot be cancelled nothing happens, and for a wait
    // cancel() emits canceled, which show() turns into m_cancelled.
    void reject() override {
        if (m_cancellable)
            cancel();
    }

protected:
    // Ignoring the event keeps the window up until the owner deletes it.
    void closeEvent(QCloseEvent* event) override {
        if (m_cancellable)
            QProgressDialog::closeEvent(event);
        else
            event->ignore();
    }

private:
    bool m_cancellable;
};

} // namespace

// With these defaults, work under half a second shows nothing, and a shown window is refreshed at
// most 25 times a second.
int LongWorkProgress::showAfterMs = 500;
int LongWorkProgress::repaintEveryMs = 40;

// Only a wait can be cancelled; that also makes it show on the first advance().
LongWorkProgress::LongWorkProgress(storage::LongWork work, const QString& fileName)
    : m_message(messageFor(work, fileName))
    , m_cancellable(work == storage::LongWork::Wait) {
    m_started.start();
}

LongWorkProgress::~LongWorkProgress() {
    // The gate was made over the window, so it goes before the window. m_window is null if the
    // window's parent already took it, and deleting null does nothing.
    m_inputGate.reset();
    delete m_window.data();
}

QString LongWorkProgress::messageFor(storage::LongWork work, const QString& fileName) {
    // For example, Sort with "people.dat" gives "Sorting people.dat"; a value outside the switch
    // falls through to the bare file name.
    switch (work) {
    case storage::LongWork::Check:
        return QStringLiteral("Checking %1").arg(fileName);
    case storage::LongWork::Repair:
        return QStringLiteral("Repairing %1").arg(fileName);
    case storage::LongWork::Sort:
        return QStringLiteral("Sorting %1").arg(fileName);
    case storage::LongWork::Wait:
        return QStringLiteral("Waiting for another window or program to finish writing %1...")
            .arg(fileName);
    }
    return fileName;
}

void LongWorkProgress::advance(int percent) {
    if (!m_shown) {
        // E.g. a check at 300 ms returns at once and shows at its first call past 500 ms; a wait
        // skips this test.
        if (!m_cancellable && m_started.elapsed() < showAfterMs)
            return;
        show();
    } else if (m_sincePaint.elapsed() < repaintEveryMs) {
        return;
    }
    // Null when the window it was parented to has closed and taken it along; the events still run
    // below.
    if (QProgressDialog* w = m_window.data()) {
        if (percent < 0) {
            w->setRange(0, 0); // a bar that says "going on"
        } else {
            w->setRange(0, 100);
            w->setValue(percent);
        }
    }
    // User input is let through only while a gate exists, that is during a wait; otherwise clicks
    // and keys wait until the work ends.
    QCoreApplication::processEvents(m_inputGate ? QEventLoop::AllEvents
                                                : QEventLoop::ExcludeUserInputEvents);
    m_sincePaint.start();
}

void LongWorkProgress::show() {
    m_shown = true;
    // With no active window the dialog has no parent and stands on its own.
    auto* w = new WorkDialog(QApplication::activeWindow(), m_cancellable);
    m_window = w;
    w->setObjectName(QStringLiteral("longWorkWindow"));
    w->setWindowTitle(QApplication::applicationName());
    w->setFont(dialogFont());
    w->setWindowModality(Qt::ApplicationModal);
    // Shown from here, when the work has gone on long enough: not by the
    // dialog's own guess of how long it will take, nor closed when it ends.
    w->setMinimumDuration(0);
    w->setAutoReset(false);
    w->setAutoClose(false);
    auto* message = new QLabel(m_message, w);
    message->setObjectName(QStringLiteral("messageLabel"));
    message->setAlignment(Qt::AlignCenter);
    message->setWordWrap(true); // a long file name wraps rather than being cut
    w->setLabel(message);
    auto* bar = new QProgressBar(w);
    bar->setObjectName(QStringLiteral("progressBar"));
    bar->setAccessibleName(QStringLiteral("Progress"));
    bar->setFormat(QStringLiteral("%p% Complete"));
    bar->setAlignment(Qt::AlignCenter);
    w->setBar(bar);
    if (m_cancellable) {
        auto* cancel = new QPushButton(QStringLiteral("Cancel"), w);
        cancel->setObjectName(QStringLiteral("cancelButton"));
        cancel->setAccessibleName(QStringLiteral("Cancel"));
        w->setCancelButton(cancel);
        // The only place m_cancelled is set.
        QObject::connect(w, &QProgressDialog::canceled, w, [this] { m_cancelled = true; });
        m_inputGate = std::make_unique<InputGate>(w);
    } else {
        w->setCancelButton(nullptr);
    }
    w->setMinimumWidth(dialogUnitsAcross(180));
    // Starts the bar at zero before the first advance() sets it.
    w->setValue(0);
    w->show();
    // Starts the repaint interval, so an advance() right after showing does not repaint again.
    m_sincePaint.start();
}

} // namespace kelvora::ui
