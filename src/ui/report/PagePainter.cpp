#include "ui/report/PagePainter.h"

#include "ui/report/ChartPainter.h"

#include "ui/report/TextShapes.h"

#include <QGlyphRun>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>

#include <cmath>
#include <vector>

namespace kelvora::ui::report {
namespace {

class ItemDrawer final {
public:
    ItemDrawer(QPainter& painter, double dpi, TextShapes& shapes)
        : m_p(painter)
        , m_dpi(dpi)
        , m_shapes(shapes) {
        // Paper is white whatever the widget's colours: text is black too.
        setPen(BoxItem().penWidth);
    }

    void operator()(const TextItem& t) {
        if (t.text.isEmpty())
            return;
        if (!m_hasFont || !(t.font == m_font)) {
            m_font = t.font;
            m_hasFont = true;
            m_qfont = t.font.toQFont(m_dpi);
        }
        const TextShapes::Shape& shape = m_shapes.shape(t.font, m_qfont, t.text, m_p.device());
        const QPointF at = TextShapes::origin(shape, QRectF(t.rect), t.alignment);
        for (const TextShapes::Run& run : shape.runs) {
            GlyphBatch& batch = batchFor(run.font);
            batch.glyphs.append(run.glyphs);
            // Whole thousandths of an inch: far below what paper or screen
            // shows, and a PDF writes each position in half the bytes.
            for (const QPointF& p : run.positions)
                batch.positions.append(
                    QPointF(std::round(at.x() + p.x()), std::round(at.y() + p.y())));
        }
    }

    // Texts go out together, one run of glyphs for each font: a page of a
    // log holds a hundred and more short texts, and each drawn on its own
    // costs the PDF a setting of font, colour and state around it. Nothing
    // else on a page is filled, so only a picture can cover a text.
    void flushText() {
        for (GlyphBatch& batch : m_batches) {
            if (batch.glyphs.isEmpty())
                continue;
            QGlyphRun run;
            run.setRawFont(batch.font);
            run.setGlyphIndexes(batch.glyphs);
            run.setPositions(batch.positions);
            m_p.drawGlyphRun(QPointF(0, 0), run);
            batch.glyphs.clear();
            batch.positions.clear();
        }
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
        flushText(); // texts placed before the picture go under it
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
    struct GlyphBatch {
        QRawFont font;
        QList<quint32> glyphs;
        QList<QPointF> positions;
    };

    GlyphBatch& batchFor(const QRawFont& font) {
        for (GlyphBatch& batch : m_batches)
            if (batch.font == font)
                return batch;
        m_batches.push_back({.font = font, .glyphs = {}, .positions = {}});
        return m_batches.back();
    }

    void setPen(int width) {
        if (width == m_penWidth)
            return;
        m_penWidth = width;
        QPen pen(Qt::black, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
        m_p.setPen(pen);
    }

    QPainter& m_p;
    double m_dpi;
    TextShapes& m_shapes;
    ReportFont m_font;
    QFont m_qfont;
    bool m_hasFont = false;
    std::vector<GlyphBatch> m_batches;
    int m_penWidth = -1;
};

} // namespace

void PagePainter::paint(QPainter& painter, const Page& page, double scale, TextShapes* shapes) {
    painter.save();
    painter.scale(scale, scale);
    painter.setBrush(Qt::NoBrush);
    // Fonts are sized for the device before the painter's scale applies.
    const double dpi = painter.device() ? painter.device()->logicalDpiY() : 96.0;
    TextShapes pageShapes;
    ItemDrawer draw(painter, dpi, shapes ? *shapes : pageShapes);
    for (const Item& item : page.items)
        std::visit(draw, item);
    draw.flushText();
    painter.restore();
}

} // namespace kelvora::ui::report
