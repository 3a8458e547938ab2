#include "ui/report/WindowPlacement.h"

#include "ui/report/WindowFrame.h"

#include "platform/SettingsStore.h"

#include <QEvent>
#include <QWidget>

namespace kelvora::ui::report {
namespace {

const std::array<QString, 4>& coordinateNames() {
    static const std::array<QString, 4> names{QStringLiteral("XPos"), QStringLiteral("YPos"),
                                              QStringLiteral("Width"), QStringLiteral("Height")};
    return names;
}

std::array<int, 4> coordinatesOf(const QRect& r) {
    return {r.x(), r.y(), r.width(), r.height()};
}

QString yesNo(bool value) {
    return value ? QStringLiteral("Yes") : QStringLiteral("No");
}

} // namespace

WindowPlacement::WindowPlacement(QWidget* window, platform::SettingsStore* store,
                                 const QString& section)
    : QObject(window)
    , m_window(window)
    , m_store(store)
    , m_section(section) {}

WindowPlacement* WindowPlacement::attach(QWidget* window, platform::SettingsStore* store,
                                         const QString& section, bool maximized) {
    auto* placement = new WindowPlacement(window, store, section);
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
    QWidget* f = frame();
    QRect r = f->geometry();
    bool maximize = maximized;
    if (m_store) {
        for (std::size_t i = 0; i < 4; ++i) {
            bool ok = false;
            const int v = m_store->value(m_section, coordinateNames()[i]).trimmed().toInt(&ok);
            m_stored[i] = ok;
            if (!ok)
                continue;
            switch (i) {
            case 0:
                r.moveLeft(v);
                break;
            case 1:
                r.moveTop(v);
                break;
            case 2:
                r.setWidth(std::max(v, f->minimumWidth()));
                break;
            case 3:
                r.setHeight(std::max(v, f->minimumHeight()));
                break;
            }
        }
        maximize = maximize || m_store->value(m_section, QStringLiteral("Maximize")).trimmed() ==
                                   QStringLiteral("Yes");
        // A stored "Minimize" is written but not obeyed: a report that opens
        // minimised looks to its user as if it never came.
    }
    f->setGeometry(r);
    m_normal = f->geometry();
    m_opened = coordinatesOf(m_normal);
    if (maximize)
        f->showMaximized();
}

bool WindowPlacement::eventFilter(QObject* watched, QEvent* event) {
    QWidget* f = frame();
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
        if (watched == f && !(f->windowState() &
                              (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)))
            m_normal = f->geometry();
        break;
    case QEvent::Close:
        save();
        break;
    default:
        break;
    }
    return false;
}

void WindowPlacement::save() {
    QWidget* f = frame();
    if (m_saved || !m_store || !f)
        return;
    m_saved = true;
    m_store->setValue(m_section, QStringLiteral("Maximize"), yesNo(f->isMaximized()));
    m_store->setValue(m_section, QStringLiteral("Minimize"), yesNo(f->isMinimized()));
    const std::array<int, 4> now = coordinatesOf(m_normal);
    for (std::size_t i = 0; i < 4; ++i) {
        if (!m_stored[i] && now[i] == m_opened[i])
            m_store->remove(m_section, coordinateNames()[i]);
        else
            m_store->setValue(m_section, coordinateNames()[i], QString::number(now[i]));
    }
}

} // namespace kelvora::ui::report
