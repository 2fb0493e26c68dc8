// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/pullout/LooseDisc.h"

#include "artwork/CoverPainting.h"
#include "paint/SoftShadow.h"

#include <QConicalGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include <cstdint>

namespace velloran {

namespace {

const QColor vinylBlack(12, 12, 12);
const QColor spindleHole(17, 17, 17);
// The spindle hole's diameter as a part of the disc's: a 300-point disc has a 7.2-point hole.
constexpr double spindleFraction = 0.024;

// The groove pattern: the same rings on every drawing, from a fixed seed.
void paintGrooves(QPainter &p, double diameter)
{
    // The xorshift state is local and seeded the same each call, so every disc has the same rings.
    std::uint64_t s = 0x8FF34785799E5CBDULL;
    p.setBrush(Qt::NoBrush);
    // Rings every 1.1 points from 0.18 to 0.485 of the diameter. That starts just outside the
    // label, whose radius is 0.165 of it, and stops short of the rim. A 300-point disc gets about
    // 84 rings.
    for (double r = 0.18 * diameter; r < 0.485 * diameter; r += 1.1) {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        const double u = double(s % 1'000'000) / 1'000'000.0;
        // About half the rings get a faint white (alpha 0.03..0.07), the other half a 0.45 black.
        const QColor ink = u > 0.5 ? QColor::fromRgbF(1, 1, 1, float(u * 0.04 + 0.03)) : QColor::fromRgbF(0, 0, 0, 0.45f);
        p.setPen(QPen(ink, 0.6));
        p.drawEllipse(QPointF(0, 0), r, r);
    }
}

} // namespace

// Draws the shadow first, then the disc, on a canvas that holds both. The disc's centre is at the
// canvas's origin in point space, and the returned origin is bounds.topLeft(), so drawing the
// sprite at a point centres the disc there.
Sprite LooseDiscRenderer::renderVinyl(double diameter, qreal dpr)
{
    const double radius = diameter / 2;
    QPainterPath disc;
    disc.addEllipse(QPointF(0, 0), radius, radius);
    // A deep soft shadow below, the disc standing a little off the backdrop, lit from above left.
    const Sprite shadow = softShadow(disc, 22, QColor(0, 0, 0, 150), QPointF(6, 16), dpr);

    // Half a point around the disc leaves room for its antialiased edge.
    const double margin = 0.5;
    QRectF bounds = QRectF(-radius - margin, -radius - margin, diameter + 2 * margin, diameter + 2 * margin);
    bounds = bounds.united(QRectF(shadow.origin, shadow.logicalSize()));
    QImage image = makeCanvas(bounds.size(), dpr);
    QPainter p(&image);
    prepare(p);
    p.translate(-bounds.topLeft());
    shadow.draw(p);

    p.setPen(Qt::NoPen);
    p.setBrush(vinylBlack);
    p.drawPath(disc);
    p.save();
    // Grooves, sheen and rim are all clipped to the disc.
    p.setClipPath(disc);
    paintGrooves(p, diameter);
    // Light from the upper left catches the grooves in two opposite fans; it does not turn
    // with the disc, as a real reflection would not.
    QConicalGradient sheen(QPointF(0, 0), 135);
    sheen.setColorAt(0.00, QColor(255, 246, 232, 46));
    sheen.setColorAt(0.07, QColor(255, 246, 232, 0));
    sheen.setColorAt(0.43, QColor(255, 246, 232, 0));
    sheen.setColorAt(0.50, QColor(255, 246, 232, 26));
    sheen.setColorAt(0.57, QColor(255, 246, 232, 0));
    sheen.setColorAt(0.93, QColor(255, 246, 232, 0));
    sheen.setColorAt(1.00, QColor(255, 246, 232, 46));
    p.setCompositionMode(QPainter::CompositionMode_Screen);
    p.setBrush(sheen);
    p.drawEllipse(QPointF(0, 0), radius, radius);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // The rim's bevel: lit at the top left, in shade at the bottom right.
    QLinearGradient rim(QPointF(-radius, -radius), QPointF(radius, radius));
    rim.setColorAt(0, QColor(255, 255, 255, 46));
    rim.setColorAt(0.5, QColor(255, 255, 255, 8));
    rim.setColorAt(1, QColor(0, 0, 0, 80));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QBrush(rim), 1.2));
    // Inset 0.6 so the 1.2-point stroke falls wholly inside the clip.
    p.drawEllipse(QPointF(0, 0), radius - 0.6, radius - 0.6);
    p.restore();
    p.end();
    return {image, bounds.topLeft()};
}

// The label is a square of side 0.33 times the diameter. The artwork is clipped to its circle, and
// a 1-point ring inset by half a point outlines it. The spindle hole sits at its centre.
QImage LooseDiscRenderer::renderLabel(double diameter, const std::optional<QImage> &artwork, qreal dpr)
{
    const double side = labelFraction * diameter;
    QImage image = makeCanvas({side, side}, dpr);
    QPainter p(&image);
    prepare(p);
    QPainterPath circle;
    circle.addEllipse(QRectF(0, 0, side, side));
    p.setClipPath(circle);
    cover::paintArtwork(p, QRectF(0, 0, side, side), artwork, cover::albumPlaceholder);
    // The label's paper edge pressed into the vinyl.
    p.setClipping(false);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0, 0, 0, 90), 1.0));
    p.drawEllipse(QRectF(0.5, 0.5, side - 1, side - 1));
    const double hole = spindleFraction * diameter;
    p.setPen(Qt::NoPen);
    p.setBrush(spindleHole);
    p.drawEllipse(QPointF(side / 2, side / 2), hole / 2, hole / 2);
    p.end();
    return image;
}

const Sprite &LooseDiscRenderer::vinyl(double diameter, qreal dpr)
{
    return m_vinyl.get(diameter, dpr, [&] { return renderVinyl(diameter, dpr); });
}

const QImage &LooseDiscRenderer::label(double diameter, const std::optional<QImage> &artwork, qreal dpr)
{
    // Labels are keyed by diameter and the artwork's cacheKey, with 0 when there is none, so each
    // artwork of a given size gets its own label.
    const LabelKey key{diameter, artwork ? artwork->cacheKey() : 0};
    return m_label.get(key, dpr, [&] { return renderLabel(diameter, artwork, dpr); });
}

void LooseDiscRenderer::paint(QPainter &painter, const QRectF &square, double degrees,
                              const std::optional<QImage> &artwork, qreal dpr)
{
    // The disc's size comes from the square's width alone.
    const double diameter = square.width();
    const QPointF centre = square.center();
    // The vinyl is drawn unturned: its rings and light look the same at any angle, so only the
    // label shows the turn.
    vinyl(diameter, dpr).draw(painter, centre);
    const QImage &labelImage = label(diameter, artwork, dpr);
    const double side = labelFraction * diameter;
    painter.save();
    // The label is turned every frame, so smooth resampling keeps its edge and artwork from
    // jagging.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(centre);
    painter.rotate(degrees);
    painter.drawImage(QPointF(-side / 2, -side / 2), labelImage);
    painter.restore();
}

} // namespace velloran
