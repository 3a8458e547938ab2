#include "ui/InputGate.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace kelvora::ui {

InputGate::InputGate(QWidget* window)
    : m_window(window) {
    QCoreApplication::instance()->installEventFilter(this);
}

InputGate::~InputGate() {
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool InputGate::isUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        return true;
    default:
        return false;
    }
}

bool InputGate::eventFilter(QObject* watched, QEvent* event) {
    if (!isUserInput(event->type()))
        return false;
    if (!m_window)
        return true;
    if (auto* widget = qobject_cast<QWidget*>(watched))
        return widget != m_window && !m_window->isAncestorOf(widget);
    if (auto* window = qobject_cast<QWindow*>(watched))
        return window != m_window->windowHandle();
    return true;
}

} // namespace kelvora::ui
