/*
 * Restores a window's saved geometry when it is attached, and writes that geometry back to the
 * settings store when the window or its frame closes. attach makes the placement a child QObject
 * of the window and calls restore. It then installs the placement as an event filter on the
 * window, and also on the frame when the frame is a different widget. While the window is open,
 * the filter keeps the frame's last geometry that was not maximised, minimised or full screen. On
 * the first Close, save writes the two state flags and the four coordinates. A coordinate that was
 * absent from the store and has not changed since opening is removed instead of written.
 */
#include "ui/report/WindowPlacement.h"

#include "ui/report/WindowFrame.h"

#include "platform/SettingsStore.h"

#include <optional>

#include <QEvent>
#include <QWidget>

namespace kelvora::ui::report {
namespace {

// The order is x, y, width, height. It must match coordinatesOf and the case numbers in restore,
// because all three are indexed by the same i.
std::array<platform::SettingKey, 4> coordinateKeys(const platform::PlacementKeys& keys) {
    return {keys.x, keys.y, keys.width, keys.height};
}

std::array<int, 4> coordinatesOf(const QRect& r) {
    return {r.x(), r.y(), r.width(), r.height()};
}

} // namespace

WindowPlacement::WindowPlacement(QWidget* window, platform::SettingsStore* store,
                                 const platform::PlacementKeys& keys)
    : QObject(window)
    , m_window(window)
    , m_store(store)
    , m_keys(keys) {}

WindowPlacement* WindowPlacement::attach(QWidget* window, platform::SettingsStore* store,
                                         const platform::PlacementKeys& keys, bool maximized) {
    auto* placement = new WindowPlacement(window, store, keys);
    placement->restore(maximized);
    window->installEventFilter(placement);
    if (placement->frame() != window)
        placement->frame()->installEventFilter(placement);
    return placement;
}

QWidget* WindowPlacement::frame() const {
    return windowFrame(m_window);
}

void WindowPlacement::restore(bool maximized) {
    // The frame's current geometry is the starting point, so any coordinate missing from the store
    // keeps the value the window already has.
    QWidget* f = frame();
    QRect r = f->geometry();
    bool maximize = maximized;
    if (m_store) {
        const auto keys = coordinateKeys(m_keys);
        for (std::size_t i = 0; i < 4; ++i) {
            const std::optional<int> stored = platform::readNumber(*m_store, keys[i]);
            // m_stored records which of the four keys existed. save uses it to tell a coordinate
            // the user never changed apart from one that was stored before.
            m_stored[i] = stored.has_value();
            if (!stored)
                continue;
            const int v = *stored;
            switch (i) {
            case 0:
                r.moveLeft(v);
                break;
            case 1:
                r.moveTop(v);
                break;
            case 2:
                // A stored size below the frame's minimum is raised to that minimum. For example,
                // a stored width of 50 with a minimum width of 200 gives 200.
                r.setWidth(std::max(v, f->minimumWidth()));
                break;
            case 3:
                r.setHeight(std::max(v, f->minimumHeight()));
                break;
            }
        }
        maximize = maximize || platform::readYesNo(*m_store, m_keys.maximize);
        // A stored "Minimize" is written but not obeyed: a report that opens
        // minimised looks to its user as if it never came.
    }
    f->setGeometry(r);
    // Read back from the frame rather than taken from r, so m_normal and m_opened hold the
    // geometry the frame actually accepted after setGeometry.
    m_normal = f->geometry();
    m_opened = coordinatesOf(m_normal);
    // Maximising comes after setGeometry, so the normal geometry recorded above is the one the
    // frame keeps underneath its maximised state.
    if (maximize)
        f->showMaximized();
}

bool WindowPlacement::eventFilter(QObject* watched, QEvent* event) {
    QWidget* f = frame();
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
        // Only the frame's own Move and Resize events count, and only in the normal state, so a
        // maximised or minimised geometry never replaces m_normal.
        if (watched == f && !(f->windowState() &
                              (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)))
            m_normal = f->geometry();
        break;
    case QEvent::Close:
        // A Close event from either the window or the frame saves the placement; m_saved turns any
        // later call into a no-op.
        save();
        break;
    default:
        break;
    }
    // Returning false lets every event continue to the watched widget unchanged.
    return false;
}

void WindowPlacement::save() {
    QWidget* f = frame();
    if (m_saved || !m_store || !f)
        return;
    m_saved = true;
    platform::writeYesNo(*m_store, m_keys.maximize, f->isMaximized());
    platform::writeYesNo(*m_store, m_keys.minimize, f->isMinimized());
    // The coordinates come from m_normal, so a window closed while maximised still stores its
    // normal geometry, and the state goes into the separate flag.
    const std::array<int, 4> now = coordinatesOf(m_normal);
    const auto keys = coordinateKeys(m_keys);
    for (std::size_t i = 0; i < 4; ++i) {
        // For example, if x was absent at opening and is still 100 at closing, the XPos key is
        // removed. If the window moved to 120, or x was stored before, the current value is
        // written.
        if (!m_stored[i] && now[i] == m_opened[i])
            platform::remove(*m_store, keys[i]);
        else
            platform::writeNumber(*m_store, keys[i], now[i]);
    }
}

} // namespace kelvora::ui::report
