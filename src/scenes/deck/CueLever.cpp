// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/deck/CueLever.h"

#include "paint/SoftShadow.h"

#include <QLinearGradient>
#include <QPainterPath>

#include <algorithm>

namespace velloran {

double CueLeverRenderer::handleTop(double raised)
{
    // Out-of-range positions are clamped first; 0 gives 56, 1 gives 18 and 0.5 gives 37, so the
    // 16-high handle keeps within the slot that runs from 13 to 75.
    return 56.0 - 38.0 * std::clamp(raised, 0.0, 1.0);
}

CueLeverRenderer::Parts CueLeverRenderer::render(qreal devicePixelRatio)
{
    // Housing and handle become separate sprites, so a frame only moves the handle and neither has
    // to be drawn again.
    QPainterPath housingShape;
    housingShape.addRoundedRect(QRectF(QPointF(0, 0), size), 10, 10);
    // 0.35 of full alpha rounds to 89.
    const Sprite shadow = softShadow(housingShape, 3.0, QColor(0, 0, 0, qRound(255 * 0.35)), {1.5, 2.5},
                                     devicePixelRatio);

    // The canvas covers both the blurred, offset shadow and the housing, so its origin can fall
    // left of and above the housing's corner.
    const QRectF bounds = QRectF(shadow.origin, shadow.logicalSize()).united(QRectF(QPointF(0, 0), size));
    Parts parts{{makeCanvas(bounds.size(), devicePixelRatio), bounds.topLeft()}, {}};
    {
        QPainter p(&parts.housing.image);
        prepare(p);
        p.translate(-bounds.topLeft());
        shadow.draw(p);
        QLinearGradient fill(0, 0, 0, size.height());
        fill.setColorAt(0.0, QColor(240, 238, 233));
        fill.setColorAt(1.0, QColor(180, 178, 171));
        p.fillPath(housingShape, fill);
        p.strokePath(housingShape, QPen(QColor(255, 255, 255, 150), 0.8));
        QPainterPath slot;
        // The slot is 6 wide at x = 15, centred on the housing's 18-point middle.
        slot.addRoundedRect(QRectF(15, 13, 6, 62), 3, 3);
        p.fillPath(slot, QColor(24, 23, 22));
        // Stroking a copy shifted 0.8 down leaves a light line along the slot's lower lip.
        p.strokePath(slot.translated(0, 0.8), QPen(QColor(255, 255, 255, 90), 0.6));
    }

    QPainterPath handleShape;
    handleShape.addRoundedRect(QRectF(QPointF(0, 0), handleSize), 3, 3);
    const Sprite handleShadow = softShadow(handleShape, 2.0, QColor(0, 0, 0, 110), {0, 1.5}, devicePixelRatio);
    const QRectF handleBounds =
        QRectF(handleShadow.origin, handleShadow.logicalSize()).united(QRectF(QPointF(0, 0), handleSize));
    parts.handle = {makeCanvas(handleBounds.size(), devicePixelRatio), handleBounds.topLeft()};
    {
        QPainter p(&parts.handle.image);
        prepare(p);
        p.translate(-handleBounds.topLeft());
        handleShadow.draw(p);
        QLinearGradient fill(0, 0, 0, handleSize.height());
        fill.setColorAt(0.0, QColor(61, 56, 51));
        fill.setColorAt(1.0, QColor(29, 26, 23));
        p.fillPath(handleShape, fill);
        // A light line along the top, then three dark grooves at y = 5.5, 8 and 10.5, each inset 7
        // from both sides.
        p.fillRect(QRectF(3, 1, handleSize.width() - 6, 0.8), QColor(255, 255, 255, 45));
        for (int i = 0; i < 3; ++i)
            p.fillRect(QRectF(7, 5.5 + 2.5 * i, handleSize.width() - 14, 0.8), QColor(0, 0, 0, 90));
    }
    return parts;
}

void CueLeverRenderer::paint(QPainter &painter, double raised, qreal devicePixelRatio)
{
    // NoKey means the only thing that can force a redraw is the device pixel ratio.
    const Parts &parts = m_cache.get(NoKey{}, devicePixelRatio, [&] { return render(devicePixelRatio); });
    parts.housing.draw(painter);
    // The handle is centred across the housing: (36 - 24) / 2 = 6.
    parts.handle.draw(painter, QPointF((size.width() - handleSize.width()) / 2, handleTop(raised)));
}

} // namespace velloran
