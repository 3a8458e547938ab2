#pragma once
// The keyboard navigation every window installs as the last step of its
// opening: Enter and the arrow keys move between controls according to the
// control's type, and tab pairs make Tab jump from one control to another
// (the person form uses them to move between sheet tabs). These bindings add
// to a window's own keys (Insert, Delete, Ctrl+Enter, Shift+Enter, Ctrl+H),
// which they never take: only plain Enter and plain arrows are bound.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>

class QWidget;

namespace kelvora::ui {

class KeyboardNavigation final : public QObject {
    Q_OBJECT
public:
    // What a control is, as far as navigation goes.
    enum class Kind { None, Entry, MultiLine, SpinBox, ComboBox, List, Button, CheckBox, Radio };

    // Walks every control of the window and binds keys by type. The object
    // is a child of the window and goes with it.
    static KeyboardNavigation* install(QWidget* window);
    static KeyboardNavigation* of(QWidget* window);

    // Tab on `from` moves to `to`; Shift+Tab on `to` moves back to `from`.
    // An option of a radio group stands for its whole group.
    void addTabPair(QWidget* from, QWidget* to);
    // A control the navigation leaves alone.
    void exclude(QWidget* control);
    // Binds controls created after installation.
    void bind(QWidget* control);

    static Kind kindOf(const QWidget* control);
    // Moves the focus to the next (or previous) control of the window, as
    // Tab (or Shift+Tab) would.
    static bool moveFocus(QWidget* from, bool forward);
    // Shows the sheet tab that holds the control.
    static void reveal(QWidget* control);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit KeyboardNavigation(QWidget* window);

    QWidget* m_window;
    QList<QPair<QPointer<QWidget>, QPointer<QWidget>>> m_tabPairs;
    QSet<const QWidget*> m_excluded;
    QSet<const QWidget*> m_bound;
};

} // namespace kelvora::ui
