#include "KeyboardNavigation.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QWidget>

namespace kelvora::ui {
namespace {

bool isPlainKey(const QKeyEvent* e) {
    return (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

bool isEnter(const QKeyEvent* e) { return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter; }

// The focus chain member that takes keyboard focus for this widget.
QWidget* controlOf(QWidget* w) {
    while (w && w->focusProxy())
        w = w->focusProxy();
    return w;
}

// The options of the exclusive radio group a button belongs to, in their
// order on the window.
QList<QRadioButton*> optionsOf(const QWidget* w) {
    const auto* radio = qobject_cast<const QRadioButton*>(w);
    if (!radio || !radio->autoExclusive() || !radio->parentWidget())
        return {};
    QList<QRadioButton*> out;
    for (QObject* o : radio->parentWidget()->children())
        if (auto* r = qobject_cast<QRadioButton*>(o); r && r->autoExclusive())
            out << r;
    return out;
}

// A tab pair names one option of a group and holds for the whole group:
// the user may be on any option. Coming back lands on the checked option,
// or the first when none is checked, as Tab into a group does.
bool sameControl(const QWidget* paired, const QWidget* control) {
    return paired == control || (control && optionsOf(paired).contains(control));
}

QWidget* landingOf(QWidget* paired) {
    const QList<QRadioButton*> options = optionsOf(paired);
    for (QRadioButton* r : options)
        if (r->isChecked())
            return r;
    return options.isEmpty() ? paired : options.first();
}

} // namespace

KeyboardNavigation::KeyboardNavigation(QWidget* window)
    : QObject(window)
    , m_window(window) {
    setObjectName(QStringLiteral("keyboardNavigation"));
}

KeyboardNavigation* KeyboardNavigation::install(QWidget* window) {
    KeyboardNavigation* nav = of(window);
    if (!nav)
        nav = new KeyboardNavigation(window);
    const QList<QWidget*> controls = window->findChildren<QWidget*>();
    for (QWidget* control : controls)
        nav->bind(control);
    return nav;
}

KeyboardNavigation* KeyboardNavigation::of(QWidget* window) {
    return window->findChild<KeyboardNavigation*>(QStringLiteral("keyboardNavigation"), Qt::FindDirectChildrenOnly);
}

void KeyboardNavigation::bind(QWidget* control) {
    if (m_bound.contains(control))
        return;
    m_bound.insert(control);
    control->installEventFilter(this);
}

void KeyboardNavigation::addTabPair(QWidget* from, QWidget* to) {
    m_tabPairs.append(qMakePair(QPointer<QWidget>(from), QPointer<QWidget>(to)));
    for (QWidget* end : {from, to}) {
        bind(end);
        for (QRadioButton* option : optionsOf(end))
            bind(option);
    }
}

void KeyboardNavigation::exclude(QWidget* control) { m_excluded.insert(control); }

KeyboardNavigation::Kind KeyboardNavigation::kindOf(const QWidget* control) {
    if (!control)
        return Kind::None;
    const QVariant declared = control->property("navigationKind");
    if (declared.isValid())
        return Kind(declared.toInt());
    if (qobject_cast<const QPlainTextEdit*>(control) || qobject_cast<const QTextEdit*>(control))
        return Kind::MultiLine;
    if (const auto* combo = qobject_cast<const QComboBox*>(control))
        return combo->isEditable() ? Kind::ComboBox : Kind::List; // a drop-down list
    if (qobject_cast<const QAbstractSpinBox*>(control))
        return Kind::SpinBox;
    if (qobject_cast<const QLineEdit*>(control))
        return control->parentWidget() && (qobject_cast<const QAbstractSpinBox*>(control->parentWidget()) ||
                                           qobject_cast<const QComboBox*>(control->parentWidget()))
                   ? Kind::None // the editor inside a spin or combo box: its owner is the control
                   : Kind::Entry;
    if (qobject_cast<const QAbstractItemView*>(control))
        return control->parentWidget() && control->parentWidget()->inherits("QComboBoxPrivateContainer")
                   ? Kind::None
                   : Kind::List;
    if (qobject_cast<const QCheckBox*>(control))
        return Kind::CheckBox;
    if (qobject_cast<const QRadioButton*>(control))
        return Kind::Radio;
    if (qobject_cast<const QPushButton*>(control) || qobject_cast<const QToolButton*>(control))
        return Kind::Button;
    return Kind::None;
}

bool KeyboardNavigation::moveFocus(QWidget* from, bool forward) {
    QWidget* window = from->window();
    QWidget* w = from;
    // Walk the focus chain past `from` to the next control that can take the
    // focus by Tab, inside the same window.
    for (int guard = 0; guard < 10000; ++guard) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == from)
            return false;
        if (w->window() != window || w->focusProxy())
            continue;
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(window)) {
            w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}

// A control on a sheet tab that is not shown cannot take the focus: its tab
// is shown first.
void KeyboardNavigation::reveal(QWidget* control) {
    for (QWidget* w = control; w && w->parentWidget(); w = w->parentWidget())
        if (auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget()))
            if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()))
                tabs->setCurrentWidget(w);
}

bool KeyboardNavigation::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* control = qobject_cast<QWidget*>(watched);
    if (!control || m_excluded.contains(control))
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);

    // Tab pairs.
    if (key->key() == Qt::Key_Tab && isPlainKey(key)) {
        for (const auto& pair : m_tabPairs)
            if (pair.first && sameControl(pair.first, control) && pair.second &&
                pair.second->isEnabled()) {
                reveal(pair.second);
                controlOf(landingOf(pair.second))->setFocus(Qt::TabFocusReason);
                return true;
            }
        return false;
    }
    if (key->key() == Qt::Key_Backtab) {
        for (const auto& pair : m_tabPairs)
            if (pair.second && sameControl(pair.second, control) && pair.first &&
                pair.first->isEnabled()) {
                reveal(pair.first);
                controlOf(landingOf(pair.first))->setFocus(Qt::BacktabFocusReason);
                return true;
            }
        return false;
    }
    if (!isPlainKey(key))
        return false; // Ctrl+Enter, Shift+Enter and the like belong to the window

    bool next = false;
    bool previous = false;
    const bool enter = isEnter(key);
    switch (kindOf(control)) {
    case Kind::Entry:
        next = enter || key->key() == Qt::Key_Down;
        previous = key->key() == Qt::Key_Up;
        break;
    case Kind::SpinBox:
    case Kind::ComboBox:
    case Kind::Radio:
        next = enter;
        break;
    case Kind::List:
        next = enter || key->key() == Qt::Key_Right;
        previous = key->key() == Qt::Key_Left;
        break;
    case Kind::Button:
        next = key->key() == Qt::Key_Down || key->key() == Qt::Key_Right;
        previous = key->key() == Qt::Key_Up || key->key() == Qt::Key_Left;
        break;
    case Kind::CheckBox:
        next = enter || key->key() == Qt::Key_Down || key->key() == Qt::Key_Right;
        previous = key->key() == Qt::Key_Up || key->key() == Qt::Key_Left;
        break;
    case Kind::MultiLine: // Enter keeps its meaning there
    case Kind::None:
        break;
    }
    if (next || previous) {
        moveFocus(control, next);
        return true;
    }
    return false;
}

} // namespace kelvora::ui
