// SPDX-License-Identifier: GPL-3.0-or-later
#include "paint/FocusRing.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

using namespace velloran;

namespace {

double luminance(QColor c)
{
    const auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrast(QColor a, QColor b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

// Whatever the ring lies on, a band of it at least two pixels wide stands out 3:1 or more
// from that surface: the rooms' walls, wood and glass, and the palest and darkest covers.
TEST(FocusRing, StandsOutFromEverySurfaceItLiesOn)
{
    struct Surface {
        const char *name;
        QColor colour;
    };
    for (const Surface &surface : {Surface{"the crate's plaster", QColor(214, 198, 172)},
                                   Surface{"the crate's cream", QColor(232, 219, 196)},
                                   Surface{"the shelf's wall", QColor(180, 158, 128)},
                                   Surface{"the shelf's oak", QColor(160, 110, 66)},
                                   Surface{"dark wood", QColor(60, 36, 18)}, Surface{"glass", QColor(22, 18, 16)},
                                   Surface{"a white cover", QColor(255, 255, 255)},
                                   Surface{"a black cover", QColor(0, 0, 0)}}) {
        for (const qreal dpr : {1.0, 2.0}) {
            QImage image(QSize(120, 80) * dpr, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(dpr);
            image.fill(surface.colour);
            const QRectF shape(30, 30, 60, 20);
            {
                QPainter painter(&image);
                FocusRing::paint(painter, shape, 6);
            }
            // Across the ring, left of the shape, in device pixels.
            int run = 0;
            int longest = 0;
            const int y = int(shape.center().y() * dpr);
            for (int x = int((shape.left() - FocusRing::margin()) * dpr); x < int(shape.left() * dpr); ++x) {
                run = contrast(image.pixelColor(x, y), surface.colour) >= 3.0 ? run + 1 : 0;
                longest = std::max(longest, run);
            }
            EXPECT_GE(longest, int(2 * dpr)) << surface.name << " at " << dpr;
        }
    }
}
