#pragma once
// A window's placement kept in the settings store under a section of its
// own: "Maximize" and "Minimize" ("Yes" or "No"), "XPos", "YPos", "Width"
// and "Height". Read when the window opens, written when it closes; a
// coordinate the window left at its default is removed instead of written.

#include "platform/Settings.h"

#include <QObject>
#include <QPointer>
#include <QRect>

#include <array>

class QWidget;

namespace kelvora::ui::report {

class WindowPlacement final : public QObject {
    Q_OBJECT
public:
    // Applies the stored placement to a window that is showing (its MDI
    // sub-window when it has one) and saves it when the window closes.
    // `maximized` opens it maximised whatever was stored.
    static WindowPlacement* attach(QWidget* window, platform::SettingsStore* store,
                                   const platform::PlacementKeys& keys, bool maximized = false);

    void save();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    WindowPlacement(QWidget* window, platform::SettingsStore* store,
                    const platform::PlacementKeys& keys);
    void restore(bool maximized);
    QWidget* frame() const;

    QPointer<QWidget> m_window;
    platform::SettingsStore* m_store;
    platform::PlacementKeys m_keys;
    QRect m_normal; // the last placement that was neither maximised nor minimised
    std::array<int, 4> m_opened{};
    std::array<bool, 4> m_stored{};
    bool m_saved = false;
};

} // namespace kelvora::ui::report
