#pragma once
// The preview's zoom choices: menu text, status text and value. -2 shows as
// many whole pages as are displayed, -1 fits the page width to the window,
// other values are per cent of the paper's size.

#include <QStringView>

#include <span>

namespace kelvora::ui::report {

struct ZoomEntry {
    QStringView menuText;
    QStringView statusText;
    int value;
};

inline constexpr int TilePages = -2;
inline constexpr int PageWidth = -1;

std::span<const ZoomEntry> zoomTable();

} // namespace kelvora::ui::report
