/*
 * Lays the displayed pages out in a grid and draws them. showPages stores the first page, the grid
 * shape and the scale, resizes the widget to fit, and schedules a repaint. paintEvent then draws
 * only the slots that meet the area being repainted, each through PagePainter. Every paint shares
 * m_shapes, so text shaped for one page is reused on later pages. Page numbers here start at 1.
 */
#include "ui/report/PageCanvas.h"

#include "ui/report/PagePainter.h"

#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace kelvora::ui::report {

PageCanvas::PageCanvas(const DisplayList& pages, QWidget* parent)
    : QWidget(parent)
    , m_pages(pages) {
    setObjectName(QStringLiteral("pageCanvas"));
    setAutoFillBackground(false);
}

QSize PageCanvas::pagePixels() const {
    // Rounded down, so pages fitted to the window never overflow it.
    return {int(std::floor(m_pages.pageSize.width() * m_scale + 1e-9)),
            int(std::floor(m_pages.pageSize.height() * m_scale + 1e-9))};
}

void PageCanvas::showPages(int first, int across, int down, double scale) {
    m_first = first;
    m_across = across;
    m_down = down;
    m_scale = scale;
    const QSize page = pagePixels();
    // Gap lies on both sides of each page and between pages: two pages across at 200 px wide need
    // 2 * 200 + 3 * 12 = 436 px.
    resize(across * page.width() + (across + 1) * Gap, down * page.height() + (down + 1) * Gap);
    update();
}

QRect PageCanvas::slotRect(int slot) const {
    const QSize page = pagePixels();
    const int col = slot % m_across;
    const int row = slot / m_across;
    return {Gap + col * (page.width() + Gap), Gap + row * (page.height() + Gap), page.width(),
            page.height()};
}

void PageCanvas::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.fillRect(event->rect(), palette().color(QPalette::Dark));
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    for (int slot = 0; slot < m_across * m_down; ++slot) {
        const int page = m_first + slot;
        // Stops at the end of the report, so the last screen of a grid may leave slots empty.
        if (page > m_pages.pageCount())
            break;
        const QRect r = slotRect(slot);
        // Slots outside the repainted area are skipped; their pages are neither filled nor shaped.
        if (!r.intersects(event->rect()))
            continue;
        p.fillRect(r.translated(3, 3), QColor(0, 0, 0, 70));
        p.fillRect(r, Qt::white);
        p.save();
        p.setClipRect(r);
        p.translate(r.topLeft());
        // page counts from 1, while the list is indexed from 0.
        PagePainter::paint(p, m_pages.pages[std::size_t(page - 1)], m_scale, &m_shapes);
        p.restore();
    }
}

} // namespace kelvora::ui::report
