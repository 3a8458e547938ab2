/*
 * Builds the fixed-size progress window in dialog units and keeps its bar and percent line in
 * step. Both the Cancel button and a close by the user become the cancelled signal. closeQuietly
 * marks the run done first, so an ordinary end closes the window without a cancel.
 */
#include "ui/report/ProgressWindow.h"

#include "ui/report/WindowFrame.h"

#include "ui/DialogUnits.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace kelvora::ui::report {
namespace {

// Converts a rectangle given in dialog units to pixels. x and width use the across unit, y and
// height the down unit, so the layout follows the dialog font.
QRect units(int x, int y, int w, int h) {
    return {dialogUnitsAcross(x), dialogUnitsDown(y), dialogUnitsAcross(w), dialogUnitsDown(h)};
}

} // namespace

ProgressWindow::ProgressWindow(const QString& caption, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("progressWindow"));
    setWindowTitle(caption);
    setFont(dialogFont());
    setFixedSize(dialogUnitsToPixels(142, 59));

    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("messageLabel"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setGeometry(units(0, 3, 142, 10));

    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("progressBar"));
    m_bar->setAccessibleName(QStringLiteral("Progress"));
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_bar->setTextVisible(false); // the line below says it in words
    m_bar->setGeometry(units(15, 15, 111, 12));

    m_percent = new QLabel(this);
    m_percent->setObjectName(QStringLiteral("percentLabel"));
    m_percent->setAlignment(Qt::AlignCenter);
    m_percent->setGeometry(units(0, 30, 142, 10));

    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_cancel->setGeometry(units(46, 41, 50, 15));
    m_cancel->setDefault(true);
    // A click only emits cancelled. The window stays open until whoever listens to the signal
    // closes it.
    connect(m_cancel, &QPushButton::clicked, this, &ProgressWindow::cancelled);

    // Starts the label at "0% Complete", so the percent line is never blank before the first
    // update.
    setPercent(0);
}

void ProgressWindow::setCancelTip(const QString& tip) {
    m_cancel->setStatusTip(tip);
    m_cancel->setToolTip(tip);
}

void ProgressWindow::setMessage(const QString& text) {
    m_message->setText(text);
}

QString ProgressWindow::percentText(int percent) {
    return QString::number(percent) + QStringLiteral("% Complete");
}

// Callers pass 0 to 100. QProgressBar leaves its value unchanged for a number outside that range,
// while the label still shows the number given.
void ProgressWindow::setPercent(int percent) {
    m_bar->setValue(percent);
    m_percent->setText(percentText(percent));
}

void ProgressWindow::closeQuietly() {
    // Set before closing, so the closeEvent this close brings does not emit cancelled.
    m_done = true;
    closeWindowFrame(this);
}

void ProgressWindow::closeEvent(QCloseEvent* event) {
    // The close box means Cancel while the run still goes on.
    if (!m_done)
        emit cancelled();
    // The close is accepted in both cases; a cancel never keeps the window open.
    event->accept();
}

} // namespace kelvora::ui::report
