#include "KeyboardNavigation.h"

#include "AppState.h"
#include "platform/Help.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QWidget>

#include <algorithm>
#include <climits>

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

// The letter a text marks with "&" (a doubled "&" is the character itself).
QChar mnemonicOf(const QString& text) {
    for (qsizetype i = 0; i + 1 < text.size(); ++i)
        if (text.at(i) == QLatin1Char('&')) {
            if (text.at(i + 1) != QLatin1Char('&'))
                return text.at(i + 1).toUpper();
            ++i;
        }
    return {};
}

// Alt with a letter or digit, nothing else held: what a mnemonic is pressed with.
QChar mnemonicKey(const QKeyEvent* e) {
    if ((e->modifiers() & ~Qt::KeypadModifier) != Qt::AltModifier)
        return {};
    const int k = e->key();
    if ((k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9))
        return QChar(k);
    return {};
}

// +1 for the next page, -1 for the one before, 0 for any other key.
int pageStep(const QKeyEvent* e) {
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    if (!(mods & Qt::ControlModifier) || (mods & (Qt::AltModifier | Qt::MetaModifier)))
        return 0;
    const bool shift = mods & Qt::ShiftModifier;
    switch (e->key()) {
    case Qt::Key_Tab:
        return shift ? -1 : 1;
    case Qt::Key_Backtab:
        return -1;
    case Qt::Key_PageDown:
        return shift ? 0 : 1;
    case Qt::Key_PageUp:
        return shift ? 0 : -1;
    default:
        return 0;
    }
}

// Sees the keys of the whole program before anything else does: the frame's
// window area takes Ctrl+Tab for itself as soon as it is pressed, wherever.
class PageKeys final : public QObject {
public:
    PageKeys(QObject* parent, std::function<bool(QObject*, const QKeyEvent*)> turn)
        : QObject(parent)
        , m_turn(std::move(turn)) {
        setObjectName(QStringLiteral("pageKeys"));
        qApp->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        const auto* key = static_cast<const QKeyEvent*>(event);
        return pageStep(key) != 0 && m_turn(watched, key);
    }

private:
    std::function<bool(QObject*, const QKeyEvent*)> m_turn;
};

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
    // Keys no control took come up to the window: F1, a letter of its own.
    nav->bind(window);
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

void KeyboardNavigation::setHelp(std::function<void()> help) {
    m_help = std::move(help);
}

void KeyboardNavigation::setHelpTopic(const QString& keyword) {
    setHelp([keyword] {
        if (platform::Help* h = AppState::instance() ? AppState::instance()->help() : nullptr)
            h->showTopic(keyword);
    });
}

void KeyboardNavigation::addPages(QTabWidget* sheet, const QList<QWidget*>& firstControls) {
    m_pagesSheet = sheet;
    m_pageFirsts.clear();
    for (QWidget* w : firstControls)
        m_pageFirsts << w;
    if (!findChild<QObject*>(QStringLiteral("pageKeys"), Qt::FindDirectChildrenOnly))
        new PageKeys(this, [this](QObject* watched, const QKeyEvent* key) {
            return turnPage(watched, key);
        });
}

bool KeyboardNavigation::turnPage(QObject* watched, const QKeyEvent* key) {
    auto* w = qobject_cast<QWidget*>(watched);
    QTabWidget* sheet = m_pagesSheet;
    if (!w || !sheet || (w != m_window && !m_window->isAncestorOf(w)) || !m_window->isEnabled())
        return false;
    const int count = sheet->count();
    const int step = pageStep(key);
    int page = sheet->currentIndex();
    for (int tries = 0; tries < count; ++tries) {
        page = (page + step + count) % count;
        if (sheet->isTabEnabled(page))
            break;
    }
    sheet->setCurrentIndex(page);
    // The page's first control that can take the focus now (a control
    // locked for view mode may not), or the next after it on that page.
    QWidget* pageWidget = sheet->widget(page);
    QWidget* first = m_pageFirsts.value(page);
    for (QWidget* c = first ? controlOf(landingOf(first)) : nullptr;
         c && pageWidget->isAncestorOf(c); c = c->nextInFocusChain()) {
        if (c->focusProxy() || !c->isEnabled() || !(c->focusPolicy() & Qt::TabFocus) ||
            !c->isVisibleTo(m_window))
            continue;
        c->setFocus(Qt::TabFocusReason);
        return true;
    }
    pageWidget->setFocus(Qt::TabFocusReason);
    return true;
}

QList<QPair<QWidget*, int>> KeyboardNavigation::mnemonicTargets(const QKeyEvent* key) const {
    QList<QPair<QWidget*, int>> out;
    const QChar letter = mnemonicKey(key);
    if (letter.isNull())
        return out;
    for (QWidget* w : m_window->findChildren<QWidget*>()) {
        // What the user sees of this window now; a menu that pops up from
        // it is a window of its own.
        if (!w->isVisible() || !w->isEnabled() || w->window() != m_window->window())
            continue;
        if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            if (mnemonicOf(button->text()) == letter)
                out.append({w, -1});
        } else if (auto* label = qobject_cast<QLabel*>(w)) {
            if (label->buddy() && label->buddy()->isEnabled() &&
                mnemonicOf(label->text()) == letter)
                out.append({w, -1});
        } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
            if (mnemonicOf(group->title()) == letter)
                out.append({w, -1});
        } else if (auto* bar = qobject_cast<QTabBar*>(w)) {
            for (int i = 0; i < bar->count(); ++i)
                if (bar->isTabVisible(i) && bar->isTabEnabled(i) &&
                    mnemonicOf(bar->tabText(i)) == letter)
                    out.append({w, i});
        } else if (auto* menus = qobject_cast<QMenuBar*>(w)) {
            const QList<QAction*> actions = menus->actions();
            for (int i = 0; i < actions.size(); ++i)
                if (actions[i]->isVisible() && actions[i]->isEnabled() &&
                    mnemonicOf(actions[i]->text()) == letter)
                    out.append({w, i});
        }
    }
    return out;
}

namespace {

// Where the focus goes for a mnemonic's owner: a prompt's entry, a group's
// chosen option.
QWidget* focusOf(QWidget* owner) {
    if (auto* label = qobject_cast<QLabel*>(owner))
        return label->buddy();
    if (qobject_cast<QGroupBox*>(owner)) {
        const QList<QRadioButton*> options = owner->findChildren<QRadioButton*>();
        for (QRadioButton* r : options)
            if (r->isChecked())
                return r;
        for (QWidget* c : owner->findChildren<QWidget*>())
            if (c->focusPolicy() & Qt::TabFocus && c->isEnabled())
                return c;
    }
    return owner;
}

} // namespace

// One owner: it acts as Qt would have it act on its shortcut. Several: the
// focus goes round them and nothing is pressed, as the user cannot have
// meant all of them.
void KeyboardNavigation::pressMnemonic(const QList<QPair<QWidget*, int>>& found) {
    QList<QPair<QWidget*, int>> targets = found;
    if (targets.size() > 1) {
        // Round them in the window's Tab order.
        QHash<const QWidget*, int> place;
        int n = 0;
        for (QWidget* w = m_window->nextInFocusChain(); w && w != m_window && n < 100000;
             w = w->nextInFocusChain())
            place.insert(w, n++);
        std::stable_sort(targets.begin(), targets.end(), [&place](const auto& a, const auto& b) {
            return place.value(focusOf(a.first), INT_MAX) < place.value(focusOf(b.first), INT_MAX);
        });
        int current = -1;
        for (int i = 0; i < targets.size(); ++i) {
            QWidget* f = focusOf(targets[i].first);
            if (f && (f->hasFocus() || f->isAncestorOf(QApplication::focusWidget())))
                current = i;
        }
        QWidget* next = focusOf(targets[(current + 1) % targets.size()].first);
        if (next) {
            reveal(next);
            next->setFocus(Qt::ShortcutFocusReason);
        }
        return;
    }
    auto [owner, index] = targets.first();
    if (auto* button = qobject_cast<QAbstractButton*>(owner)) {
        if (button->isCheckable())
            button->setFocus(Qt::ShortcutFocusReason);
        button->animateClick();
    } else if (auto* bar = qobject_cast<QTabBar*>(owner)) {
        bar->setCurrentIndex(index);
    } else if (auto* menus = qobject_cast<QMenuBar*>(owner)) {
        menus->setActiveAction(menus->actions().value(index));
    } else if (QWidget* f = focusOf(owner)) {
        reveal(f);
        f->setFocus(Qt::ShortcutFocusReason);
    }
}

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
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return false;
    auto* control = qobject_cast<QWidget*>(watched);
    if (!control || m_excluded.contains(control))
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);

    // A window inside the frame shares the frame's shortcuts, and Qt would
    // hand an Alt letter both have to each in turn, the menu bar first: the
    // active window's own letters come first, the menu bar's when it has none.
    if (!m_window->isWindow()) {
        const QList<QPair<QWidget*, int>> targets = mnemonicTargets(key);
        if (!targets.isEmpty()) {
            if (event->type() == QEvent::ShortcutOverride)
                event->accept(); // no shortcut: the key comes to this window
            else
                pressMnemonic(targets);
            return true;
        }
    }
    if (event->type() == QEvent::ShortcutOverride)
        return false;
    if (key->key() == Qt::Key_F1 && isPlainKey(key) && m_help) {
        m_help();
        return true;
    }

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
