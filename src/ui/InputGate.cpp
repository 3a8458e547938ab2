/*
 * Application-wide event filter that drops user input, and spontaneous close requests, aimed at
 * anything outside one window; it is installed when made and removed when destroyed.
 */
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
    // The application object may already be gone when the gate is destroyed.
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
    // The window system's close box is the user's too: closing a window
    // whose work waits would pull its state away from under that work.
    const bool closing = event->type() == QEvent::Close && event->spontaneous();
    if (!closing && !isUserInput(event->type()))
        return false;
    // Once the window is destroyed, or the target is neither a QWidget nor a QWindow, input stays
    // held.
    bool held = true;
    if (!m_window)
        held = true;
    else if (auto* widget = qobject_cast<QWidget*>(watched))
        held = widget != m_window && !m_window->isAncestorOf(widget);
    else if (auto* window = qobject_cast<QWindow*>(watched))
        held = window != m_window->windowHandle();
    // Ignoring the close keeps the window open; returning true then stops the event reaching it.
    if (held && closing)
        event->ignore();
    return held;
}

} // namespace kelvora::ui
