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

// Makes the status bar follow the focus: the focused control's status text,
// or nothing when it has none, so a text never outlives its control. Windows
// call it as they open; the first call does it for the whole program.
void installStatusTexts(QWidget* window);

// A short note beside the status text of the main window that holds `near`
// (the frame, or a window of its own), such as the file a report was saved
// to. The focus moving on leaves it; it goes after a while.
void showStatusNote(QWidget* near, const QString& note);

// The frame's status bar says which files are being checked in the
// background ("Checking support.db..."), for as long as a check of one goes
// on in any window.
void showCheckNote(const QString& fileName, bool going);

} // namespace kelvora::ui
