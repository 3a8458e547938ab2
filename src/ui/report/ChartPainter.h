#pragma once
// Draws a chart item: the page painter calls it for the preview, the
// printer, PDF and PNG, and the trends window for the screen, so that all
// of them show one drawing.

#include "ui/report/DisplayItems.h"

#include <QDate>

#include <vector>

class QPainter;

namespace kelvora::ui::report {

// Round ticks between `low` and `high` (in the panel's whole units), at
// least `minGap` apart on an axis `length` long: steps of 1, 2 or 5 times a
// power of ten.
struct ValueTicks {
    int first = 0;
    int last = 0;
    int step = 1;
};
ValueTicks valueTicks(int low, int high, int length, int minGap);

// Round dates from `first` to `last`: days, weeks (Mondays), month starts,
// quarter starts or years, whichever is the finest that leaves `minGap`
// thousandths of an inch between ticks on an axis `length` long.
std::vector<QDate> dateTicks(QDate first, QDate last, int length, int minGap);

class ChartPainter final {
public:
    // With the painter scaled so that one unit is a thousandth of an inch;
    // `dpi` is the device's, for the fonts.
    static void paint(QPainter& painter, const ChartItem& chart, double dpi);
};

} // namespace kelvora::ui::report
