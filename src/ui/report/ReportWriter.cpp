/*
 * Fills a DisplayList page by page from a layout. printDetail renders the detail band into a
 * reused item buffer at the origin, checks whether it fits below m_y, and otherwise ends the page
 * and starts another; a band taller than a page is cut at a break that findBreak chooses.
 * startPage and endPage render the header and footer through BandRenderer with the current state,
 * so page numbers and running totals show what has been printed up to then. close must come last;
 * it moves the document out.
 */
#include "ui/report/ReportWriter.h"

#include "ui/report/BandBreak.h"

#include <algorithm>
#include <limits>
#include <variant>

namespace kelvora::ui::report {
namespace {

// Only boxes and rules taller than a page may be cut; any other item is kept whole, and findBreak
// gets this as the extent's splittable flag.
bool canSplit(const Item& item, int pageHeight) {
    const bool shape =
        std::holds_alternative<BoxItem>(item) || std::holds_alternative<LineItem>(item);
    return shape && itemBottom(item) - itemTop(item) > pageHeight;
}

// Cuts a box or rule at y: `item` keeps the part above, the part below is returned.
Item splitAt(Item& item, int y) {
    // The upper part loses its bottom edge and the lower part its top edge, so no edge is drawn at
    // the cut. For example, top 100, height 500 and y 300 give an upper part of top 100 and height
    // 200, and a lower part of top 300 and height 300.
    if (auto* box = std::get_if<BoxItem>(&item)) {
        BoxItem lower = *box;
        lower.rect.setTop(y);
        lower.rect.setHeight(box->rect.top() + box->rect.height() - y);
        lower.edges &= ~BoxItem::Top;
        box->rect.setHeight(y - box->rect.top());
        box->edges &= ~BoxItem::Bottom;
        return lower;
    }
    // Only a box or a rule reaches here, because callers split only what canSplit allows.
    auto& line = std::get<LineItem>(item);
    // The point where the rule crosses y.
    const QPointF a = line.from;
    const QPointF b = line.to;
    // t is the fraction of the rule above y: a.y 0, b.y 400 and y 100 give t 0.25.
    const double t = (y - a.y()) / (b.y() - a.y());
    const QPoint cross = (a + (b - a) * t).toPoint();
    LineItem lower = line;
    // Whichever end is higher stays with the upper piece, so a rule drawn upward is cut the same
    // way as one drawn downward.
    if (a.y() < b.y()) {
        line.to = cross;
        lower.from = cross;
    } else {
        line.from = cross;
        lower.to = cross;
    }
    return lower;
}

// Each section as one block from its top to the lowest item that starts in
// it: kept whole on a page unless it is taller than a page.
std::vector<ItemExtent> sectionBlocks(const std::vector<Item>& items, const std::vector<int>& tops,
                                      int pageHeight) {
    // An item belongs to section i when its top lies in [tops[i], tops[i+1]), and the last section
    // runs to the largest int. A section with nothing below its top gives no block. For example,
    // tops {0, 200} with items 10..150 and 210..900 give the blocks 0..150 and 200..900.
    std::vector<ItemExtent> blocks;
    for (std::size_t i = 0; i < tops.size(); ++i) {
        const int top = tops[i];
        const int next = i + 1 < tops.size() ? tops[i + 1] : std::numeric_limits<int>::max();
        int bottom = top;
        for (const Item& item : items) {
            const int t = itemTop(item);
            if (t >= top && t < next)
                bottom = std::max(bottom, itemBottom(item));
        }
        if (bottom > top)
            blocks.push_back({top, bottom, bottom - top > pageHeight});
    }
    return blocks;
}

} // namespace

// One running total is made per TotalDef, in layout order; state hands renderers a pointer to
// them.
ReportWriter::ReportWriter(const ReportLayout& layout)
    : m_layout(layout)
    , m_body(layout.bodyArea()) {
    m_doc.title = layout.title();
    m_doc.pageSize = layout.pageSize();
    for (const TotalDef& def : layout.totals())
        m_totals.emplace_back(def.kind, def.value);
}

void ReportWriter::setText(const QString& name, const QString& text) {
    m_texts.insert(name, text);
}

RenderState ReportWriter::state() const {
    // The page count includes the page that is open, so a header shows its own page number.
    return {m_doc.pageCount(), &m_totals, &m_texts};
}

void ReportWriter::startPage() {
    m_doc.pages.emplace_back();
    m_pageOpen = true;
    m_y = m_body.top();
    if (const Band* header = m_layout.header())
        BandRenderer::render(*header, header->area().topLeft(), state(), m_doc.pages.back().items);
}

void ReportWriter::endPage() {
    if (const Band* footer = m_layout.footer())
        BandRenderer::render(*footer, footer->area().topLeft(), state(), m_doc.pages.back().items);
    m_pageOpen = false;
}

// Items rendered at (0,0) move into the body: x by the body's left edge, y by dy. The vector is
// left empty so it can be reused.
void ReportWriter::place(std::vector<Item>& items, int dy) {
    std::vector<Item>& page = m_doc.pages.back().items;
    for (Item& item : items) {
        translate(item, m_body.left(), dy);
        page.push_back(std::move(item));
    }
    items.clear();
}

void ReportWriter::printDetail() {
    const Band* band = m_layout.detailBand();
    if (!band)
        return;
    // The first-page band goes on a page of its own, before any detail. That page never counts as
    // open, so it gets no header or footer, and the detail starts on a fresh page.
    if (const Band* first = m_layout.firstPageBand();
        first && m_details == 0 && !m_pageOpen && m_doc.pageCount() == 0) {
        m_doc.pages.emplace_back();
        BandRenderer::render(*first, first->area().topLeft(), state(), m_doc.pages.back().items);
    }
    if (!m_pageOpen)
        startPage();
    m_band.clear();
    // Renders at the origin; the renderer also fills m_sectionTops for the band.
    int height = BandRenderer::render(*band, QPoint(0, 0), state(), m_band, &m_sectionTops);

    const int pageHeight = m_body.height();
    const int bodyEnd = m_body.top() + pageHeight;
    // A page that already starts here gets no new page, since a fresh one would give no more room.
    // With body top 500, height 9000, m_y 8000 and a band of 2000, the room is 1500, so a new page
    // is started.
    if ((m_layout.detailStartsPage() || height > bodyEnd - m_y) && m_y > m_body.top()) {
        endPage();
        startPage();
    }
    // Only a band taller than a whole page gets here with too little room.
    std::vector<ItemExtent> blocks;
    // Section blocks are worked out only for a band that still does not fit after the new page.
    if (height > bodyEnd - m_y && !m_sectionTops.empty())
        blocks = sectionBlocks(m_band, m_sectionTops, pageHeight);
    // Without the pageHeight check, an empty body would loop here forever. Each pass fills one
    // page up to the cut and moves the rest up by it.
    while (pageHeight > 0 && height > bodyEnd - m_y) {
        std::vector<ItemExtent> extents = blocks;
        extents.reserve(blocks.size() + m_band.size());
        for (const Item& item : m_band)
            extents.push_back({itemTop(item), itemBottom(item), canSplit(item, pageHeight)});
        const int cut = findBreak(extents, bodyEnd - m_y);
        // What is left of the sections, from the top of the next page.
        std::erase_if(blocks, [cut](const ItemExtent& b) { return b.bottom <= cut; });
        for (ItemExtent& b : blocks) {
            b.top = std::max(0, b.top - cut);
            b.bottom -= cut;
            b.splittable = b.bottom - b.top > pageHeight;
        }

        std::vector<Item> here;
        std::vector<Item> rest;
        for (Item& item : m_band) {
            const int top = itemTop(item);
            const int bottom = itemBottom(item);
            // An item that cannot split but straddles the cut stays whole on this page. A
            // splittable one is cut in two, and its lower piece goes on with the rest.
            if (bottom <= cut || (top < cut && !canSplit(item, pageHeight))) {
                here.push_back(std::move(item));
            } else if (top >= cut) {
                translate(item, 0, -cut);
                rest.push_back(std::move(item));
            } else {
                Item lower = splitAt(item, cut);
                translate(lower, 0, -cut);
                rest.push_back(std::move(lower));
                here.push_back(std::move(item));
            }
        }
        place(here, m_y);
        endPage();
        startPage();
        m_band = std::move(rest);
        // The band shrinks by the cut on each pass until what is left fits.
        height -= cut;
    }
    place(m_band, m_y);
    m_y += height;

    // Totals are counted only after the whole band is placed, so footers rendered while a band is
    // split do not include it yet.
    ++m_details;
    for (RunningTotal& total : m_totals)
        total.add();
}

DisplayList ReportWriter::close() {
    if (m_pageOpen)
        endPage();
    // After this the writer's document is moved from; the writer should not be used again.
    return std::move(m_doc);
}

} // namespace kelvora::ui::report
