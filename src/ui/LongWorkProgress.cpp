#include "ui/LongWorkProgress.h"

#include "ui/DialogUnits.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace kelvora::ui {
namespace {

// Escape and the close box do nothing: the work ends on its own.
class WorkDialog final : public QDialog {
public:
    using QDialog::QDialog;
    void reject() override {}
};

} // namespace

int LongWorkProgress::showAfterMs = 500;
int LongWorkProgress::repaintEveryMs = 40;

LongWorkProgress::LongWorkProgress(storage::LongWork work, const QString& fileName)
    : m_message(messageFor(work, fileName)) {
    m_started.start();
}

LongWorkProgress::~LongWorkProgress() {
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
    }
    return fileName;
}

void LongWorkProgress::advance(int percent) {
    if (!m_shown) {
        if (m_started.elapsed() < showAfterMs)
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
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_sincePaint.start();
}

void LongWorkProgress::show() {
    m_shown = true;
    m_window = new WorkDialog(QApplication::activeWindow(),
                              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    QDialog* w = m_window.data();
    w->setObjectName(QStringLiteral("longWorkWindow"));
    w->setWindowTitle(QApplication::applicationName());
    w->setFont(dialogFont());
    w->setModal(true);
    auto* message = new QLabel(m_message, w);
    message->setObjectName(QStringLiteral("messageLabel"));
    message->setAlignment(Qt::AlignCenter);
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
    w->setMinimumWidth(dialogUnitsAcross(180));
    w->show();
    m_sincePaint.start();
}

} // namespace kelvora::ui
