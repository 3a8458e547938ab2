#pragma once
// The surface of the preview on which the displayed pages are drawn, each
// as white paper on a grey ground, in a grid of pages across and down.

#include "ui/report/DisplayList.h"
#include "ui/report/TextShapes.h"

#include <QWidget>

namespace kelvora::ui::report {

class PageCanvas final : public QWidget {
    Q_OBJECT
public:
    static constexpr int Gap = 12; // pixels around and between pages

    PageCanvas(const DisplayList& pages, QWidget* parent);

    // Shows pages first.. in a grid of across by down, at `scale` pixels per
    // thousandth of an inch; takes the size that needs.
    void showPages(int first, int across, int down, double scale);
    // Where the page in a slot of the grid (0 = top left, row by row) lies.
    QRect slotRect(int slot) const;
    QSize pagePixels() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const DisplayList& m_pages;
    int m_first = 1;
    int m_across = 1;
    int m_down = 1;
    double m_scale = 0.1;
    // Kept while the preview lives: paging through a log shows the same
    // dates, times and headings again and again.
    TextShapes m_shapes;
};

} // namespace kelvora::ui::report
