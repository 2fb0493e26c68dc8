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

// At whole device pixels the copy is what the raster engine draws, clipped as it clips; at a
// fraction of a pixel, or on a device that is not an image, it leaves the drawing to Qt.
TEST(DevicePixelCopyTest, CopiesAsTheEngineDrawsWithinTheClipOrDeclines)
{
    const QImage source = numbered(QSize(12, 8));
    for (const qreal dpr : {1.0, 2.0}) {
        SCOPED_TRACE(dpr);
        QImage copied = canvas(QSize(20, 12), dpr);
        QImage drawn = copied;
        const QRectF target(QPointF(3, 2), QSizeF(10, 6) / dpr);
        const QRect part(1, 1, 10, 6);
        const QRectF clip(4, 1, 20, 4.5);
        {
            QPainter p(&copied);
            p.setClipRect(clip);
            EXPECT_TRUE(copyDevicePixels(p, target, source, part));
        }
        {
            QPainter p(&drawn);
            p.setClipRect(clip);
            p.drawImage(target, source, part);
        }
        EXPECT_EQ(copied, drawn);

        QPainter p(&copied);
        EXPECT_FALSE(copyDevicePixels(p, target.translated(0.25, 0), source, part));
        EXPECT_FALSE(copyDevicePixels(p, target, source, QRect(1, 1, 9, 6)));
    }
    QPicture picture;
    QPainter p(&picture);
    EXPECT_FALSE(copyDevicePixels(p, QRectF(0, 0, 12, 8), source, source.rect()));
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
