// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPainter>
#include <QPen>

#include <limits>
#include <utility>

namespace velloran {

// Strokes the curve x -> at(x) from x = `from` until a piece starts past `to`, one straight
// piece `step` long at a time, with flat caps. The raster engine keeps a sorted list of cells
// per scanline, so the cost of one long antialiased path grows with the square of its length;
// short pieces meeting end to end show the same line for a small part of that, which is what
// the hundreds of grain lines across a board or a table need.
template <typename At>
void strokeInPiecesWithin(QPainter &painter, QPen pen, double from, double to, double step, double left, double right,
                          At &&at);

template <typename At>
void strokeInPieces(QPainter &painter, QPen pen, double from, double to, double step, At &&at)
{
    constexpr double everywhere = std::numeric_limits<double>::infinity();
    strokeInPiecesWithin(painter, std::move(pen), from, to, step, -everywhere, everywhere, std::forward<At>(at));
}

// Of the same pieces, those that reach between `left` and `right` (the pen's width around
// each counted in): for a curve painted a column at a time (see paintInNarrowColumns).
template <typename At>
void strokeInPiecesWithin(QPainter &painter, QPen pen, double from, double to, double step, double left, double right,
                          At &&at)
{
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    const double reach = pen.widthF();
    for (double x = from; x <= to; x += step)
        if (x + step >= left - reach && x <= right + reach)
            painter.drawLine(at(x), at(x + step));
}

} // namespace velloran
