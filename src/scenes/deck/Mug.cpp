// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/deck/Mug.h"

#include "paint/SoftShadow.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace velloran {

Sprite MugRenderer::render(const Palette &palette, qreal dpr)
{
    // With the 116-point frame, r is 58 and the cup is centred on the sprite's origin.
    const double r = frame.width() / 2;
    QPainterPath cup;
    cup.addEllipse(QPointF(0, 0), r, r);

    // The handle: an open loop beside the cup, its inner end hidden under the cup.
    const QRectF loop(71 - 23, -31, 46, 62);
    // The loop spans x 48 to 94. Its left part lies inside the cup (r 58), where the cup, drawn
    // later, hides it.
    QPainterPath handle;
    handle.addRoundedRect(loop, 18, 18);
    QPainterPathStroker stroker;
    stroker.setWidth(9);
    stroker.setCapStyle(Qt::RoundCap);
    // Stroking the rounded outline 9 points wide turns the outline into a solid band of handle.
    const QPainterPath handleBody = stroker.createStroke(handle);

    // Each shadow sprite carries its own origin and size from its blur and offset, so all three
    // are united into the canvas bounds below.
    const Sprite contact = softShadow(cup, 12, withAlpha(palette.tableShadow, 0.26), {2, 3}, dpr);
    const Sprite handleShadow = softShadow(handleBody, 4, QColor(0, 0, 0, qRound(255 * 0.22)), {8, 10}, dpr);
    const Sprite cupShadow = softShadow(cup, 6, QColor(0, 0, 0, qRound(255 * 0.35)), {5, 7}, dpr);

    QRectF bounds = cup.boundingRect().united(handleBody.boundingRect());
    for (const Sprite *s : {&contact, &handleShadow, &cupShadow})
        bounds = bounds.united(QRectF(s->origin, s->logicalSize()));
    // The canvas covers the cup, the handle and every shadow. Its origin is the bounds' top-left,
    // and the translate below maps drawing coordinates onto it.
    Sprite sprite{makeCanvas(bounds.size(), dpr), bounds.topLeft()};
    QPainter p(&sprite.image);
    prepare(p);
    p.translate(-bounds.topLeft());

    // Order matters: the table shadows, then the handle, then the cup's own shadow over the
    // handle, then the cup, which covers the handle's inner end.
    contact.draw(p);
    handleShadow.draw(p);
    // The glaze catches the lamp on the handle's near side.
    QLinearGradient glaze(loop.topLeft(), loop.bottomRight());
    glaze.setColorAt(0.0, QColor(255, 255, 255, 60));
    glaze.setColorAt(0.5, QColor(255, 255, 255, 0));
    glaze.setColorAt(1.0, QColor(0, 0, 0, 40));
    p.fillPath(handleBody, QColor(231, 229, 224));
    p.fillPath(handleBody, QBrush(glaze));
    cupShadow.draw(p);

    QLinearGradient body(-r, -r, r, r);
    body.setColorAt(0.0, QColor(222, 220, 214));
    body.setColorAt(1.0, QColor(168, 165, 158));
    p.fillPath(cup, body);

    // The rim, a band of glaze around the coffee.
    const double rimRadius = r - 6;
    // The rim's light sits up and left of the centre, at (-9.28, -13.92) for the 116-point frame.
    QRadialGradient rim(QPointF(-r + 0.42 * frame.width(), -r + 0.38 * frame.height()), 70);
    rim.setColorAt(0.0, QColor(236, 235, 231));
    rim.setColorAt(1.0, QColor(207, 205, 199));
    p.setPen(Qt::NoPen);
    p.setBrush(rim);
    p.drawEllipse(QPointF(0, 0), rimRadius, rimRadius);

    // The coffee's radius is 58 - 6 - 7 = 45, so its gradient is centred at (-4.5, -9) with a
    // radius of 49.5.
    const double coffeeRadius = rimRadius - 7;
    QRadialGradient coffee(QPointF(-coffeeRadius + 0.9 * coffeeRadius, -coffeeRadius + 0.8 * coffeeRadius),
                           coffeeRadius * 1.1);
    coffee.setColorAt(0.0, QColor(107, 74, 51));
    coffee.setColorAt(1.0, QColor(58, 38, 24));
    p.setBrush(coffee);
    p.drawEllipse(QPointF(0, 0), coffeeRadius, coffeeRadius);
    // The inner wall's shade where the rim meets the coffee, and a glint of the lamp.
    p.setPen(QPen(QColor(40, 24, 14, 110), 2.2));
    p.setBrush(Qt::NoBrush);
    // A dark ring 0.8 beyond the coffee's edge shades the inner wall.
    p.drawEllipse(QPointF(0, 0), coffeeRadius + 0.8, coffeeRadius + 0.8);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 240, 220, 34));
    p.drawEllipse(QPointF(-coffeeRadius * 0.35, -coffeeRadius * 0.4), coffeeRadius * 0.28, coffeeRadius * 0.14);
    p.setPen(QPen(QColor(255, 255, 255, 120), 1.0));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock, so this
    // lights the rim from 100 to 180 degrees, its upper left.
    p.drawArc(QRectF(-r + 1.5, -r + 1.5, 2 * r - 3, 2 * r - 3), 100 * 16, 80 * 16);
    return sprite;
}

const Sprite &MugRenderer::sprite(qreal devicePixelRatio, const Palette &palette)
{
    // The palette is the whole cache key; one sprite is kept per palette.
    return m_cache.get(palette, devicePixelRatio, [&] { return render(palette, devicePixelRatio); });
}

} // namespace velloran
