#pragma once
// Text laid out once for each font and string: a log of thousands of pages
// repeats the same dates, times, headings and figures on every page, and
// shaping them again for each item cost as much as writing the file.

#include "ui/report/ReportFont.h"

#include <QFont>
#include <QHash>
#include <QList>
#include <QPointF>
#include <QRawFont>
#include <QString>

#include <vector>

class QPaintDevice;

namespace kelvora::ui::report {

class TextShapes final {
public:
    // Glyphs of one font, placed from the line's top left corner.
    struct Run {
        QRawFont font;
        QList<quint32> glyphs;
        QList<QPointF> positions;
    };
    struct Shape {
        QList<Run> runs;
        double advance = 0; // what right and centred alignment go by
        double height = 0;  // ascent and descent, what vertical alignment goes by
    };

    // The text shaped in `font` as drawn on `device` (fonts resolve against
    // its resolution). Good until the next call with another device's dpi.
    const Shape& shape(const ReportFont& font, const QFont& qfont, const QString& text,
                       const QPaintDevice* device);

    // Where a shape goes in its rectangle, as QPainter::drawText places a
    // single line with the same alignment.
    static QPointF origin(const Shape& shape, const QRectF& rect, Qt::Alignment alignment);

    static constexpr qsizetype MaxTextsPerFont = 20000;

private:
    struct FontShapes {
        ReportFont font;
        QHash<QString, Shape> texts;
    };

    std::vector<FontShapes> m_fonts;
    int m_dpiX = 0;
    int m_dpiY = 0;
};

} // namespace kelvora::ui::report
