// SPDX-License-Identifier: GPL-3.0-or-later
#include "paint/ScreenFill.h"

#include <QPainter>
#include <QRadialGradient>

#include <gtest/gtest.h>

using namespace velloran;

namespace {

// An image whose pixels run through every level of each channel, some of them translucent
// when the format has an alpha.
QImage varied(QSize size, qreal dpr, QImage::Format format)
{
    QImage image(size * dpr, format);
    image.setDevicePixelRatio(dpr);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int a = format == QImage::Format_RGB32 ? 255 : 255 - (x * 5 + y) % 256;
            image.setPixel(x, y, qPremultiply(qRgba((x * 7 + y) & 255, (y * 3) & 255, (x ^ y) & 255, a)));
        }
    return image;
}

QRadialGradient pool()
{
    QRadialGradient light(QPointF(40, 10), 70);
    light.setColorAt(0.0, QColor(255, 214, 150, 120));
    light.setColorAt(0.35, QColor(255, 196, 120, 44));
    light.setColorAt(1.0, QColor(255, 180, 100, 0));
    return light;
}

} // namespace

// The same pixels as the raster engine's screen mode: over opaque and translucent pixels (those
// left to the engine), areas inside the image (some of their rows in bands of their own), one
// running past its edges, one whose edges fall inside pixels (left
// to the engine), and under a clip.
TEST(ScreenFillTest, GivesThePixelsOfTheScreenMode)
{
    const struct {
        QRectF area;
        bool clipped;
    } cases[] = {
        {QRectF(3, 2, 61, 37), false},
        {QRectF(4, 8, 60, 56), false},
        {QRectF(-20, -30, 140, 90), false},
        {QRectF(3.3, 2, 50.2, 30), false},
        {QRectF(-20, -30, 140, 90), true},
    };
    for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied})
        for (const qreal dpr : {1.0, 1.25, 2.0})
            for (const auto &c : cases) {
                SCOPED_TRACE(testing::Message() << format << " at " << dpr << ", " << c.area.x() << "," << c.area.y()
                                                << (c.clipped ? " clipped" : ""));
                QImage screened = varied(QSize(83, 75), dpr, format);
                QImage blended = screened.copy();
                const auto paint = [&](QImage &image, auto fill) {
                    QPainter p(&image);
                    p.setRenderHint(QPainter::Antialiasing);
                    if (c.clipped)
                        p.setClipRect(QRectF(10.5, 4, 30, 20));
                    fill(p);
                };
                paint(screened, [&](QPainter &p) { fillScreened(p, c.area, pool()); });
                paint(blended, [&](QPainter &p) {
                    p.setCompositionMode(QPainter::CompositionMode_Screen);
                    p.fillRect(c.area, pool());
                });
                EXPECT_EQ(screened, blended);
            }
}

// A fill laid in parts of its rows, as two threads drawing one image do, gives the pixels of the
// fill laid whole, wherever the parts meet, also where the engine lays it (a pixel ratio whose
// edges fall inside pixels), and touches no row outside its part.
TEST(ScreenFillTest, InPartsOfItsRowsGivesTheWholeFill)
{
    for (const qreal dpr : {1.0, 1.25, 2.0})
        for (const QRectF area : {QRectF(-20, -30, 140, 190), QRectF(3.3, 2, 50.2, 130)}) {
            SCOPED_TRACE(testing::Message() << dpr << ", " << area.x());
            const QImage under = varied(QSize(83, 150), dpr, QImage::Format_RGB32);
            QImage whole = under.copy();
            {
                QPainter p(&whole);
                fillScreened(p, area, pool());
            }
            for (const int cut : {64, 77, 128}) {
                QImage parts = under.copy();
                {
                    QPainter p(&parts);
                    fillScreened(p, area, pool(), 0, cut);
                }
                EXPECT_EQ(parts.copy(0, cut, parts.width(), parts.height() - cut),
                          under.copy(0, cut, under.width(), under.height() - cut))
                    << "rows below " << cut << " left as they were";
                {
                    QPainter p(&parts);
                    fillScreened(p, area, pool(), cut, parts.height());
                }
                EXPECT_EQ(parts, whole) << cut;
            }
        }
}
