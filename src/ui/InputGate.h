#pragma once
// While long work pumps every event, user input goes to one window only
// (its Cancel): the windows whose work waits must not start more work
// meanwhile, nor be closed from the window system's close box. Installed
// on the application for as long as it lives.

#include <QEvent>
#include <QObject>
#include <QPointer>

class QWidget;

namespace kelvora::ui {

class InputGate final : public QObject {
public:
    explicit InputGate(QWidget* window);
    ~InputGate() override;
    InputGate(const InputGate&) = delete;
    InputGate& operator=(const InputGate&) = delete;

    bool eventFilter(QObject* watched, QEvent* event) override;

    static bool isUserInput(QEvent::Type type);

private:
    QPointer<QWidget> m_window;
};

} // namespace kelvora::ui
