#include "ui/report/ReportFont.h"

namespace kelvora::ui::report {

QString reportFontFamily() {
    return QStringLiteral("Liberation Sans");
}

QFont ReportFont::toQFont(double dpi) const {
    QFont font(reportFontFamily());
    // A painter scaled to thousandths of an inch would scale the point size
    // too; shrinking it by the same factor gives the true size on paper.
    font.setPointSizeF(points * 1000.0 / dpi);
    font.setBold(bold);
    font.setItalic(italic);
    // Outlines keep the widths of every device equal to those measured when
    // the pages were laid out.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::ForceOutline);
    return font;
}

} // namespace kelvora::ui::report
