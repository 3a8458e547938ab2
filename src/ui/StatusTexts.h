#pragma once
// Status texts: a control's status tip is shown in the frame's status bar
// while the control has the focus (not only while the mouse is over it), and
// buttons show the same text as their tooltip.

#include <QString>

class QPushButton;
class QWidget;

namespace kelvora::ui {

// Gives a control its status text (and, for buttons, the same tooltip).
void setStatusText(QWidget* control, const QString& text);
// A push button as every window makes them: object and accessible names,
// its status text and tooltip, and no default behaviour of its own.
QPushButton* makeButton(QWidget* parent, const QString& text, const QString& status, const char* objectName);

// Shows each control's status text when it takes the focus.
void installStatusTexts(QWidget* window);

} // namespace kelvora::ui
