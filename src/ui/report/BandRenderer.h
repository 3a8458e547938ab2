#pragma once
// Turns a band's controls into display-list items for one printing of the
// band: works out every text (field values, run-time texts, page number,
// running totals), wraps text areas and lets them push what lies below down.

#include "ui/report/Band.h"
#include "ui/report/DisplayList.h"
#include "ui/report/RunningTotal.h"

#include <QHash>

#include <vector>

namespace kelvora::ui::report {

struct RenderState {
    int pageNumber = 0;
    const std::vector<RunningTotal>* totals = nullptr;
    const QHash<QString, QString>* texts = nullptr;
};

class BandRenderer final {
public:
    // Appends the band's items with its top left corner at `origin` and
    // returns its height as printed (more than declared when text areas grew).
    // `sectionTops`, when given, gets where the band's sections start as
    // printed, from the band's top.
    static int render(const Band& band, QPoint origin, const RenderState& state,
                      std::vector<Item>& out, std::vector<int>* sectionTops = nullptr);
    static QString textOf(const Control& control, const RenderState& state);
};

} // namespace kelvora::ui::report
