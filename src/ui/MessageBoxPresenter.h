#pragma once
// Shows a message in a QMessageBox, window-modal to the active window if any.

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
};

} // namespace kelvora::ui
