#pragma once
// One item of a band as the layout declares it: where it sits (thousandths of
// an inch from the band's top left corner) and where its content comes from.
// Content is worked out each time the band prints.

#include "ui/report/DisplayItems.h"
#include "ui/report/Picture.h"
#include "ui/report/ReportFont.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QVariant>

#include <functional>

namespace kelvora::ui::report {

using Value = std::function<QVariant()>;

// A running total declared by the layout (ReportLayout::addTotal).
struct TotalId {
    int index = -1;
};

// A rectangle with no size: the item takes its natural size there.
inline QRect at(int x, int y) {
    return {x, y, 0, 0};
}

struct Control {
    enum class Kind { Text, Area, Box, Line, Check, Picture, Chart };
    // Where the text of a Text or Area control comes from.
    enum class Source { Fixed, Computed, Named, PageNumber, Total };

    static constexpr int DefaultPen = 8; // thousandths of an inch

    Kind kind = Kind::Text;
    Source source = Source::Fixed;
    QRect rect;    // width or height 0: natural size
    QPoint lineTo; // Line: the other end
    ReportFont font;
    Qt::Alignment alignment = Qt::AlignLeft;
    Picture picture;
    QString text; // Fixed text, or the design-time text of a Named control
    QString name; // Named: set at run time
    Value value;
    TotalId total;
    std::function<bool()> ticked; // Check
    QImage image;                 // Picture
    std::function<ChartItem()> chart; // Chart
    int penWidth = DefaultPen;
    bool shrinkToFit = false; // Text with a width: a smaller font rather than spill over

    Control& setFont(const ReportFont& f) {
        font = f;
        return *this;
    }
    Control& setAlignment(Qt::Alignment a) {
        alignment = a;
        return *this;
    }
    Control& setPenWidth(int width) {
        penWidth = width;
        return *this;
    }
    // A text wider than its rectangle prints in a font just small enough to
    // fit it (down to MinShrunkPoints), so that a long name stays in its box
    // and on the paper.
    Control& setShrinkToFit(bool on = true) {
        shrinkToFit = on;
        return *this;
    }
    static constexpr double MinShrunkPoints = 6;
};

} // namespace kelvora::ui::report
