/*
 * Creates the system printer on first use in one function-local slot, which setPreviewPrinter
 * replaces; after a null replacement, the next call creates a system printer again.
 */
#include "ui/report/PreviewPrinter.h"

namespace kelvora::ui::report {
namespace {

std::unique_ptr<platform::Printer>& slot() {
    static std::unique_ptr<platform::Printer> printer;
    return printer;
}

} // namespace

platform::Printer& previewPrinter() {
    if (!slot())
        slot() = platform::makeSystemPrinter();
    return *slot();
}

void setPreviewPrinter(std::unique_ptr<platform::Printer> printer) {
    slot() = std::move(printer);
}

} // namespace kelvora::ui::report
