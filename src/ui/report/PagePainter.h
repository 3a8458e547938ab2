#pragma once
// The one routine that draws report pages, whatever the device: the
// preview, the printer, a PDF or a PNG image.

#include "ui/report/DisplayList.h"

class QPainter;

namespace kelvora::ui::report {

class TextShapes;

class PagePainter final {
public:
    // Draws the page with the paper's top left corner at the painter's
    // origin, at `scale` device pixels per thousandth of an inch. The
    // painter's state is restored afterwards. Texts are shaped through
    // `shapes`, kept by the caller across the pages of one output; without
    // it, through shapes kept for this page only.
    static void paint(QPainter& painter, const Page& page, double scale,
                      TextShapes* shapes = nullptr);
};

} // namespace kelvora::ui::report
