#include "ui/report/WindowFrame.h"

#include <QMdiSubWindow>

namespace kelvora::ui::report {

QWidget* windowFrame(QWidget* window) {
    if (!window)
        return nullptr;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        return sub;
    return window;
}

void closeWindowFrame(QWidget* window) {
    if (QWidget* frame = windowFrame(window))
        frame->close();
}

void hideWindowFrame(QWidget* window) {
    if (QWidget* frame = windowFrame(window))
        frame->hide();
}

} // namespace kelvora::ui::report
