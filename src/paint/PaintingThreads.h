// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRectF>

#include <functional>

class QPainter;

namespace velloran {

// Qt's raster engine splits any fill of more than about a hundred spans (a row of a plain fill,
// a pixel of an antialiased edge) among the threads of the application's global pool and blocks
// until they finish. A moving frame makes a dozen such
// fills, each of few pixels, so on a machine of a few cores the cost is waking the threads,
// not the pixels: with one helper thread the same frames take about a third less processor
// time. Call once, after the application object exists and before anything is drawn.
void limitPaintingThreads();

// Paints `draw` in horizontal bands short enough that the raster engine keeps each fill on this
// thread: for a turned or scaled image redrawn every frame, one hand-off to the pool and back
// costs more than the pixels. `bounds` is what `draw` covers, in the painter's coordinates,
// whose transform must be a scale and a translation at most (otherwise `draw` runs once, as it
// is). `draw` runs once per band with the painter clipped to it and its state otherwise as
// given, and is told the band in the painter's coordinates. The bands lie on a fixed grid of
// device rows, counted from where the painter's own coordinates begin.
void paintInShortBands(QPainter &painter, const QRectF &bounds, const std::function<void(const QRectF &band)> &draw);

// Paints `draw` in vertical columns `columnPixels` device pixels wide, for antialiased strokes
// that are wider than that: the engine hands a fill of a hundred or so spans to its pooled thread,
// and a stroke's edges are a span per pixel, so a stroke of 60 pixels goes there and a part of
// 40 does not. Otherwise as paintInShortBands: `draw` runs once per column with the painter
// clipped to it, and is told the column; with no column width (0) it runs once, as it is.
// Where a column cuts a stroke the engine may shade its pixels a level or two differently.
void paintInNarrowColumns(QPainter &painter, const QRectF &bounds, int columnPixels,
                          const std::function<void(const QRectF &column)> &draw);

} // namespace velloran
