/*
 * Paints the MDI viewport with a vertical gradient and, when there is room, the SVG logo faint at
 * its centre.
 */
#include "FrameBackground.h"

#include <QLinearGradient>
#include <QPainter>

namespace kelvora::app {

FrameBackground::FrameBackground(QWidget* parent)
    : QMdiArea(parent)
    , m_logo(QStringLiteral(":/kelvora/profile3.svg")) {}

void FrameBackground::paintEvent(QPaintEvent* event) {
    Q_UNUSED(event);
    QPainter p(viewport());
    const QRect r = viewport()->rect();
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(0xe8, 0xf3, 0xf2));
    g.setColorAt(1, QColor(0xc9, 0xe0, 0xe2));
    p.fillRect(r, g);
    // The logo's square is half the shorter side: 800×600 gives 300. A shorter side under 66
    // pixels gives 32 or less, and the logo is skipped.
    const int side = std::min(r.width(), r.height()) / 2;
    if (side > 32 && m_logo.isValid()) {
        p.setOpacity(0.12);
        m_logo.render(&p, QRectF(r.center().x() - side / 2.0, r.center().y() - side / 2.0, side, side));
    }
}

} // namespace kelvora::app
