/*
 * Tries the limit and every item top strictly between 0 and the limit, lowest on the page first,
 * and returns the first cut that crosses no unsplittable item.
 */
#include "ui/report/BandBreak.h"

#include <algorithm>
#include <functional>

namespace kelvora::ui::report {

int findBreak(const std::vector<ItemExtent>& extents, int limit) {
    std::vector<int> candidates{limit};
    for (const ItemExtent& e : extents) {
        if (e.top > 0 && e.top < limit)
            candidates.push_back(e.top);
    }
    std::sort(candidates.begin(), candidates.end(), std::greater<>());
    for (int cut : candidates) {
        // E.g. text at 0–100 and 80–200 with limit 150: 150 falls inside the second item and 80
        // inside the first, so the limit 150 is returned.
        const bool clean = std::none_of(extents.begin(), extents.end(), [cut](const ItemExtent& e) {
            return !e.splittable && e.top < cut && cut < e.bottom;
        });
        if (clean)
            return cut;
    }
    return limit;
}

} // namespace kelvora::ui::report
