// SPDX-License-Identifier: GPL-3.0-or-later
#include "FocusRing.h"

#include <QPainter>
#include <QPainterPathStroker>

namespace velloran {

void FocusRing::paint(QPainter &painter, const QPainterPath &shape)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);

    // Grow the shape by the gap by stroking it and keeping the outer edge of the stroke.
    QPainterPathStroker grow;
    grow.setWidth(gap * 2);
    grow.setJoinStyle(Qt::RoundJoin);
    const QPainterPath outline = (grow.createStroke(shape) + shape).simplified();

    painter.setPen(QPen(edge(), width + 2 * edgeWidth));
    painter.drawPath(outline);
    painter.setPen(QPen(light(), width));
    painter.drawPath(outline);
    painter.restore();
}

void FocusRing::paint(QPainter &painter, const QRectF &rect, qreal radius)
{
    QPainterPath shape;
    shape.addRoundedRect(rect, radius, radius);
    paint(painter, shape);
}

} // namespace velloran
