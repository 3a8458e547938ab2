#include "info/InfoWindows.h"

#include "info/AboutWindow.h"
#include "info/DonationWindow.h"
#include "info/LinksWindow.h"
#include "ui/Procedure.h"

namespace kelvora::info {
namespace {

template <typename Window> void start() {
    ui::startOnNewContext([](ui::ThreadContext& context) -> QWidget* {
        auto* window = new Window(context);
        ui::WindowHost::show(window);
        return window;
    });
}

} // namespace

void startLinks() {
    start<LinksWindow>();
}
void startAbout() {
    start<AboutWindow>();
}
void startDonation() {
    start<DonationWindow>();
}

} // namespace kelvora::info
