/*
 * Draws a ChartItem on a painter. paint saves the painter's state, has a Drawer do the work and
 * restores it. The Drawer stacks the panels down the chart rectangle in proportion to their
 * weights, each with a title row and a plot, and puts one date axis under the last panel. Value
 * ranges are worked out before any plot is placed, because the widest value label decides the left
 * margin that all plots share. The date ticks are worked out once and drawn as grid lines in every
 * panel and as labels under the last. valueTicks and dateTicks choose round steps that keep their
 * labels apart.
 */
#include "ui/report/ChartPainter.h"

#include "storage/Codec.h"
#include "ui/report/Picture.h"
#include "ui/report/TextMetrics.h"

#include <QLocale>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace kelvora::ui::report {
namespace {

// All chart text uses these two fonts, whatever the chart's size.
const ReportFont LabelFont = ReportFont::regular(7);
const ReportFont TitleFont = ReportFont::boldFont(7.5);

// Lengths here are in thousandths of an inch, the units of the chart rectangle.
constexpr int TickLength = 40;
constexpr int Gap = 50;
constexpr int MarkerSize = 46;
constexpr int LinePen = 12;
constexpr int FramePen = 8;
constexpr int GridPen = 4;
constexpr int GridGrey = 190;
// Points closer than this (thousandths of an inch) are drawn as one slice.
constexpr int SliceWidth = 16;
// Above this many points a line is stroked without antialiasing: a dashed
// antialiased line of thousands of points took half a second to draw.
constexpr std::size_t SmoothPoints = 400;

double power10(int decimals) {
    return std::pow(10.0, decimals);
}

// Values are integers scaled by 10^decimals: 1234 with 2 decimals shows as "12.34".
QString valueText(int value, int decimals) {
    return QString::number(value / power10(decimals), 'f', decimals);
}

// The default range, 0 to 1 in steps of 1, is what a panel keeps until rangeOf replaces it.
struct Range {
    int low = 0;
    int high = 1;
    int step = 1;
};

struct PanelGeometry {
    const ChartPanel* panel = nullptr;
    QRect title;
    QRect plot;
    Range range;
};

class Drawer final {
public:
    Drawer(QPainter& painter, const ChartItem& chart, double dpi)
        : m_p(painter)
        , m_chart(chart)
        , m_dpi(dpi) {}

private:
    // True also when there are no panels at all; the empty text is then drawn over the plots'
    // union.
    bool empty() const {
        for (const ChartPanel& p : m_chart.panels)
            for (const ChartSeries& s : p.series)
                if (!s.points.empty())
                    return false;
        return true;
    }

    void layOut() {
        const QRect r = m_chart.rect;
        const int line = TextMetrics::lineHeight(LabelFont);
        const int titleHeight = TextMetrics::lineHeight(TitleFont) + Gap;
        const int datesHeight = TickLength + line + Gap;
        // Each panel weighs at least 1, so weights is 0 only when there are no panels, and then
        // nothing is laid out.
        int weights = 0;
        for (const ChartPanel& p : m_chart.panels)
            weights += std::max(1, p.weight);
        if (weights == 0)
            return;
        // What is left for the plots once the date row and each panel's title row and gap are
        // taken.
        const int plotsHeight =
            r.height() - datesHeight - int(m_chart.panels.size()) * (titleHeight + Gap);
        // The value ranges first: their labels decide the left margin.
        int labelWidth = 0;
        int y = r.top();
        std::vector<std::pair<int, int>> heights;
        for (const ChartPanel& p : m_chart.panels) {
            // E.g. 3000 left over and weights 1 and 2 give plots 1000 and 2000 high; no plot is
            // shorter than two label lines, even if the panels then overrun the rectangle.
            const int h = std::max(line * 2, plotsHeight * std::max(1, p.weight) / weights);
            PanelGeometry g;
            g.panel = &p;
            // The range depends on the plot's height, since the tick step must leave two label
            // lines between ticks.
            g.range = rangeOf(p, h);
            for (int v = g.range.low; v <= g.range.high; v += g.range.step)
                labelWidth =
                    std::max(labelWidth, TextMetrics::width(LabelFont, valueText(v, p.decimals)));
            m_panels.push_back(g);
            heights.push_back({y, h});
            y += titleHeight + h + Gap;
        }
        // Every plot starts at the same left edge, past the widest value label, a tick and a gap,
        // so the date axis fits all panels.
        const int left = r.left() + labelWidth + TickLength + Gap;
        const int width = std::max(1, r.right() - Gap - left);
        for (std::size_t i = 0; i < m_panels.size(); ++i) {
            PanelGeometry& g = m_panels[i];
            g.title = QRect(left, heights[i].first, width, titleHeight - Gap);
            g.plot = QRect(left, heights[i].first + titleHeight, width, heights[i].second);
            // The union of the plots is where the empty-chart text is centred.
            m_plotUnion = m_plotUnion.united(g.plot);
        }
    }

    // The declared low and high are only widened by the data, never narrowed; a flat range gets
    // one unit so ticks and scaling have a span.
    static Range rangeOf(const ChartPanel& p, int length) {
        int low = p.low;
        int high = p.high;
        for (const ChartSeries& s : p.series)
            for (const QPoint& point : s.points) {
                low = std::min(low, point.y());
                high = std::max(high, point.y());
            }
        if (high <= low)
            high = low + 1;
        const ValueTicks ticks =
            valueTicks(low, high, length, TextMetrics::lineHeight(LabelFont) * 2);
        return {ticks.first, ticks.last, ticks.step};
    }

    // Maps a value to y with the range's low at the plot's bottom; the span is at least 1 so equal
    // bounds do not divide by zero.
    double yOf(const PanelGeometry& g, double value) const {
        const double span = std::max(1, g.range.high - g.range.low);
        return g.plot.bottom() - (value - g.range.low) / span * g.plot.height();
    }

    // x runs from the start of the first day to the end of the last, e.g. days 10 to 11 span 2880
    // minutes and minute 11×1440 falls halfway; the front plot is used because all plots share the
    // same left and width.
    double xOfMinute(double minute) const {
        const QRect& plot = m_panels.front().plot;
        const double start = double(m_chart.firstDay) * ChartItem::MinutesPerDay;
        const double span =
            double(std::max(1, m_chart.lastDay - m_chart.firstDay + 1)) * ChartItem::MinutesPerDay;
        return plot.left() + (minute - start) / span * plot.width();
    }

    void setPen(int width, int grey = 0, Qt::PenStyle style = Qt::SolidLine) {
        QPen pen(QColor(grey, grey, grey), width, style, Qt::FlatCap, Qt::MiterJoin);
        m_p.setPen(pen);
    }

    void drawText(const QRectF& rect, const QString& text, Qt::Alignment align,
                  const ReportFont& font = LabelFont) {
        if (text.isEmpty())
            return;
        m_p.setFont(font.toQFont(m_dpi));
        m_p.setPen(Qt::black);
        // TextDontClip lets labels run past their rectangles, such as legends that are wider than
        // measured.
        m_p.drawText(rect, int(align) | Qt::TextSingleLine | Qt::TextDontClip, text);
    }

    void drawPanel(const PanelGeometry& g) {
        const ChartPanel& p = *g.panel;
        const QRectF plot(g.plot);
        const int line = TextMetrics::lineHeight(LabelFont);
        // Bands, grid, rules and series are clipped to the plot; the clip is undone before the
        // frame, ticks and labels, which lie outside it.
        m_p.save();
        m_p.setClipRect(plot);
        // Bands behind everything, each named inside its right edge.
        m_p.setPen(Qt::NoPen);
        for (const ChartBand& b : p.bands) {
            // Bands are cut to the plot and skipped when nothing of them falls inside.
            const double top = std::max(plot.top(), yOf(g, b.high));
            const double bottom = std::min(plot.bottom(), yOf(g, b.low));
            if (bottom <= top)
                continue;
            m_p.fillRect(QRectF(plot.left(), top, plot.width(), bottom - top),
                         QColor(b.grey, b.grey, b.grey));
        }
        // Grid: the value ticks across, the date ticks down.
        setPen(GridPen, GridGrey);
        for (int v = g.range.low; v <= g.range.high; v += g.range.step)
            m_p.drawLine(QPointF(plot.left(), yOf(g, v)), QPointF(plot.right(), yOf(g, v)));
        for (double x : m_dateTickXs)
            m_p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        // Band labels come after the grid so lines do not cross them, and only where the band is
        // at least a line tall.
        for (const ChartBand& b : p.bands) {
            const double top = std::max(plot.top(), yOf(g, b.high));
            const double bottom = std::min(plot.bottom(), yOf(g, b.low));
            if (bottom - top < line)
                continue;
            drawText(QRectF(plot.left(), (top + bottom - line) / 2, plot.width() - Gap, line),
                     b.label, Qt::AlignRight);
        }
        for (const ChartRule& rule : p.rules) {
            const double y = yOf(g, rule.value);
            // A rule outside the panel's range is left out altogether, label included.
            if (y < plot.top() || y > plot.bottom())
                continue;
            setPen(FramePen, 0, Qt::DashLine);
            m_p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
            drawText(QRectF(plot.left() + Gap, y - line - 10, plot.width() / 2, line), rule.label,
                     Qt::AlignLeft);
        }
        for (const ChartSeries& s : p.series)
            drawSeries(g, s);
        m_p.restore();

        // Frame, value labels and the panel's title and legend.
        setPen(FramePen);
        m_p.setBrush(Qt::NoBrush);
        m_p.drawRect(plot);
        // Value labels are right-aligned against the tick, in the margin that layOut sized to fit
        // the widest of them.
        for (int v = g.range.low; v <= g.range.high; v += g.range.step) {
            const double y = yOf(g, v);
            setPen(FramePen);
            m_p.drawLine(QPointF(plot.left() - TickLength, y), QPointF(plot.left(), y));
            drawText(QRectF(m_chart.rect.left(), y - line / 2.0,
                            plot.left() - TickLength - Gap / 2 - m_chart.rect.left(), line),
                     valueText(v, p.decimals), Qt::AlignRight);
        }
        drawText(QRectF(g.title), p.title, Qt::AlignLeft | Qt::AlignBottom, TitleFont);
        drawLegend(g);
    }

    void drawLegend(const PanelGeometry& g) {
        const int line = TextMetrics::lineHeight(LabelFont);
        // The legend is laid out right to left from the title's right edge while the series are
        // walked backwards, so the series read in their own order from left to right.
        double x = g.title.right();
        for (auto s = g.panel->series.rbegin(); s != g.panel->series.rend(); ++s) {
            const int w = TextMetrics::width(LabelFont, s->label);
            x -= w;
            const double y = g.title.bottom() - line;
            drawText(QRectF(x, y, w, line), s->label, Qt::AlignLeft);
            // Each entry is a short stretch of the series' line with its marker in the middle,
            // then the label.
            const double sample = 3 * MarkerSize;
            x -= Gap + sample;
            const double mid = y + line / 2.0;
            setPen(LinePen, 0, s->dashed ? Qt::DashLine : Qt::SolidLine);
            m_p.drawLine(QPointF(x, mid), QPointF(x + sample, mid));
            drawMarker(QPointF(x + sample / 2, mid), s->marker);
            x -= 3 * Gap;
        }
    }

    // Any marker value other than Square or Triangle draws a filled circle.
    void drawMarker(QPointF at, int marker) {
        setPen(FramePen);
        const double h = MarkerSize / 2.0;
        switch (marker) {
        case ChartSeries::Square:
            m_p.setBrush(Qt::white);
            m_p.drawRect(QRectF(at.x() - h, at.y() - h, MarkerSize, MarkerSize));
            break;
        case ChartSeries::Triangle: {
            m_p.setBrush(Qt::white);
            const QPointF corners[] = {
                {at.x(), at.y() - h}, {at.x() + h, at.y() + h}, {at.x() - h, at.y() + h}};
            m_p.drawPolygon(corners, 3);
            break;
        }
        default:
            m_p.setBrush(Qt::black);
            m_p.drawEllipse(at, h, h);
            break;
        }
        m_p.setBrush(Qt::NoBrush);
    }

    // Many more points than the paper has room for are drawn as the lowest
    // and highest of each narrow slice: the same shape at a fraction of the
    // cost, so that a hundred thousand readings draw as fast as a few.
    std::vector<QPointF> placed(const PanelGeometry& g, const ChartSeries& s) const {
        std::vector<QPointF> out;
        // Thinning starts only with more than two points per slice of SliceWidth; fewer points are
        // drawn as they are.
        const int slices = std::max(1, g.plot.width() / SliceWidth);
        const bool thin = s.points.size() > std::size_t(slices) * 2;
        out.reserve(thin ? std::size_t(slices) * 2 : s.points.size());
        int slice = -1;
        QPointF low, high;
        auto flush = [&] {
            if (slice < 0)
                return;
            // The two kept points go out in x order, so the polyline never runs backwards within a
            // slice.
            if (low.x() <= high.x()) {
                out.push_back(low);
                if (high != low)
                    out.push_back(high);
            } else {
                out.push_back(high);
                out.push_back(low);
            }
        };
        for (const QPoint& point : s.points) {
            const QPointF at(xOfMinute(point.x()), yOf(g, point.y()));
            if (!thin) {
                out.push_back(at);
                continue;
            }
            // A new slice starts whenever a point's slice number differs from the last one's, so
            // the slices follow the order of the points.
            const int n = int((at.x() - g.plot.left()) / SliceWidth);
            if (n != slice) {
                flush();
                slice = n;
                low = high = at;
                continue;
            }
            // low holds the largest y, the point lowest on the page, and high the smallest.
            if (at.y() > low.y())
                low = at;
            if (at.y() < high.y())
                high = at;
        }
        if (thin)
            flush();
        return out;
    }

    void drawSeries(const PanelGeometry& g, const ChartSeries& s) {
        if (s.points.empty())
            return;
        const std::vector<QPointF> points = placed(g, s);
        setPen(LinePen, 0, s.dashed ? Qt::DashLine : Qt::SolidLine);
        // Antialiasing is turned off only for long polylines and set back on afterwards, which is
        // the state paint starts with.
        m_p.setRenderHint(QPainter::Antialiasing, points.size() <= SmoothPoints);
        m_p.drawPolyline(points.data(), int(points.size()));
        m_p.setRenderHint(QPainter::Antialiasing, true);
        // Markers are drawn only when the raw points are no more than one per 25 units of width,
        // so dense series are just lines.
        if (s.points.size() <= std::size_t(std::max(1, g.plot.width() / 25)))
            for (const QPointF& at : points)
                drawMarker(at, s.marker);
    }

    void drawDates(const QRect& plot) {
        const QDate first = storage::dateFromNumber(m_chart.firstDay);
        const QDate last = storage::dateFromNumber(m_chart.lastDay);
        if (!first.isValid() || !last.isValid())
            return;
        const int line = TextMetrics::lineHeight(LabelFont);
        const double y = plot.bottom() + TickLength + Gap / 2.0;
        std::vector<std::pair<double, double>> taken;
        auto place = [&](double left, const QString& text) {
            const int w = TextMetrics::width(LabelFont, text);
            // A label is dropped if it comes within two gaps of one already placed or leaves the
            // chart rectangle; the first and last dates are placed first and so win any clash.
            for (const auto& [a, b] : taken)
                if (left < b + Gap * 2 && left + w > a - Gap * 2)
                    return;
            if (left < m_chart.rect.left() || left + w > m_chart.rect.right())
                return;
            taken.push_back({left, left + w});
            drawText(QRectF(left, y, w, line), text, Qt::AlignLeft);
        };
        // The period's first and last date always, in full.
        place(plot.left(), shortDateText(first));
        if (last != first) {
            const QString lastText = shortDateText(last);
            place(plot.right() - TextMetrics::width(LabelFont, lastText), lastText);
        }
        setPen(FramePen);
        // A day-month label for a fixed sample date measures the room one tick label needs.
        const QString sample = QLocale().toString(QDate(2000, 9, 28), QStringLiteral("d MMM"));
        const std::vector<QDate> ticks =
            dateTicks(first, last, plot.width(), TextMetrics::width(LabelFont, sample) + 4 * Gap);
        // The gap between the first two ticks picks the label form: over 300 days shows years,
        // over 27 days shows month and year, anything else shows day and month.
        const bool years = ticks.size() > 1 && ticks[0].daysTo(ticks[1]) > 300;
        const bool months = ticks.size() > 1 && ticks[0].daysTo(ticks[1]) > 27;
        for (const QDate& d : ticks) {
            const double x = xOfMinute(double(storage::dateNumber(d)) * ChartItem::MinutesPerDay);
            m_p.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + TickLength));
            const QString text = years    ? QString::number(d.year())
                                 : months ? QLocale().toString(d, QStringLiteral("MMM yyyy"))
                                          : QLocale().toString(d, QStringLiteral("d MMM"));
            place(x - TextMetrics::width(LabelFont, text) / 2.0, text);
        }
    }

public:
    // Computes the same ticks that drawDates labels, so the grid lines and the labels meet; it
    // must run after layOut because it uses the front plot's width.
    void setDateTicks() {
        if (m_panels.empty())
            return;
        const QDate first = storage::dateFromNumber(m_chart.firstDay);
        const QDate last = storage::dateFromNumber(m_chart.lastDay);
        const QString sample = QLocale().toString(QDate(2000, 9, 28), QStringLiteral("d MMM"));
        for (const QDate& d : dateTicks(first, last, m_panels.front().plot.width(),
                                        TextMetrics::width(LabelFont, sample) + 4 * Gap))
            m_dateTickXs.push_back(
                xOfMinute(double(storage::dateNumber(d)) * ChartItem::MinutesPerDay));
    }

    // Layout and ticks come first because every panel's grid uses them; the dates and the empty
    // text are drawn after all panels.
    void drawAll() {
        layOut();
        setDateTicks();
        for (const PanelGeometry& g : m_panels)
            drawPanel(g);
        if (!m_panels.empty())
            drawDates(m_panels.back().plot);
        if (empty())
            drawText(m_plotUnion, m_chart.emptyText, Qt::AlignCenter, TitleFont);
    }

private:
    QPainter& m_p;
    const ChartItem& m_chart;
    double m_dpi;
    std::vector<PanelGeometry> m_panels;
    std::vector<double> m_dateTickXs;
    QRect m_plotUnion;
};

} // namespace

// Tries steps of 1, 2 and 5 times rising powers of ten and takes the first that leaves at least
// minGap between ticks, with the ends rounded outward. E.g. 0–37 over 1000 with a gap of 100: step
// 1 gives 27, step 2 gives 52, step 5 gives 0–40 in 8 steps at 125. The magnitude cap ends the
// search for huge spans.
ValueTicks valueTicks(int low, int high, int length, int minGap) {
    if (high <= low)
        high = low + 1;
    int step = 1;
    for (int magnitude = 1;; magnitude *= 10) {
        for (int factor : {1, 2, 5}) {
            step = factor * magnitude;
            const int first = int(std::floor(double(low) / step)) * step;
            const int last = int(std::ceil(double(high) / step)) * step;
            const int count = (last - first) / step;
            if (count == 0 || length / count >= minGap || magnitude > 100000000)
                return {first, last, step};
        }
    }
}

// Tries days, weeks, months, quarters, years and five-year steps, finest first, starting at the
// first round date on or after first. It returns the first unit whose average spacing over length
// reaches minGap, or the five-year ticks when none does. Invalid or reversed dates give no ticks.
std::vector<QDate> dateTicks(QDate first, QDate last, int length, int minGap) {
    std::vector<QDate> out;
    if (!first.isValid() || !last.isValid() || last < first)
        return out;
    const qint64 days = first.daysTo(last) + 1;
    // The steps from finest, with the first round date at or after `first`.
    enum Unit { Day, Week, Month, Quarter, Year, FiveYears };
    for (Unit unit : {Day, Week, Month, Quarter, Year, FiveYears}) {
        out.clear();
        QDate d = first;
        switch (unit) {
        case Day:
            break;
        case Week:
            // Moves to the next Monday: a Wednesday (3) moves 5 days on, and a Monday stays.
            d = first.addDays((8 - first.dayOfWeek()) % 7);
            break;
        case Month:
        case Quarter:
        case Year:
        case FiveYears: {
            // Starts at the first month start on or after first, then moves on to a quarter's
            // first month, to January, or to a January of a year divisible by 5.
            d = QDate(first.year(), first.month(), 1);
            if (d < first)
                d = d.addMonths(1);
            if (unit == Quarter)
                while ((d.month() - 1) % 3 != 0)
                    d = d.addMonths(1);
            if (unit == Year || unit == FiveYears)
                while (d.month() != 1 || (unit == FiveYears && d.year() % 5 != 0))
                    d = d.addMonths(1);
            break;
        }
        }
        while (d <= last) {
            out.push_back(d);
            switch (unit) {
            case Day:
                d = d.addDays(1);
                break;
            case Week:
                d = d.addDays(7);
                break;
            case Month:
                d = d.addMonths(1);
                break;
            case Quarter:
                d = d.addMonths(3);
                break;
            case Year:
                d = d.addYears(1);
                break;
            case FiveYears:
                d = d.addYears(5);
                break;
            }
        }
        // These are average lengths; they are used only to judge spacing, not to step the dates.
        const double stepDays = unit == Day       ? 1
                                : unit == Week    ? 7
                                : unit == Month   ? 30.4
                                : unit == Quarter ? 91.3
                                : unit == Year    ? 365.25
                                                  : 1826;
        // E.g. 365 days over 5000 with a gap of 600: days give 14, weeks 96, months 416 and
        // quarters 1250, so quarters are used.
        if (length * stepDays / double(days) >= minGap)
            return out;
    }
    return out;
}

void ChartPainter::paint(QPainter& painter, const ChartItem& chart, double dpi) {
    // Drawer changes pens, brushes, fonts, clips and render hints; save and restore hand the
    // painter back as it came.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    Drawer(painter, chart, dpi).drawAll();
    painter.restore();
}

} // namespace kelvora::ui::report
