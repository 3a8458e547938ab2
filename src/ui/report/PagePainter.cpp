#include "ui/report/PagePainter.h"

#include "ui/report/ChartPainter.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>

namespace kelvora::ui::report {
namespace {

class ItemDrawer final {
public:
    ItemDrawer(QPainter& painter, double dpi)
        : m_p(painter)
        , m_dpi(dpi) {
        // Paper is white whatever the widget's colours: text is black too.
        setPen(BoxItem().penWidth);
    }

    void operator()(const TextItem& t) {
        if (t.text.isEmpty())
            return;
        if (!m_hasFont || !(t.font == m_font)) {
            m_font = t.font;
            m_hasFont = true;
            m_p.setFont(t.font.toQFont(m_dpi));
        }
        Qt::Alignment align = t.alignment;
        if (!(align & Qt::AlignVertical_Mask))
            align |= Qt::AlignTop;
        m_p.drawText(QRectF(t.rect), int(align) | Qt::TextSingleLine | Qt::TextDontClip, t.text);
    }

    void operator()(const BoxItem& b) {
        setPen(b.penWidth);
        const QRectF r(b.rect);
        if (b.edges == BoxItem::All) {
            m_p.drawRect(r);
            return;
        }
        if (b.edges & BoxItem::Top)
            m_p.drawLine(r.topLeft(), r.topRight());
        if (b.edges & BoxItem::Bottom)
            m_p.drawLine(r.bottomLeft(), r.bottomRight());
        if (b.edges & BoxItem::Left)
            m_p.drawLine(r.topLeft(), r.bottomLeft());
        if (b.edges & BoxItem::Right)
            m_p.drawLine(r.topRight(), r.bottomRight());
    }

    void operator()(const LineItem& l) {
        setPen(l.penWidth);
        m_p.drawLine(l.from, l.to);
    }

    void operator()(const CheckItem& c) {
        setPen(BoxItem().penWidth);
        const QRectF r(c.rect);
        m_p.drawRect(r);
        if (!c.checked)
            return;
        // A tick, drawn a little heavier than the box.
        setPen(BoxItem().penWidth * 2);
        QPainterPath tick;
        tick.moveTo(r.left() + r.width() * 0.2, r.top() + r.height() * 0.55);
        tick.lineTo(r.left() + r.width() * 0.42, r.top() + r.height() * 0.78);
        tick.lineTo(r.left() + r.width() * 0.82, r.top() + r.height() * 0.22);
        m_p.drawPath(tick);
    }

    void operator()(const PictureItem& pic) {
        if (!pic.image.isNull())
            m_p.drawImage(QRectF(pic.rect), pic.image);
    }

    void operator()(const ChartItem& chart) {
        ChartPainter::paint(m_p, chart, m_dpi);
        // The chart leaves its own pens and fonts behind.
        m_penWidth = -1;
        m_hasFont = false;
        setPen(BoxItem().penWidth);
        m_p.setBrush(Qt::NoBrush);
    }

private:
    void setPen(int width) {
        if (width == m_penWidth)
            return;
        m_penWidth = width;
        QPen pen(Qt::black, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
        m_p.setPen(pen);
    }

    QPainter& m_p;
    double m_dpi;
    ReportFont m_font;
    bool m_hasFont = false;
    int m_penWidth = -1;
};

} // namespace

void PagePainter::paint(QPainter& painter, const Page& page, double scale) {
    painter.save();
    painter.scale(scale, scale);
    painter.setBrush(Qt::NoBrush);
    // Fonts are sized for the device before the painter's scale applies.
    const double dpi = painter.device() ? painter.device()->logicalDpiY() : 96.0;
    ItemDrawer draw(painter, dpi);
    for (const Item& item : page.items)
        std::visit(draw, item);
    painter.restore();
}

} // namespace kelvora::ui::report
