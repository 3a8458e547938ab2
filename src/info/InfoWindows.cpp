/*
 * Each start function builds its window on a fresh WindowContext from startWindowOnNewContext, and
 * the window keeps that context by reference.
 */
#include "info/InfoWindows.h"

#include "info/AboutWindow.h"
#include "info/DonationWindow.h"
#include "info/LinksWindow.h"
#include "ui/Procedure.h"

namespace kelvora::info {
namespace {

template <typename Window> void start() {
    ui::startWindowOnNewContext([](ui::WindowContext& context) -> QWidget* { return new Window(context); });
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
