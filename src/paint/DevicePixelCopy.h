// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QRect>

class QPainter;

namespace velloran {

// Copies `source` (opaque: RGB32, or premultiplied with every pixel opaque) one pixel to a
// device pixel at `target`, given in the painter's points, row by row straight into the pixels
// of the 32-bit image a raster painter draws on (a window's backing store), within the
// painter's clip (taken as its bounding rectangle: callers clip to rectangles) and the region
// being repainted. Qt's raster engine hands a drawing of more than about 96 rows to its pooled
// thread and waits for it, and takes a drawing under a scale for a resampling; this does
// neither. False, copying nothing, when it cannot: the painter draws elsewhere, blends, is
// turned, or `target` does not fall on whole device pixels of `source`'s size; the caller
// then draws the image itself.
bool copyDevicePixels(QPainter &painter, const QRectF &target, const QImage &source, const QRect &sourceRect);

// Stretches all of `source` (opaque, as above) over `target`, each device pixel taken from the
// nearest of the source, in the same way: runs of neighbouring pixels copied as they are and
// a row that repeats the one above copied from it, so a stretch by a little costs about a
// copy. False, drawing nothing, when it cannot (as above, or `target` is not on whole pixels).
bool stretchDevicePixels(QPainter &painter, const QRectF &target, const QImage &source);

} // namespace velloran
