// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/deck/Led.h"

#include <QRadialGradient>

#include <algorithm>

namespace velloran {

// Draws one look on a square canvas wide enough for the glow: reach is r plus 1.2 times the size,
// so a 10-point lamp has r 5, reach 17 and a 34 x 34 canvas. The origin (-17, -17) centres the
// sprite on the point it is drawn at.
Sprite LedRenderer::render(double size, bool on, const Palette &palette, qreal devicePixelRatio)
{
    const double r = size / 2;
    const double reach = r + size * 1.2;
    Sprite sprite{makeCanvas({2 * reach, 2 * reach}, devicePixelRatio), {-reach, -reach}};
    QPainter p(&sprite.image);
    prepare(p);
    p.translate(reach, reach);
    if (on) {
        QRadialGradient glow(QPointF(0, 0), reach);
        glow.setColorAt(0.0, withAlpha(palette.lampOrange, 0.75));
        // This stop sits at the lamp's edge as a fraction of the glow's radius (5 / 17, about
        // 0.29, for a 10-point lamp), so the glow is still 0.45 where the disc ends.
        glow.setColorAt(r / reach, withAlpha(palette.lampOrange, 0.45));
        glow.setColorAt(1.0, withAlpha(palette.lampOrange, 0.0));
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(QPointF(0, 0), reach, reach);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(on ? palette.lampOrange : palette.lampOff);
    p.drawEllipse(QPointF(0, 0), r, r);
    p.setPen(QPen(QColor(0, 0, 0, 64), 1.0));
    p.setBrush(Qt::NoBrush);
    // Inset by half the 1-point pen so the dark rim stays inside the disc.
    p.drawEllipse(QPointF(0, 0), r - 0.5, r - 0.5);
    return sprite;
}

void LedRenderer::paint(QPainter &painter, QPointF centre, double size, double amount, qreal devicePixelRatio,
                        const Palette &palette)
{
    const Looks &looks = m_cache.get(Key{size, palette}, devicePixelRatio, [&] {
        return Looks{render(size, false, palette, devicePixelRatio), render(size, true, palette, devicePixelRatio)};
    });
    // The lit face is laid over the unlit one at `amount` times the painter's opacity. At 0 only
    // the unlit face is drawn, and at 1 only the lit one. The opacity is restored afterwards so
    // later drawing is unaffected.
    const double a = std::clamp(amount, 0.0, 1.0);
    const double opacity = painter.opacity();
    if (a < 1.0)
        looks.off.draw(painter, centre);
    if (a > 0.0) {
        painter.setOpacity(opacity * a);
        looks.on.draw(painter, centre);
        painter.setOpacity(opacity);
    }
}

} // namespace velloran
