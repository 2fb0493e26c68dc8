// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/deck/Mat.h"

#include "paint/Fonts.h"
#include "paint/Palette.h"
#include "paint/Sprite.h"

#include <QPainter>
#include <QRadialGradient>

namespace velloran {

QImage MatRenderer::render(qreal devicePixelRatio)
{
    QImage image = makeCanvas({diameter, diameter}, devicePixelRatio);
    QPainter p(&image);
    prepare(p);
    const double r = diameter / 2;
    const QPointF c(r, r);
    // The rubber stops 8 points inside the canvas: with a diameter of 452, r is 226 and matRadius
    // is 218.
    const double matRadius = r - 8;

    QRadialGradient rubber(c, matRadius);
    rubber.setColorAt(0.0, grey(30));
    rubber.setColorAt(0.85, grey(24));
    rubber.setColorAt(1.0, grey(19));
    p.setPen(Qt::NoPen);
    p.setBrush(rubber);
    p.drawEllipse(c, matRadius, matRadius);

    // Moulded ribs, fine and even: one radial gradient with a dark and a light stop per rib
    // fills them all in a single pass.
    QRadialGradient ribs(c, matRadius);
    constexpr double pitch = 3.0;
    // Clear from the centre to the first rib at 24 points, so the middle under the spindle stays
    // plain rubber.
    ribs.setColorAt(0.0, Qt::transparent);
    // Rings start at 24 and step by 3 while ring + 3 < 216, giving 63 ribs from 24 to 210. The
    // last stop (210 + 2.4) stays below matRadius, so the stops keep rising and stay under 1.0.
    for (double ring = 24; ring + pitch < matRadius - 2; ring += pitch) {
        ribs.setColorAt(ring / matRadius, QColor(0, 0, 0, 0));
        // Each rib is a dark crease 0.6 in, clear at 1.2, a faint light lip at 1.8 and clear at
        // 2.4. Every offset in points is divided by matRadius to turn it into a gradient fraction.
        ribs.setColorAt((ring + 0.6) / matRadius, QColor(0, 0, 0, 52));
        ribs.setColorAt((ring + 1.2) / matRadius, QColor(0, 0, 0, 0));
        ribs.setColorAt((ring + 1.8) / matRadius, QColor(255, 255, 255, 10));
        ribs.setColorAt((ring + 2.4) / matRadius, QColor(255, 255, 255, 0));
    }
    ribs.setColorAt(1.0, Qt::transparent);
    p.setBrush(ribs);
    p.drawEllipse(c, matRadius, matRadius);
    p.setPen(QPen(QColor(0, 0, 0, 120), 1.5));
    p.setBrush(Qt::NoBrush);
    // Inset by half of the 1.5 pen so the dark edge line lies just inside the rubber.
    p.drawEllipse(c, matRadius - 0.75, matRadius - 0.75);

    QFont font = fonts::font(fonts::sans(), 13, QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 5.2);
    p.setFont(font);
    p.setPen(QColor(60, 60, 64));
    // A 240 x 20 box centred on the spindle's x and on nameOffset (59.36) points below the centre.
    p.drawText(QRectF(c.x() - 120, c.y() + nameOffset - 10, 240, 20), Qt::AlignCenter, QStringLiteral("VELLORAN"));

    QRadialGradient spindle(c, 6);
    spindle.setColorAt(0.0, Qt::white);
    spindle.setColorAt(0.5, grey(155));
    spindle.setColorAt(1.0, grey(85));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 90));
    // The dark disc, shifted down and right, is the spindle's shadow, so it must be drawn before
    // the spindle.
    p.drawEllipse(c + QPointF(1, 1.5), 6, 6);
    p.setBrush(spindle);
    p.drawEllipse(c, 6, 6);
    return image;
}

const QImage &MatRenderer::image(qreal devicePixelRatio)
{
    // The mat varies only with the device pixel ratio, so the cache key carries nothing else.
    return m_cache.get(NoKey{}, devicePixelRatio, [&] { return render(devicePixelRatio); });
}

} // namespace velloran
