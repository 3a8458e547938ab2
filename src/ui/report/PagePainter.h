#pragma once
// The one routine that draws report pages, whatever the device: the
// preview, the printer, a PDF or a PNG image.

#include "ui/report/DisplayList.h"

class QPainter;

namespace kelvora::ui::report {

class PagePainter final {
public:
    // Draws the page with the paper's top left corner at the painter's
    // origin, at `scale` device pixels per thousandth of an inch. The
    // painter's state is restored afterwards.
    static void paint(QPainter& painter, const Page& page, double scale);
};

} // namespace kelvora::ui::report
