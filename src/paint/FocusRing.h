// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRectF>

class QPainter;

namespace velloran {

// The one look of keyboard focus in every room: a band in the warm light of the room's lamp
// between two dark edges, so that one of them stands out at least 3:1 from whatever it lies
// on: the light band on dark wood and glass, the dark edges on cream walls and pale covers.
struct FocusRing {
    static QColor light() { return {255, 214, 160}; }
    static QColor edge() { return {20, 12, 6, 235}; }
    // How far outside the shape the ring's centre line runs, in logical pixels.
    static constexpr qreal gap = 3.0;
    // The light band, and each dark edge beside it.
    static constexpr qreal width = 2.0;
    static constexpr qreal edgeWidth = 2.0;

    // Draws the ring around `shape`, which is in the painter's current coordinates.
    static void paint(QPainter &painter, const QPainterPath &shape);
    static void paint(QPainter &painter, const QRectF &rect, qreal radius);
    // The area the ring may touch around `rect`, for repainting only what changes.
    static QRectF bounds(const QRectF &rect) { return rect.adjusted(-margin(), -margin(), margin(), margin()); }
    static constexpr qreal margin() { return gap + width / 2 + edgeWidth + 1.0; }
};

} // namespace velloran
