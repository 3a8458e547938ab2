#pragma once
// The printer the print preview sends pages to: the system's, unless a test
// or another front end put one in its place.

#include "platform/Printer.h"

#include <memory>

namespace kelvora::ui::report {

platform::Printer& previewPrinter();
// nullptr goes back to the system printer.
void setPreviewPrinter(std::unique_ptr<platform::Printer> printer);

} // namespace kelvora::ui::report
