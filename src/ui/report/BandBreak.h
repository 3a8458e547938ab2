#pragma once
// Where a detail band too tall for the rest of the page is cut.

#include <vector>

namespace kelvora::ui::report {

struct ItemExtent {
    int top;
    int bottom;      // exclusive
    bool splittable; // a box or rule taller than a page may be cut; text never
};

// The lowest cut in (0, limit] that goes through no unsplittable item: the
// limit itself, or the top of an item that then moves to the next page. When
// an unsplittable item taller than the page makes every cut bad, the limit.
int findBreak(const std::vector<ItemExtent>& extents, int limit);

} // namespace kelvora::ui::report
