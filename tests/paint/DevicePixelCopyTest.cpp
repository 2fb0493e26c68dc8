// SPDX-License-Identifier: GPL-3.0-or-later
#include "paint/DevicePixelCopy.h"

#include <QPainter>
#include <QPicture>

#include <gtest/gtest.h>

using namespace velloran;

namespace {

// A small opaque image whose every pixel says where it is.
QImage numbered(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(x * 10, y * 10, 200));
    return image;
}

QImage canvas(QSize size, qreal dpr)
{
    QImage image(size * dpr, QImage::Format_RGB32);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::black);
    return image;
}

} // namespace

// Laid where the raster engine would draw the image, clipped as it clips; at a fraction of a
// pixel, or on a device that is not an image, the drawing is left to Qt.
TEST(DevicePixelCopyTest, StretchesWithinTheClipOrDeclines)
{
    const QImage source = numbered(QSize(10, 6));
    for (const qreal dpr : {1.0, 2.0}) {
        SCOPED_TRACE(dpr);
        QImage stretched = canvas(QSize(20, 12), dpr);
        QImage drawn = stretched;
        const QRectF target(QPointF(3, 2), QSizeF(10, 6) / dpr);
        const QRectF clip(4, 1, 20, 4.5);
        {
            QPainter p(&stretched);
            p.setClipRect(clip);
            EXPECT_TRUE(stretchDevicePixels(p, target, source));
        }
        {
            QPainter p(&drawn);
            p.setClipRect(clip);
            p.drawImage(target, source);
        }
        EXPECT_EQ(stretched, drawn);
        QPainter p(&stretched);
        EXPECT_FALSE(stretchDevicePixels(p, target.translated(0.25, 0), source));
    }
    QPicture picture;
    QPainter p(&picture);
    EXPECT_FALSE(stretchDevicePixels(p, QRectF(0, 0, 24, 16), source));
}

// A stretch takes each pixel from the nearest one of the source, over the whole target.
TEST(DevicePixelCopyTest, StretchesToTheNearestPixels)
{
    const QImage source = numbered(QSize(4, 3));
    for (const QSize size : {QSize(8, 6), QSize(6, 5), QSize(3, 2), QSize(4, 3)}) {
        SCOPED_TRACE(size.width());
        QImage image = canvas(QSize(10, 8), 1);
        {
            QPainter p(&image);
            ASSERT_TRUE(stretchDevicePixels(p, QRectF(QPointF(1, 1), QSizeF(size)), source));
        }
        EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 0));
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) {
                // The centre of the target pixel, (x + 0.5) / width of the way across.
                const int sx = (2 * x + 1) * 4 / (2 * size.width());
                const int sy = (2 * y + 1) * 3 / (2 * size.height());
                EXPECT_EQ(image.pixel(x + 1, y + 1), source.pixel(sx, sy)) << x << "," << y;
            }
        EXPECT_EQ(image.pixel(size.width() + 1, size.height() + 1), qRgb(0, 0, 0));
    }
}
