/*
 * Holds the preview's zoom choices in a constexpr array local to the function, and returns a span
 * over that static storage, so callers may keep it.
 */
#include "ui/report/ZoomTable.h"

#include <array>

namespace kelvora::ui::report {

std::span<const ZoomEntry> zoomTable() {
    static constexpr std::array<ZoomEntry, 7> table{{
        {u"Tile pages", u"Zoom: Tile Pages", TilePages},
        {u"Page Width", u"Zoom: Page Width", PageWidth},
        {u"50% Zoom", u"Zoom: 50%", 50},
        {u"75% Zoom", u"Zoom: 75%", 75},
        {u"100% Zoom", u"Zoom: 100%", 100},
        {u"200% Zoom", u"Zoom: 200%", 200},
        {u"300% Zoom", u"Zoom: 300%", 300},
    }};
    return table;
}

} // namespace kelvora::ui::report
