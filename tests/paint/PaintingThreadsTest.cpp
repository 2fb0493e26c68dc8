// SPDX-License-Identifier: GPL-3.0-or-later
#include "paint/PaintingThreads.h"
#include "paint/PiecewiseStroke.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using namespace velloran;

namespace {

// A blank image at a pixel ratio, its painter's origin off the pixel grid.
QImage canvas(qreal dpr)
{
    QImage image(QSize(240, 70) * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    return image;
}

int largestDifference(const QImage &a, const QImage &b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            for (int shift = 0; shift < 32; shift += 8)
                largest = std::max(largest, std::abs(int((p >> shift) & 0xff) - int((q >> shift) & 0xff)));
        }
    return largest;
}

} // namespace

// Bands and columns cover what they are given once each: a translucent fill laid part by part
// gives the fill laid whole (a pixel in two parts would be darker, one in none empty), at
// ratios whose parts fall between points, and under a turned painter, which paints it whole.
TEST(PaintingThreadsTest, BandsAndColumnsEachCoverEveryPixelOnce)
{
    const QRectF area(3.3, 2.6, 230.1, 61.7);
    const QColor ink(20, 90, 160, 120);
    for (const qreal dpr : {1.0, 1.25, 2.0})
        for (const bool turned : {false, true}) {
            const auto paint = [&](const std::function<void(QPainter &)> &draw) {
                QImage image = canvas(dpr);
                QPainter p(&image);
                p.translate(0.3, 0.7);
                if (turned)
                    p.rotate(2);
                draw(p);
                return image;
            };
            const QImage whole = paint([&](QPainter &p) { p.fillRect(area, ink); });
            const QImage banded = paint([&](QPainter &p) {
                paintInShortBands(p, area, [&](const QRectF &) { p.fillRect(area, ink); });
            });
            const QImage columns = paint([&](QPainter &p) {
                paintInNarrowColumns(p, area, 17, [&](const QRectF &) { p.fillRect(area, ink); });
            });
            EXPECT_TRUE(banded == whole) << dpr << turned;
            EXPECT_TRUE(columns == whole) << dpr << turned;
        }
}

// A curve stroked in pieces a column at a time shows every piece: against the curve stroked
// whole it differs by no more than the engine's shading of a cut stroke.
TEST(PaintingThreadsTest, ACurveStrokedByColumnsKeepsEveryPiece)
{
    const auto at = [](double x) { return QPointF(x, 30 + 8 * std::sin(x / 23)); };
    const QPen pen(QColor(80, 48, 24, 200), 1.4);
    const QRectF area(0, 0, 240, 70);
    QImage whole = canvas(2);
    {
        QPainter p(&whole);
        p.setRenderHint(QPainter::Antialiasing);
        strokeInPieces(p, pen, 0, 236, 30, at);
    }
    QImage columns = canvas(2);
    {
        QPainter p(&columns);
        p.setRenderHint(QPainter::Antialiasing);
        paintInNarrowColumns(p, area, 40, [&](const QRectF &column) {
            strokeInPiecesWithin(p, pen, 0, 236, 30, column.left(), column.right(), at);
        });
    }
    EXPECT_LE(largestDifference(whole, columns), 4);
}
