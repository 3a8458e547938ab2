#pragma once
// Status texts: a control's status tip is shown in the frame's status bar
// while the control has the focus (not only while the mouse is over it), and
// buttons show the same text as their tooltip.

#include <QString>

class QWidget;

namespace kelvora::ui {

// Gives a control its status text (and, for buttons, the same tooltip).
void setStatusText(QWidget* control, const QString& text);
// Shows each control's status text when it takes the focus.
void installStatusTexts(QWidget* window);

} // namespace kelvora::ui
