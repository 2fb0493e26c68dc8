// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QRect>

class QPainter;

namespace velloran {

// Stretches all of `source` (opaque: RGB32, or premultiplied with every pixel opaque) over
// `target`, given in the painter's points, each device pixel taken from the nearest of the
// source, row by row straight into the pixels of the 32-bit image a raster painter draws on (a
// window's backing store), within the painter's clip (taken as its bounding rectangle: callers
// clip to rectangles) and the region being repainted. Runs of neighbouring pixels are copied as
// they are and a row that repeats the one above is copied from it, so a stretch by a little
// costs about a copy, and none of it goes to Qt's pooled thread (the raster engine hands a
// drawing of more than about 96 rows there and waits). False, drawing nothing, when it cannot:
// the painter draws elsewhere, blends, is turned, or `target` is not on whole device pixels;
// the caller then draws the image itself.
bool stretchDevicePixels(QPainter &painter, const QRectF &target, const QImage &source);

// The 32-bit image (RGB32 or premultiplied ARGB32) a raster painter draws on, when it draws
// over what is there (SourceOver) and rows may be laid straight into its pixels; null otherwise.
QImage *rasterImageOf(QPainter &painter);

} // namespace velloran
