#pragma once
// The keyboard navigation every window installs as the last step of its
// opening: Enter and the arrow keys move between controls according to the
// control's type, and tab pairs make Tab jump from one control to another
// (the person form uses them to move between sheet tabs). These bindings add
// to a window's own keys (Insert, Delete, Ctrl+Enter, Shift+Enter, Ctrl+H),
// which they never take: only plain Enter and plain arrows are bound.
//
// It also gives every window the keys that work everywhere: F1 for the
// window's help, Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PgDn and Ctrl+PgUp between
// the pages of a sheet, and, for a window inside the frame, its own Alt
// letters before those of the frame's menu bar.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <functional>

class QKeyEvent;
class QTabWidget;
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
    // What F1 does in this window: open its help, or its topic by keyword.
    void setHelp(std::function<void()> help);
    void setHelpTopic(const QString& keyword);
    // The pages of `sheet` turned by Ctrl+Tab and the like; each page
    // shown gets the focus on its first control, given page by page.
    void addPages(QTabWidget* sheet, const QList<QWidget*>& firstControls);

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
    // Alt and a letter: what of this window answers it, when the window
    // shares the frame's shortcuts.
    QList<QPair<QWidget*, int>> mnemonicTargets(const QKeyEvent* key) const;
    void pressMnemonic(const QList<QPair<QWidget*, int>>& targets);
    bool turnPage(QObject* watched, const QKeyEvent* key);

    QWidget* m_window;
    QList<QPair<QPointer<QWidget>, QPointer<QWidget>>> m_tabPairs;
    QSet<const QWidget*> m_excluded;
    QSet<const QWidget*> m_bound;
    std::function<void()> m_help;
    QPointer<QTabWidget> m_pagesSheet;
    QList<QPointer<QWidget>> m_pageFirsts;
};

} // namespace kelvora::ui
