#pragma once
// The scrolling view of the preview: which pages show (the first, and how
// many across and down) and at what zoom.

#include "ui/report/DisplayList.h"

#include <QScrollArea>

namespace kelvora::ui::report {

class PageCanvas;

class PageView final : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int MaxGrid = 10;

    PageView(const DisplayList& pages, QWidget* parent = nullptr);

    int pageCount() const { return m_pages.pageCount(); }
    int firstPage() const { return m_first; }
    int across() const { return m_across; }
    int down() const { return m_down; }
    int pagesDisplayed() const { return m_across * m_down; }
    int zoom() const { return m_zoom; }

    // Pixels per thousandth of an inch at a zoom value in the view as it is.
    double scaleFor(int zoom) const;
    double scale() const { return scaleFor(m_zoom); }
    PageCanvas* canvas() const { return m_canvas; }

    void setFirstPage(int page); // kept within 1..pageCount
    void setGrid(int across, int down);
    void setZoom(int zoom);

signals:
    void changed();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void relayout();

    const DisplayList& m_pages;
    PageCanvas* m_canvas;
    int m_first = 1;
    int m_across = 1;
    int m_down = 1;
    int m_zoom = -2;
};

} // namespace kelvora::ui::report
