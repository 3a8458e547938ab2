#pragma once
// A window inside the frame's MDI area lives in a sub-window: that is what
// moves, maximises and must close with it, or an empty frame stays behind.

class QWidget;

namespace kelvora::ui::report {

// The MDI sub-window holding `window`, or the window itself.
QWidget* windowFrame(QWidget* window);
void closeWindowFrame(QWidget* window);
void hideWindowFrame(QWidget* window);

} // namespace kelvora::ui::report
