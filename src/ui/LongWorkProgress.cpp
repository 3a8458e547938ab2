#include "ui/LongWorkProgress.h"

#include "ui/DialogUnits.h"
#include "ui/InputGate.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

#include <functional>

namespace kelvora::ui {
namespace {

// Escape and the close box do nothing: the work ends on its own. A wait
// is cancelled by them, as by its Cancel button.
class WorkDialog final : public QDialog {
public:
    WorkDialog(QWidget* parent, Qt::WindowFlags flags, std::function<void()> onCancel)
        : QDialog(parent, flags)
        , m_onCancel(std::move(onCancel)) {}
    void reject() override {
        if (m_onCancel)
            m_onCancel();
    }

private:
    std::function<void()> m_onCancel;
};

} // namespace

int LongWorkProgress::showAfterMs = 500;
int LongWorkProgress::repaintEveryMs = 40;

LongWorkProgress::LongWorkProgress(storage::LongWork work, const QString& fileName)
    : m_message(messageFor(work, fileName))
    , m_cancellable(work == storage::LongWork::Wait) {
    m_started.start();
}

LongWorkProgress::~LongWorkProgress() {
    m_inputGate.reset();
    delete m_window.data();
}

QString LongWorkProgress::messageFor(storage::LongWork work, const QString& fileName) {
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
        if (!m_cancellable && m_started.elapsed() < showAfterMs)
            return;
        show();
    } else if (m_sincePaint.elapsed() < repaintEveryMs) {
        return;
    }
    if (m_window && percent < 0) {
        m_bar->setRange(0, 0); // a bar that says "going on"
        m_percent->clear();
    } else if (m_window) {
        m_bar->setRange(0, 100);
        m_bar->setValue(percent);
        m_percent->setText(QString::number(percent) + QStringLiteral("% Complete"));
    }
    QCoreApplication::processEvents(m_inputGate ? QEventLoop::AllEvents
                                                : QEventLoop::ExcludeUserInputEvents);
    m_sincePaint.start();
}

void LongWorkProgress::show() {
    m_shown = true;
    std::function<void()> onCancel;
    if (m_cancellable)
        onCancel = [this] { m_cancelled = true; };
    m_window = new WorkDialog(QApplication::activeWindow(),
                              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint, onCancel);
    QDialog* w = m_window.data();
    w->setObjectName(QStringLiteral("longWorkWindow"));
    w->setWindowTitle(QApplication::applicationName());
    w->setFont(dialogFont());
    w->setModal(true);
    auto* message = new QLabel(m_message, w);
    message->setObjectName(QStringLiteral("messageLabel"));
    message->setAlignment(Qt::AlignCenter);
    message->setWordWrap(true); // a long file name wraps rather than being cut
    m_bar = new QProgressBar(w);
    m_bar->setObjectName(QStringLiteral("progressBar"));
    m_bar->setAccessibleName(QStringLiteral("Progress"));
    m_bar->setTextVisible(false);
    m_percent = new QLabel(w);
    m_percent->setObjectName(QStringLiteral("percentLabel"));
    m_percent->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(w);
    layout->addWidget(message);
    layout->addWidget(m_bar);
    layout->addWidget(m_percent);
    if (m_cancellable) {
        auto* cancel = new QPushButton(QStringLiteral("Cancel"), w);
        cancel->setObjectName(QStringLiteral("cancelButton"));
        cancel->setAccessibleName(QStringLiteral("Cancel"));
        QObject::connect(cancel, &QPushButton::clicked, w, [this] { m_cancelled = true; });
        layout->addWidget(cancel, 0, Qt::AlignHCenter);
        m_inputGate = std::make_unique<InputGate>(w);
    }
    w->setMinimumWidth(dialogUnitsAcross(180));
    w->show();
    m_sincePaint.start();
}

} // namespace kelvora::ui
