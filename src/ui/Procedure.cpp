#include "Procedure.h"

#include "AppState.h"
#include "WindowContext.h"

#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace kelvora::ui {
namespace {

QPointer<QMdiArea> g_area;

// Marks a window that keeps its caller disabled until it ends.
constexpr char HoldsCaller[] = "kelvoraHoldsCaller";

bool isFixedSize(const QWidget* window) {
    return window->minimumSize() == window->maximumSize();
}

QMdiSubWindow* addToArea(QWidget* window) {
    QMdiSubWindow* sub = g_area->addSubWindow(window);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // A window that closes itself takes its frame with it.
    QObject::connect(window, &QObject::destroyed, sub, &QMdiSubWindow::close);
    // A window of fixed size keeps it inside the frame too: no resizing
    // and no maximising.
    if (isFixedSize(window)) {
        sub->setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
        if (sub->layout())
            sub->layout()->setSizeConstraint(QLayout::SetFixedSize);
    }
    sub->setWindowIcon(window->windowIcon());
    return sub;
}

// Inside the frame the controls may be drawn larger than they were measured
// on their own: the window takes the least size they need.
void fitControls(QWidget* window, QMdiSubWindow* sub) {
    QLayout* layout = window->layout();
    if (!layout)
        return;
    const QSize need = layout->minimumSize();
    if (need.width() <= window->width() && need.height() <= window->height())
        return;
    const QSize decoration = sub->size() - window->size();
    const QSize size = window->size().expandedTo(need);
    window->setMinimumSize(window->minimumSize().expandedTo(need));
    if (window->maximumWidth() < size.width() || window->maximumHeight() < size.height())
        window->setMaximumSize(window->maximumSize().expandedTo(size));
    window->resize(size);
    sub->resize(size + decoration);
}

// A window larger than the frame's client area would open with part of it
// (its buttons, often) out of reach: the frame grows to hold it, as far as
// the screen allows, and stays on the screen.
void makeRoomFor(QMdiSubWindow* sub) {
    QWidget* frame = g_area->window();
    const QSize client = g_area->viewport()->size();
    const QSize missing(std::max(0, sub->width() - client.width()),
                        std::max(0, sub->height() - client.height()));
    if (missing.width() == 0 && missing.height() == 0)
        return;
    if (frame->isMaximized() || frame->isFullScreen() || !frame->isVisible())
        return;
    QRect wanted = frame->geometry();
    wanted.setSize(wanted.size() + missing);
    if (const QScreen* screen = frame->screen()) {
        const QRect available = screen->availableGeometry();
        const QSize decoration = frame->frameGeometry().size() - frame->size();
        // Never smaller than it is: the screen only limits the growth.
        wanted.setSize(
            wanted.size().boundedTo(available.size() - decoration).expandedTo(frame->size()));
        wanted.moveRight(std::min(wanted.right(), available.right() - decoration.width()));
        wanted.moveBottom(std::min(wanted.bottom(), available.bottom() - decoration.height()));
        wanted.moveLeft(std::max(wanted.left(), available.left()));
        wanted.moveTop(std::max(wanted.top(), available.top()));
    }
    frame->setGeometry(wanted);
    if (QLayout* layout = frame->layout())
        layout->activate();
}

// Holds a context as a child object of its window, so that it goes with the
// window (after the window's own destructor has closed what it opened).
class ContextHolder final : public QObject {
public:
    ContextHolder(QObject* parent, std::unique_ptr<WindowContext> context)
        : QObject(parent)
        , m_context(std::move(context)) {}

private:
    std::unique_ptr<WindowContext> m_context;
};

} // namespace

void WindowHost::setMdiArea(QMdiArea* area) {
    g_area = area;
}

QMdiArea* WindowHost::mdiArea() {
    return g_area;
}

void WindowHost::show(QWidget* window) {
    if (isFixedSize(window))
        return showCentred(window, nullptr);
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (g_area) {
        // The area would open it maximised like the window now active (a
        // preview opens maximised): every later window would then fill the
        // frame. A window opens at its own size; the user maximises it.
        const bool maximizes = !g_area->testOption(QMdiArea::DontMaximizeSubWindowOnActivation);
        g_area->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
        QMdiSubWindow* sub = addToArea(window);
        sub->showNormal();
        window->show();
        makeRoomFor(sub);
        // Where the area put it, but wholly inside.
        const QRect area = g_area->viewport()->rect();
        QRect placed = sub->geometry();
        placed.moveLeft(std::max(0, std::min(placed.left(), area.right() - placed.width())));
        placed.moveTop(std::max(0, std::min(placed.top(), area.bottom() - placed.height())));
        sub->move(placed.topLeft());
        g_area->setActiveSubWindow(sub);
        g_area->setOption(QMdiArea::DontMaximizeSubWindowOnActivation, !maximizes);
    } else {
        window->show();
    }
}

void WindowHost::showCentred(QWidget* window, QWidget* over) {
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (!g_area) {
        window->show();
        return;
    }
    // The area would open it maximised like the window now active; a small
    // window made frame-sized loses its title bar and means nothing.
    const bool maximizes = !g_area->testOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    g_area->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    QMdiSubWindow* sub = addToArea(window);
    sub->showNormal();
    window->show();
    fitControls(window, sub);
    makeRoomFor(sub);
    const QWidget* overFrame = over ? frameOf(over) : nullptr;
    const QRect area = g_area->viewport()->rect();
    const QRect target =
        overFrame && overFrame->parentWidget() == g_area->viewport() && !overFrame->isMaximized()
            ? overFrame->geometry()
            : area;
    QRect placed(QPoint(), sub->size());
    placed.moveCenter(target.center());
    // Keep the title bar within reach.
    placed.moveLeft(std::max(0, std::min(placed.left(), area.right() - placed.width())));
    placed.moveTop(std::max(0, std::min(placed.top(), area.bottom() - placed.height())));
    sub->move(placed.topLeft());
    g_area->setActiveSubWindow(sub);
    g_area->setOption(QMdiArea::DontMaximizeSubWindowOnActivation, !maximizes);
}

QWidget* WindowHost::holdCaller(QWidget* window, QWidget* caller) {
    QWidget* frame = frameOf(caller);
    if (!frame)
        return nullptr;
    window->setProperty(HoldsCaller, true);
    frame->setEnabled(false);
    return frame;
}

bool WindowHost::closeAll() {
    if (!g_area)
        return true;
    auto visible = [] {
        int n = 0;
        for (QMdiSubWindow* sub : g_area->subWindowList())
            n += sub->widget() && sub->widget()->isVisible() ? 1 : 0;
        return n;
    };
    // Forms first, newest first, so that one called by another form goes
    // before it; the first that stays open stops everything.
    for (;;) {
        QMdiSubWindow* form = nullptr;
        for (QMdiSubWindow* sub : g_area->subWindowList(QMdiArea::CreationOrder))
            if (sub->widget() && sub->widget()->isVisible() &&
                sub->widget()->property(HoldsCaller).toBool())
                form = sub;
        if (!form)
            break;
        if (!form->close())
            return false;
    }
    for (int before = visible(); before > 0;) {
        g_area->closeAllSubWindows();
        const int after = visible();
        if (after == before)
            return false;
        before = after;
    }
    return true;
}

QWidget* WindowHost::frameOf(QWidget* window) {
    if (!window)
        return nullptr;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        return sub;
    return window;
}

void WindowHost::activate(QWidget* window) {
    auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    if (sub && sub->mdiArea())
        sub->mdiArea()->setActiveSubWindow(sub);
    window->activateWindow();
}

void adoptContext(QWidget* window, std::unique_ptr<WindowContext> context) {
    new ContextHolder(window, std::move(context));
}

void startOnNewContext(const std::function<QWidget*(WindowContext&)>& procedure) {
    AppState* state = AppState::instance();
    Q_ASSERT(state);
    auto context = std::make_unique<WindowContext>(state->errors());
    if (QWidget* window = procedure(*context))
        adoptContext(window, std::move(context));
}

} // namespace kelvora::ui

namespace kelvora::ui {

void startWindowOnNewContext(const std::function<QWidget*(WindowContext&)>& procedure) {
    startOnNewContext([&procedure](WindowContext& context) {
        QWidget* window = procedure(context);
        if (window)
            WindowHost::show(window);
        return window;
    });
}

} // namespace kelvora::ui
