/*
 * Shapes one line of text into glyph runs, each with its raw font and positions, plus the line's
 * advance and height. shape caches the result per ReportFont and text, and drops the whole cache
 * when the device's logical dpi changes. origin then places a shape in a rectangle by alignment.
 */
#include "ui/report/TextShapes.h"

#include <QGlyphRun>
#include <QPaintDevice>
#include <QTextLayout>

#include <algorithm>

namespace kelvora::ui::report {
namespace {

// A line drawn as one line: breaks become blanks, as drawText makes them.
QString oneLine(const QString& text) {
    QString line = text;
    // Breaks become blanks, so the layout below always gets a single line.
    for (QChar& c : line)
        if (c == u'\n' || c == u'\r')
            c = u' ';
    return line;
}

TextShapes::Shape layOut(const QFont& font, const QString& text, const QPaintDevice* device) {
    // Fonts resolve against the device, so the shapes measure what it prints.
    QTextLayout layout(oneLine(text), device ? QFont(font, device) : font);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) {
        // The width is far beyond any report text, so the line never wraps.
        line.setLineWidth(0x01000000); // never wrapped
        line.setPosition(QPointF(0, 0));
    }
    layout.endLayout();
    TextShapes::Shape shape;
    // If no line could be made, an empty shape with zero advance is returned.
    if (!line.isValid())
        return shape;
    for (const QGlyphRun& run : layout.glyphRuns())
        shape.runs.append(
            {.font = run.rawFont(), .glyphs = run.glyphIndexes(), .positions = run.positions()});
    shape.advance = line.horizontalAdvance();
    // The height is ascent plus descent, without leading.
    shape.height = line.ascent() + line.descent();
    return shape;
}

} // namespace

const TextShapes::Shape& TextShapes::shape(const ReportFont& font, const QFont& qfont,
                                           const QString& text, const QPaintDevice* device) {
    // With no device the dpi pair is 0, 0, which is cached as its own case.
    const int dpiX = device ? device->logicalDpiX() : 0;
    const int dpiY = device ? device->logicalDpiY() : 0;
    // Shapes measured at another resolution do not match this device, so all of them are dropped.
    if (dpiX != m_dpiX || dpiY != m_dpiY) {
        m_fonts.clear();
        m_dpiX = dpiX;
        m_dpiY = dpiY;
    }
    auto fonts = std::find_if(m_fonts.begin(), m_fonts.end(),
                              [&](const FontShapes& f) { return f.font == font; });
    if (fonts == m_fonts.end()) {
        m_fonts.push_back({.font = font, .texts = {}});
        fonts = m_fonts.end() - 1;
    }
    auto found = fonts->texts.constFind(text);
    if (found == fonts->texts.constEnd()) {
        // Texts that never repeat (a comment on every reading) would grow
        // the cache without bound; starting again costs one layout each.
        if (fonts->texts.size() >= MaxTextsPerFont)
            fonts->texts.clear();
        found = fonts->texts.insert(text, layOut(qfont, text, device));
    }
    // The reference points into the cache, which a later call can clear, so use it before calling
    // shape again.
    return *found;
}

QPointF TextShapes::origin(const Shape& shape, const QRectF& rect, Qt::Alignment alignment) {
    double x = rect.x();
    double y = rect.y();
    // Right wins over HCenter, and otherwise the text is left-aligned. With x 100, width 500 and
    // advance 200, right gives 400 and center gives 250.
    if (alignment & Qt::AlignRight)
        x += rect.width() - shape.advance;
    else if (alignment & Qt::AlignHCenter)
        x += (rect.width() - shape.advance) / 2;
    // Bottom wins over VCenter, and otherwise the text is top-aligned, in the same way as the
    // horizontal case.
    if (alignment & Qt::AlignBottom)
        y += rect.height() - shape.height;
    else if (alignment & Qt::AlignVCenter)
        y += (rect.height() - shape.height) / 2;
    return {x, y};
}

} // namespace kelvora::ui::report
