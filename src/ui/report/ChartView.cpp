/*
 * Shows one chart on screen by keeping a page whose only item is that chart and handing the page
 * to the page painter. The chart's rectangle is worked out again on each paint from the widget's
 * size, so setChart does not need a size.
 */
#include "ui/report/ChartView.h"

#include "ui/report/PagePainter.h"

#include <QPainter>

namespace kelvora::ui::report {

ChartView::ChartView(QWidget* parent)
    : QWidget(parent) {
    // The page holds exactly one ChartItem from here on, so front() and std::get in the other
    // methods always find it.
    m_page.items.emplace_back(ChartItem());
    setMinimumSize(480, 300);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void ChartView::setChart(ChartItem chart) {
    m_page.items.front() = std::move(chart);
    update();
}

const ChartItem& ChartView::chart() const {
    return std::get<ChartItem>(m_page.items.front());
}

void ChartView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white); // paper, whatever the widget's colours
    // Pixels per thousandth of an inch: at 96 logical dpi this is 0.096, so a 960-pixel-wide
    // widget is 10000 units across.
    const double scale = logicalDpiX() / 1000.0;
    auto& chart = std::get<ChartItem>(m_page.items.front());
    constexpr int Margin = 80; // thousandths of an inch
    // At 96 dpi, a 960-pixel width gives 10000 - 160 = 9840 units.
    chart.rect = QRect(Margin, Margin, int(width() / scale) - 2 * Margin,
                       int(height() / scale) - 2 * Margin);
    PagePainter::paint(painter, m_page, scale);
}

} // namespace kelvora::ui::report
