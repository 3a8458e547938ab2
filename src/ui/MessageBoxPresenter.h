#pragma once
// Shows a message in a QMessageBox, window-modal to the active window if any
// and centred over the window that asked (inside the frame, the active
// window there), not over the middle of the frame or the screen.

#include "ui/MessagePresenter.h"

#include <memory>

class QMessageBox;
class QWidget;

namespace kelvora::ui {

class MessageBoxPresenter final : public MessagePresenter {
public:
    Answer present(const ShownMessage& message) override;

    // The box as present() shows it, without running it.
    static std::unique_ptr<QMessageBox> makeBox(const ShownMessage& message, QWidget* parent);
    // The window a box shown now belongs over: the one holding the focus,
    // the frame's active window, or the active top-level window.
    static QWidget* askingWindow();
};

} // namespace kelvora::ui
