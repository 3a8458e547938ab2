#include "Procedure.h"

#include "AppState.h"
#include "ThreadContext.h"

#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

namespace kelvora::ui {
namespace {

QPointer<QMdiArea> g_area;

// Holds a context as a child object of its window, so that it goes with the
// window (after the window's own destructor has closed what it opened).
class ContextHolder final : public QObject {
public:
    ContextHolder(QObject* parent, std::unique_ptr<ThreadContext> context)
        : QObject(parent)
        , m_context(std::move(context)) {}

private:
    std::unique_ptr<ThreadContext> m_context;
};

} // namespace

void WindowHost::setMdiArea(QMdiArea* area) { g_area = area; }

QMdiArea* WindowHost::mdiArea() { return g_area; }

void WindowHost::show(QWidget* window) {
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (g_area) {
        QMdiSubWindow* sub = g_area->addSubWindow(window);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        // A window that closes itself takes its frame with it.
        QObject::connect(window, &QObject::destroyed, sub, &QMdiSubWindow::close);
        // A window of fixed size keeps it inside the frame too: no resizing
        // and no maximising.
        if (window->minimumSize() == window->maximumSize()) {
            sub->setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
            if (sub->layout())
                sub->layout()->setSizeConstraint(QLayout::SetFixedSize);
        }
        sub->setWindowIcon(window->windowIcon());
        sub->show();
        window->show();
        g_area->setActiveSubWindow(sub);
    } else {
        window->show();
    }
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

void adoptContext(QWidget* window, std::unique_ptr<ThreadContext> context) {
    new ContextHolder(window, std::move(context));
}

void startOnNewContext(const std::function<QWidget*(ThreadContext&)>& procedure) {
    AppState* state = AppState::instance();
    Q_ASSERT(state);
    auto context = std::make_unique<ThreadContext>(state->errors());
    if (QWidget* window = procedure(*context))
        adoptContext(window, std::move(context));
}

} // namespace kelvora::ui

namespace kelvora::ui {

void startWindowOnNewContext(const std::function<QWidget*(ThreadContext&)>& procedure) {
    startOnNewContext([&procedure](ThreadContext& context) {
        QWidget* window = procedure(context);
        if (window)
            WindowHost::show(window);
        return window;
    });
}

} // namespace kelvora::ui
