// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QTransform>

namespace velloran::crate {

// A card tipped about a level axis keeps every row of its pixels on one row of the screen,
// each row only scaled and moved sideways; so does a card drawn upright into a rectangle.
// Such a projection is drawn here row by row, sampled plainly, at whole device pixels:
// several times cheaper than the raster engine's perspective drawing, which works out every
// pixel on its own (and hands large drawings to its threads). Edges are covered by their
// fraction, as an antialiased drawing's are.
//
// On a raster painter over a 32-bit image (a widget's backing store, an image) the rows are
// blended straight into the image's pixels, within the clip asked for and the region being
// repainted; on any other device they are drawn into an image of their own that is then
// copied.
class RowProjection {
public:
    // Whether a transform (image points to the painter's coordinates) keeps rows level.
    static bool keepsRowsLevel(const QTransform &transform);

    // Draws `image` (its points) through `transform` with `shade` laid over its whole square,
    // only inside `clip` (the painter's coordinates), which lies within the painter's own
    // clip. The painter's opacity applies to the shaded card as a whole.
    void draw(QPainter &painter, const QImage &image, const QTransform &transform, const QColor &shade,
              const QRectF &clip);

private:
    void drawApart(QPainter &painter, const QImage &source, const QTransform &toDevice, QRgb shade,
                   const QRect &area);

    QImage m_rows; // kept between drawings, grown as needed
};

} // namespace velloran::crate
