// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QBrush>
#include <QRectF>

class QPainter;

namespace velloran {

// Fills `area` with `brush` in the screen mode (light added to what lies under it), the same
// pixels as QPainter::CompositionMode_Screen with fillRect. The raster engine blends that mode
// a pixel and a channel at a time, several times slower than the brush itself; on an opaque
// 32-bit image (RGB32) whose pixels `area` covers whole, the brush is drawn plainly into an image of its own
// and laid over the pixels here, a row at a time. Anywhere else the painter does it.
void fillScreened(QPainter &painter, const QRectF &area, const QBrush &brush);
// The same over the device rows from `firstRow` up to `endRow` only, their pixels as the whole
// fill gives them: for an image drawn by two threads, each a part of its rows.
void fillScreened(QPainter &painter, const QRectF &area, const QBrush &brush, int firstRow, int endRow);

// The screen mode over one row of premultiplied pixels: `light` laid over `under`, as the
// raster engine blends it.
void screenRow(quint32 *under, const quint32 *light, int count);

} // namespace velloran
