/*
 * Finds the widget that frames a window through WindowHost::frameOf, and closes or hides that
 * frame; when no frame is found, nothing is done.
 */
#include "ui/report/WindowFrame.h"

#include "ui/Procedure.h"

#include <QWidget>

namespace kelvora::ui::report {

QWidget* windowFrame(QWidget* window) { return WindowHost::frameOf(window); }

void closeWindowFrame(QWidget* window) {
    if (QWidget* frame = windowFrame(window))
        frame->close();
}

void hideWindowFrame(QWidget* window) {
    if (QWidget* frame = windowFrame(window))
        frame->hide();
}

} // namespace kelvora::ui::report
