#pragma once
// A chart item of the report engine on screen: the page painter draws it at
// the screen's resolution, so the window shows the drawing the paper gets.

#include "ui/report/DisplayItems.h"

#include <QWidget>

namespace kelvora::ui::report {

class ChartView final : public QWidget {
    Q_OBJECT
public:
    explicit ChartView(QWidget* parent = nullptr);

    void setChart(ChartItem chart);
    const ChartItem& chart() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Page m_page; // the one chart, sized to the widget when painted
};

} // namespace kelvora::ui::report
