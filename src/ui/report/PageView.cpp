/*
 * Holds which pages the preview shows and at what zoom, and passes that to the canvas. Each setter
 * clamps its input, returns early when nothing changes, and otherwise calls relayout. relayout
 * hands the canvas the first page, the grid and the scale from scaleFor, then emits changed. A
 * negative zoom value fits the pages to the viewport, so it is worked out again on every resize.
 */
#include "ui/report/PageView.h"

#include "ui/report/PageCanvas.h"
#include "ui/report/ZoomTable.h"

#include <QScrollBar>

#include <algorithm>

namespace kelvora::ui::report {

PageView::PageView(const DisplayList& pages, QWidget* parent)
    : QScrollArea(parent)
    , m_pages(pages)
    , m_canvas(new PageCanvas(pages, this)) {
    setObjectName(QStringLiteral("pageView"));
    setBackgroundRole(QPalette::Dark);
    setAlignment(Qt::AlignCenter);
    setWidget(m_canvas);
    setWidgetResizable(false);
    setFocusPolicy(Qt::StrongFocus);
    relayout();
}

// A positive zoom is a percentage: dpi / 1000 is pixels per thousandth of an inch at 100%, so 96
// dpi at zoom 150 gives 0.144. Any other value fits the grid to the viewport, by width alone or,
// for TilePages, by the tighter of width and height.
double PageView::scaleFor(int zoom) const {
    // Page sizes below 1 count as 1, so the divisions below never divide by zero.
    const double pageW = std::max(1, m_pages.pageSize.width());
    const double pageH = std::max(1, m_pages.pageSize.height());
    if (zoom > 0)
        return logicalDpiX() / 1000.0 * zoom / 100.0;
    const QSize room = maximumViewportSize();
    const int gap = PageCanvas::Gap;
    // Fitting the width leaves room for the vertical scroll bar it may need.
    const int scrollBar = zoom == PageWidth ? verticalScrollBar()->sizeHint().width() : 0;
    // For example, with 1000 pixels of room, no scroll bar, 2 pages across, a gap of 10 and pages
    // 8500 wide: (1000 - 30) / 17000 is about 0.057.
    const double byWidth = (room.width() - scrollBar - (m_across + 1) * gap) / (m_across * pageW);
    double scale = byWidth;
    if (zoom == TilePages)
        scale = std::min(byWidth, (room.height() - (m_down + 1) * gap) / (m_down * pageH));
    // The floor keeps the scale positive when the viewport is narrower than the gaps alone.
    return std::max(scale, 0.005);
}

void PageView::setFirstPage(int page) {
    // With no pages the range is still 1..1, so the first page is never below 1.
    page = std::clamp(page, 1, std::max(1, pageCount()));
    if (page == m_first)
        return;
    m_first = page;
    relayout();
}

void PageView::setGrid(int across, int down) {
    across = std::clamp(across, 1, MaxGrid);
    down = std::clamp(down, 1, MaxGrid);
    if (across == m_across && down == m_down)
        return;
    m_across = across;
    m_down = down;
    relayout();
}

void PageView::setZoom(int zoom) {
    if (zoom == m_zoom)
        return;
    m_zoom = zoom;
    relayout();
}

void PageView::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    // Only fitted zooms depend on the viewport's size; a percentage zoom stays as it is.
    if (m_zoom < 0)
        relayout();
}

// Every change to the pages shown, the grid or the zoom ends here, so listeners of changed always
// see the canvas already updated.
void PageView::relayout() {
    m_canvas->showPages(m_first, m_across, m_down, scale());
    emit changed();
}

} // namespace kelvora::ui::report
