/*
 * Measures report fonts on a shared 1×1 image whose resolution is set to 1000 dpi, so every length
 * is in thousandths of an inch. Line height and spacing are cached per font, while width and wrap
 * measure on each call. wrap keeps the text's own line breaks and lays out each paragraph with
 * QTextLayout at the given width.
 */
#include "ui/report/TextMetrics.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QTextLayout>

#include <cmath>

namespace kelvora::ui::report {
namespace {

constexpr double Dpi = 1000;

const QImage& device() {
    static const QImage image = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        // 1000 / 0.0254 is 39370.08, so the image has 39370 dots per metre.
        const int perMetre = int(std::lround(Dpi / 0.0254));
        i.setDotsPerMeterX(perMetre);
        i.setDotsPerMeterY(perMetre);
        return i;
    }();
    return image;
}

QFont measuringFont(const ReportFont& font) {
    // On the 1000-dpi device one pixel is a thousandth of an inch.
    return font.toQFont(Dpi);
}

struct FontInfo {
    int lineHeight;
    int lineSpacing;
};

const FontInfo& info(const ReportFont& font) {
    // Reports use a handful of fonts; their measures are asked for per item.
    thread_local QHash<quint64, FontInfo> cache;
    // Size in hundredths of a point, shifted left two bits, with bold in bit 0 and italic in bit
    // 1. For example, 10.5 pt bold gives (1050 << 2) | 1 = 4201.
    const quint64 key = (quint64(std::llround(font.points * 100)) << 2) | (font.bold ? 1u : 0u) |
                        (font.italic ? 2u : 0u);
    auto found = cache.find(key);
    if (found == cache.end()) {
        const QFontMetricsF m(measuringFont(font), &device());
        // Rounding up keeps stacked lines from overlapping.
        found = cache.insert(key, {int(std::ceil(m.height())), int(std::ceil(m.lineSpacing()))});
    }
    return *found;
}

} // namespace

int TextMetrics::lineHeight(const ReportFont& font) {
    return info(font).lineHeight;
}

int TextMetrics::lineSpacing(const ReportFont& font) {
    return info(font).lineSpacing;
}

int TextMetrics::width(const ReportFont& font, const QString& text) {
    const QFontMetricsF m(measuringFont(font), &device());
    return int(std::ceil(m.horizontalAdvance(text)));
}

QStringList TextMetrics::wrap(const ReportFont& font, const QString& text, int width) {
    QStringList lines;
    QString normalized = text;
    // CRLF is replaced before lone CR, so one CRLF becomes one break rather than two.
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalized.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList paragraphs = normalized.split(QLatin1Char('\n'));
    const QFont qfont = measuringFont(font);
    for (const QString& paragraph : paragraphs) {
        // A blank paragraph keeps its place as an empty line.
        if (paragraph.trimmed().isEmpty()) {
            lines.append(QString());
            continue;
        }
        QTextLayout layout(paragraph, qfont, &device());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            // Blanks at the line's ends are trimmed, so a line does not start or end with the
            // space at a break.
            lines.append(paragraph.mid(line.textStart(), line.textLength()).trimmed());
        }
        layout.endLayout();
    }
    // Blank lines at the end print nothing and only take room.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace kelvora::ui::report
