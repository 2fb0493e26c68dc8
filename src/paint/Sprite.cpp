// SPDX-License-Identifier: GPL-3.0-or-later
#include "paint/Sprite.h"

#include <algorithm>
#include <cmath>

namespace velloran {

QImage makeCanvas(QSizeF logicalSize, qreal devicePixelRatio)
{
    // The size is rounded up to whole device pixels and is at least 1×1, so an empty size still
    // gives a usable image. For example, 10.3 × 2 points at ratio 2 gives 21 × 4 pixels.
    const int w = qMax(1, int(std::ceil(logicalSize.width() * devicePixelRatio)));
    const int h = qMax(1, int(std::ceil(logicalSize.height() * devicePixelRatio)));
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    // The image is filled with transparency because its pixels are not defined on creation.
    image.fill(Qt::transparent);
    return image;
}

void prepare(QPainter &painter)
{
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
}

} // namespace velloran

namespace velloran {

Sprite cropSprite(const Sprite &sprite, const QRectF &rect)
{
    const qreal dpr = sprite.image.devicePixelRatio();
    // The rectangle is moved into the image's own points. Left and top are floored and right and
    // bottom are ceiled; 1 is taken off because QRect's corner form includes its bottom-right
    // pixel. For example, origin (−5, −5), rect (0, 0, 10, 10) at ratio 2 gives pixels 10 to 29 on
    // each axis.
    const QRectF local = rect.translated(-sprite.origin);
    const QRect pixels = QRect(QPoint(int(std::floor(local.left() * dpr)), int(std::floor(local.top() * dpr))),
                               QPoint(int(std::ceil(local.right() * dpr)) - 1, int(std::ceil(local.bottom() * dpr)) - 1))
                             .intersected(sprite.image.rect());
    if (pixels.isEmpty())
        return {};
    QImage part = sprite.image.copy(pixels);
    part.setDevicePixelRatio(dpr);
    // The new origin moves by the cropped corner in points. In the example, −5 + 10 / 2 gives an
    // origin of 0.
    return {part, sprite.origin + QPointF(pixels.topLeft()) / dpr};
}

QRectF opaqueBounds(const Sprite &sprite)
{
    const QImage &image = sprite.image;
    // Left and top start past the image and right and bottom start at −1, so the first visible
    // pixel sets all four.
    int left = image.width();
    int right = -1;
    int top = image.height();
    int bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        // Each scanline is read as 32-bit QRgb values, as in the canvases makeCanvas makes.
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) == 0)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    // If no pixel has any alpha, an empty rectangle is returned.
    if (right < 0)
        return {};
    const qreal dpr = image.devicePixelRatio();
    // Right and bottom are inclusive pixel indices, hence the +1. A single pixel at (3, 4) at
    // ratio 2 gives (1.5, 2)–(2, 2.5) before the origin is added.
    return QRectF(QPointF(left, top) / dpr, QPointF(right + 1, bottom + 1) / dpr).translated(sprite.origin);
}

} // namespace velloran
