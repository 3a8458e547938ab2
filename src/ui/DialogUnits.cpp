#include "DialogUnits.h"

#include <QFontMetricsF>
#include <QGuiApplication>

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
    // The desktop's own font, at the size the user chose: a larger font for
    // easier reading makes every window larger in proportion.
    return QGuiApplication::font();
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
