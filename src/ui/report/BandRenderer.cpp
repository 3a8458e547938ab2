/*
 * Renders a band in two passes. First, if the band has text areas, each area's text is wrapped and
 * the height it needs beyond its declared height is recorded. Then every control becomes
 * display-list items at its declared place, pushed down by the growth of each area that ends at or
 * above its top. textOf picks the text for a control from its source. The returned height and the
 * section tops go through the same shift, so page breaking sees the band as printed.
 */
#include "ui/report/BandRenderer.h"

#include "ui/report/TextMetrics.h"

#include <algorithm>

namespace kelvora::ui::report {
namespace {

// Sizes are in thousandths of an inch, like the controls' rectangles.
constexpr int CheckBoxSize = 110;
constexpr int CheckLabelGap = 50;

struct Growth {
    int bottom; // where the area ended as declared
    int extra;
};

// How far down everything at or below y moves because areas above it grew.
int shiftAt(const std::vector<Growth>& growths, int y) {
    int shift = 0;
    // E.g. an area declared to end at 300 that grew by 120 moves an item at 300 or below it down
    // to 420, while an item at 250 stays put.
    for (const Growth& g : growths) {
        if (g.bottom <= y)
            shift += g.extra;
    }
    return shift;
}

QStringList areaLines(const Control& c, const RenderState& state) {
    return TextMetrics::wrap(c.font, BandRenderer::textOf(c, state), std::max(1, c.rect.width()));
}

// n lines take n−1 line spacings plus one line's height; e.g. 3 lines with spacing 180 and height
// 160 take 520.
int linesHeight(const ReportFont& font, qsizetype lines) {
    if (lines == 0)
        return 0;
    return int(lines - 1) * TextMetrics::lineSpacing(font) + TextMetrics::lineHeight(font);
}

QRect textRect(const Control& c, const Band& band) {
    QRect r = c.rect;
    // A text with no height gets one line of its font; with no width it gets either the room its
    // number picture needs or the rest of the band.
    if (r.height() <= 0)
        r.setHeight(TextMetrics::lineHeight(c.font));
    if (r.width() <= 0) {
        // Number pictures fall to the picture-width branch unless they are left-aligned;
        // left-aligned numbers and all other texts run to the band's right edge.
        if (c.picture.kind() == Picture::Kind::Number && !(c.alignment & Qt::AlignLeft)) {
            // A right-aligned figure with no width lines up in the room its
            // picture allows.
            r.setWidth(
                TextMetrics::width(c.font, QString(c.picture.positions(), QLatin1Char('0'))));
        } else {
            r.setWidth(std::max(1, band.width() - r.left()));
        }
    }
    return r;
}

// The control's font, made smaller when its text would not fit its width.
ReportFont fittedFont(const Control& c, const QString& text, int width) {
    ReportFont font = c.font;
    if (!c.shrinkToFit || c.rect.width() <= 0)
        return font;
    // The font shrinks in half-point steps until the text fits or it reaches MinShrunkPoints,
    // which it never goes below; controls without a declared width are never shrunk.
    while (font.points > Control::MinShrunkPoints && TextMetrics::width(font, text) > width)
        font.points = std::max(Control::MinShrunkPoints, font.points - 0.5);
    return font;
}

} // namespace

QString BandRenderer::textOf(const Control& c, const RenderState& state) {
    switch (c.source) {
    case Control::Source::Fixed:
        return c.text;
    case Control::Source::Computed:
        // A computed control with no value prints blank rather than a formatted empty value.
        return c.value ? c.picture.format(c.value()) : QString();
    case Control::Source::Named:
        // A named text prints its design text until the report sets it, or when there is no text
        // map at all.
        return state.texts ? state.texts->value(c.name, c.text) : c.text;
    case Control::Source::PageNumber:
        return c.picture.format(state.pageNumber);
    case Control::Source::Total:
        // A missing total list or an index outside it prints blank.
        if (!state.totals || c.total.index < 0 ||
            std::size_t(c.total.index) >= state.totals->size())
            return {};
        return c.picture.format((*state.totals)[std::size_t(c.total.index)].result());
    }
    return {};
}

int BandRenderer::render(const Band& band, QPoint origin, const RenderState& state,
                         std::vector<Item>& out, std::vector<int>* sectionTops) {
    std::vector<Growth> growths;
    std::vector<QStringList> wrapped;
    if (band.hasAreas()) {
        for (const Control& c : band.controls()) {
            if (c.kind != Control::Kind::Area)
                continue;
            // Wrapped lines are stored in the order the areas appear among the controls; the
            // second loop takes them back with areaIndex in the same order, so both loops must
            // walk the same controls.
            wrapped.push_back(areaLines(c, state));
            const int needed = linesHeight(c.font, wrapped.back().size());
            // Growth is never negative: text shorter than its area leaves what is below it where
            // it was declared.
            growths.push_back(
                {c.rect.top() + c.rect.height(), std::max(0, needed - c.rect.height())});
        }
    }
    // Without growing areas every y is used as declared.
    const auto down = [&](int y) { return growths.empty() ? y : y + shiftAt(growths, y); };
    const int ox = origin.x();
    const int oy = origin.y();
    std::size_t areaIndex = 0;

    for (const Control& c : band.controls()) {
        const int top = down(c.rect.top());
        switch (c.kind) {
        case Control::Kind::Text: {
            QRect r = textRect(c, band);
            r.moveTo(ox + r.left(), oy + top);
            QString text = textOf(c, state);
            const ReportFont font = fittedFont(c, text, r.width());
            // A figure wider than its picture's room grows to the right: to
            // the left lies its label.
            if (c.rect.width() <= 0 && c.picture.kind() == Picture::Kind::Number)
                r.setWidth(std::max(r.width(), TextMetrics::width(font, text)));
            out.emplace_back(TextItem{r, std::move(text), font, c.alignment});
            break;
        }
        case Control::Kind::Area: {
            const QStringList& lines = wrapped[areaIndex++];
            const int spacing = TextMetrics::lineSpacing(c.font);
            const int height = TextMetrics::lineHeight(c.font);
            for (qsizetype i = 0; i < lines.size(); ++i) {
                // An empty line prints nothing but keeps its slot, since the line's y comes from
                // its index.
                if (lines[i].isEmpty())
                    continue;
                const QRect r(ox + c.rect.left(), oy + top + int(i) * spacing, c.rect.width(),
                              height);
                out.emplace_back(TextItem{r, lines[i], c.font, c.alignment});
            }
            break;
        }
        case Control::Kind::Box: {
            // The box's bottom is shifted on its own, so a box drawn around a grown area stretches
            // with it.
            const int bottom = down(c.rect.top() + c.rect.height());
            out.emplace_back(
                BoxItem{QRect(ox + c.rect.left(), oy + top, c.rect.width(), bottom - top),
                        BoxItem::All, c.penWidth});
            break;
        }
        case Control::Kind::Line: {
            const QPoint from(ox + c.rect.left(), oy + down(c.rect.top()));
            const QPoint to(ox + c.lineTo.x(), oy + down(c.lineTo.y()));
            out.emplace_back(LineItem{from, to, c.penWidth});
            break;
        }
        case Control::Kind::Check: {
            const int line = TextMetrics::lineHeight(c.font);
            const int box = std::min(CheckBoxSize, line);
            const QRect boxRect(ox + c.rect.left(), oy + top + (line - box) / 2, box, box);
            // A check with no test prints an empty box.
            out.emplace_back(CheckItem{boxRect, c.ticked && c.ticked()});
            if (!c.text.isEmpty()) {
                const int labelX = c.rect.left() + box + CheckLabelGap;
                // Without a width, the label runs from after the box and gap to the band's right
                // edge; with one, it gets what is left of that width after the box and gap.
                const int width = c.rect.width() > 0 ? c.rect.width() - box - CheckLabelGap
                                                     : band.width() - labelX;
                out.emplace_back(TextItem{QRect(ox + labelX, oy + top, std::max(1, width), line),
                                          c.text, c.font, Qt::AlignLeft});
            }
            break;
        }
        case Control::Kind::Picture:
            out.emplace_back(PictureItem{
                QRect(ox + c.rect.left(), oy + top, c.rect.width(), c.rect.height()), c.image});
            break;
        case Control::Kind::Chart: {
            ChartItem chart = c.chart ? c.chart() : ChartItem();
            chart.rect = QRect(ox + c.rect.left(), oy + top, c.rect.width(), c.rect.height());
            out.emplace_back(std::move(chart));
            break;
        }
        }
    }
    if (sectionTops) {
        // Section starts are shifted like everything else, so a section below a grown area starts
        // where it actually prints.
        sectionTops->clear();
        for (int y : band.sectionTops())
            sectionTops->push_back(down(y));
    }
    // The printed height is the declared height plus the growth of every area ending at or above
    // the band's bottom.
    return down(band.height());
}

} // namespace kelvora::ui::report
