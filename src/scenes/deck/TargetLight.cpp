// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/deck/TargetLight.h"

#include "paint/SoftShadow.h"

#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>

namespace velloran {

Sprite TargetLightRenderer::render(bool on, qreal devicePixelRatio)
{
    // The bezel fills the whole `size` frame, with its top-left corner at the origin.
    const QRectF frame(QPointF(0, 0), size);
    QPainterPath bezelShape;
    bezelShape.addEllipse(frame);
    const Sprite shadow = softShadow(bezelShape, 2.5, QColor(0, 0, 0, qRound(255 * 0.35)), {3, 2}, devicePixelRatio);

    // The glow reaches past the bezel.
    const QRectF bounds = QRectF(shadow.origin, shadow.logicalSize()).united(frame.adjusted(-10, -10, 10, 10));
    // The canvas is the frame grown 10 points on each side and joined with the shadow. The glow's
    // radius is the lens's radius plus 10, with the lens inset 7, so the glow ends 3 points past
    // the bezel and stays inside the canvas.
    Sprite sprite{makeCanvas(bounds.size(), devicePixelRatio), bounds.topLeft()};
    QPainter p(&sprite.image);
    prepare(p);
    // Moves the bounds' top-left to the canvas's corner, so the frame is drawn at its own
    // coordinates.
    p.translate(-bounds.topLeft());
    shadow.draw(p);

    // The bezel's light sits up and left, at 40% and 35% of the frame.
    QRadialGradient bezel(QPointF(0.4 * size.width(), 0.35 * size.height()), 18);
    bezel.setColorAt(0.0, QColor(246, 245, 241));
    bezel.setColorAt(1.0, QColor(169, 167, 160));
    p.fillPath(bezelShape, bezel);
    p.strokePath(bezelShape, QPen(QColor(0, 0, 0, 60), 0.6));

    // The lens is inset 7 points from the bezel on every side.
    const QRectF lens = frame.adjusted(7, 7, -7, -7);
    if (on) {
        QRadialGradient glow(lens.center(), lens.width() / 2 + 10);
        glow.setColorAt(0.0, QColor(255, 236, 200, qRound(255 * 0.9)));
        // The glow is strongest over the lens's middle and fades to nothing at the 1.0 stop.
        glow.setColorAt(0.45, QColor(255, 236, 200, qRound(255 * 0.45)));
        glow.setColorAt(1.0, QColor(255, 236, 200, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(lens.center(), lens.width() / 2 + 10, lens.height() / 2 + 10);
    }
    p.setPen(QPen(QColor(0, 0, 0, 90), 0.8));
    p.setBrush(on ? lensOn : lensOff);
    p.drawEllipse(lens);
    // A glint on the glass.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, on ? 200 : 70));
    // The glint sits near the lens's top-left corner and is brighter when the light is on.
    p.drawEllipse(QPointF(lens.left() + 4, lens.top() + 3.8), 1.6, 1.2);
    return sprite;
}

void TargetLightRenderer::paint(QPainter &painter, double amount, qreal devicePixelRatio)
{
    // Both faces are rendered together the first time and then reused.
    const Faces &faces = m_cache.get(NoKey{}, devicePixelRatio, [&] {
        return Faces{render(false, devicePixelRatio), render(true, devicePixelRatio)};
    });
    // The same blend as the lamp: the unlit face is drawn unless the amount is 1, and the lit face
    // is laid over it at amount times the painter's opacity.
    const double a = std::clamp(amount, 0.0, 1.0);
    const double opacity = painter.opacity();
    if (a < 1.0)
        faces.off.draw(painter);
    if (a > 0.0) {
        painter.setOpacity(opacity * a);
        faces.on.draw(painter);
        painter.setOpacity(opacity);
    }
}

void TargetGlowRenderer::paint(QPainter &painter, QPointF centre, double opacity, qreal devicePixelRatio)
{
    // Zero or less draws nothing, so the glow image is not even rendered until it is first needed.
    if (opacity <= 0.0)
        return;
    const QImage &glow = m_cache.get(NoKey{}, devicePixelRatio, [&] {
        QImage image = makeCanvas(size, devicePixelRatio);
        QPainter p(&image);
        prepare(p);
        const QPointF c(size.width() / 2, size.height() / 2);
        // A round falloff of radius 120 about the frame's centre.
        QRadialGradient light(c, 120);
        light.setColorAt(0.0, QColor(255, 240, 210, qRound(255 * 0.35)));
        light.setColorAt(1.0, QColor(255, 240, 210, 0));
        // A pool flattened to the frame's height, so the light fades out before the frame
        // cuts it off at the top and bottom.
        QBrush pool(light);
        // Translating to the centre's y, scaling, then translating back keeps the centre fixed.
        // The y scale of (height / 2) / 120 squeezes the 120-point falloff to exactly half the
        // frame's height.
        pool.setTransform(QTransform::fromTranslate(0, c.y()).scale(1.0, size.height() / 2 / 120.0).translate(0, -c.y()));
        p.fillRect(QRectF(QPointF(0, 0), size), pool);
        return image;
    });
    painter.save();
    painter.setOpacity(painter.opacity() * opacity);
    // Plus adds the glow's light to what is beneath it, so it can only brighten the scene.
    painter.setCompositionMode(QPainter::CompositionMode_Plus);
    // The image is drawn so that its centre falls on `centre`; restore() then brings back the
    // earlier opacity and composition mode.
    painter.drawImage(centre - QPointF(size.width() / 2, size.height() / 2), glow);
    painter.restore();
}

} // namespace velloran
