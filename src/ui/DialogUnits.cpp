#include "DialogUnits.h"

#include <QFontMetricsF>

#include <cmath>

namespace kelvora::ui {
namespace {

// The average width Windows uses: that of the 52 letters.
double averageCharWidth(const QFont& font) {
    const QFontMetricsF fm(font);
    return fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52.0;
}

} // namespace

QFont dialogFont() {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSize(8);
    return f;
}

int dialogUnitsAcross(int units, const QFont& font) {
    return int(std::lround(units * averageCharWidth(font) / 4.0));
}

int dialogUnitsDown(int units, const QFont& font) {
    return int(std::lround(units * QFontMetricsF(font).height() / 8.0));
}

QSize dialogUnitsToPixels(int across, int down, const QFont& font) {
    return {dialogUnitsAcross(across, font), dialogUnitsDown(down, font)};
}

} // namespace kelvora::ui
