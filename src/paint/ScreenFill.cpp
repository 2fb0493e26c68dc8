// SPDX-License-Identifier: GPL-3.0-or-later
#include "paint/ScreenFill.h"

#include "paint/DevicePixelCopy.h"

#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace velloran {

namespace {

// The device pixels `area` covers when they are whole (within a thousandth), clipped to the
// image; null when its edges fall inside pixels (the engine would blend those partly).
QRect wholePixels(const QRectF &device, const QRect &bounds)
{
    const auto whole = [](double v) { return std::abs(v - std::round(v)) <= 1e-3; };
    const QRect pixels(QPoint(int(std::lround(device.left())), int(std::lround(device.top()))),
                       QPoint(int(std::lround(device.right())) - 1, int(std::lround(device.bottom())) - 1));
    // An edge outside the image is cut by it, whole or not.
    if ((device.left() > bounds.left() && !whole(device.left())) || (device.top() > bounds.top() && !whole(device.top()))
        || (device.right() < bounds.right() + 1 && !whole(device.right()))
        || (device.bottom() < bounds.bottom() + 1 && !whole(device.bottom())))
        return {};
    return pixels & bounds;
}

// x / 255 by the raster engine's shortcut (rounded to the nearest but for a few x), for x up
// to 255 * 255.
inline quint32 divide255(quint32 x)
{
    return (x + (x >> 8) + 0x80) >> 8;
}

} // namespace

void screenRow(quint32 *under, const quint32 *light, int count)
{
    // The raster engine's arithmetic, so that the pixels come out the same: a colour channel
    // becomes 255 - (255 - u)(255 - l) / 255, the alpha u + l - ul / 255, each division by its
    // rounding shortcut.
    int i = 0;
#ifdef __SSE2__
    // Two pixels' channels at a time as 16-bit numbers, four pixels a round.
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(255);
    const __m128i half = _mm_set1_epi16(0x80);
    const __m128i alpha = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    const auto screen = [&](__m128i u, __m128i l) {
        const auto divide255 = [&](__m128i x) { return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), half), 8); };
        const __m128i colour = _mm_sub_epi16(full, divide255(_mm_mullo_epi16(_mm_sub_epi16(full, u), _mm_sub_epi16(full, l))));
        const __m128i opacity = _mm_sub_epi16(_mm_add_epi16(u, l), divide255(_mm_mullo_epi16(u, l)));
        return _mm_or_si128(_mm_andnot_si128(alpha, colour), _mm_and_si128(alpha, opacity));
    };
    for (; i + 4 <= count; i += 4) {
        const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i *>(under + i));
        const __m128i l = _mm_loadu_si128(reinterpret_cast<const __m128i *>(light + i));
        const __m128i low = screen(_mm_unpacklo_epi8(u, zero), _mm_unpacklo_epi8(l, zero));
        const __m128i high = screen(_mm_unpackhi_epi8(u, zero), _mm_unpackhi_epi8(l, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(under + i), _mm_packus_epi16(low, high));
    }
#endif
    for (; i < count; ++i) {
        const quint32 u = under[i];
        const quint32 l = light[i];
        quint32 out = 0;
        for (int shift = 0; shift < 24; shift += 8) {
            const quint32 a = (u >> shift) & 0xff;
            const quint32 b = (l >> shift) & 0xff;
            out |= (255 - divide255((255 - a) * (255 - b))) << shift;
        }
        const quint32 a = u >> 24;
        const quint32 b = l >> 24;
        under[i] = out | ((a + b - divide255(a * b)) << 24);
    }
}

void fillScreened(QPainter &painter, const QRectF &area, const QBrush &brush)
{
    fillScreened(painter, area, brush, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

void fillScreened(QPainter &painter, const QRectF &area, const QBrush &brush, int firstRow, int endRow)
{
    // Over translucent pixels the engine blends a brush at a finer precision: left to it.
    QImage *image = rasterImageOf(painter);
    if (image && image->format() != QImage::Format_RGB32)
        image = nullptr;
    const QTransform toDevice = painter.deviceTransform();
    const QRect pixels = image && toDevice.type() <= QTransform::TxScale && !painter.hasClipping() && painter.opacity() >= 1
                             && painter.paintEngine()->systemClip().isEmpty()
                             ? wholePixels(toDevice.mapRect(area), image->rect())
                             : QRect();
    if (pixels.isEmpty()) {
        painter.save();
        if (firstRow > std::numeric_limits<int>::min() || endRow < std::numeric_limits<int>::max()) {
            const QTransform fromDevice = toDevice.inverted();
            painter.setClipRect(fromDevice.mapRect(QRectF(-1e6, firstRow, 2e6, double(endRow) - firstRow)), Qt::IntersectClip);
        }
        painter.setCompositionMode(QPainter::CompositionMode_Screen);
        painter.fillRect(area, brush);
        painter.restore();
        return;
    }
    // The light alone, its own premultiplied pixels as the engine makes them for the blend, a
    // band of rows at a time: a band stays in the processor's cache, and is short enough for
    // the engine to draw it on this thread rather than hand it to its pooled one.
    constexpr int bandRows = 64;
    QImage light(pixels.width(), std::min(bandRows, pixels.height()), QImage::Format_ARGB32_Premultiplied);
    // The pixels the engine draws on (not detached from it).
    auto *bits = const_cast<uchar *>(image->constBits());
    const qsizetype stride = image->bytesPerLine();
    // The bands lie on the same rows whatever part of them is asked for, so that the light of a
    // row is drawn alike either way.
    for (int top = pixels.top(); top <= pixels.bottom(); top += bandRows) {
        const int from = std::max(top, firstRow);
        const int to = std::min({pixels.bottom() + 1, top + bandRows, endRow});
        if (from >= to)
            continue;
        {
            QPainter lit(&light);
            lit.setRenderHints(painter.renderHints());
            lit.setCompositionMode(QPainter::CompositionMode_Source);
            lit.setTransform(toDevice * QTransform::fromTranslate(-pixels.left(), -top));
            lit.fillRect(area, brush);
        }
        for (int y = from; y < to; ++y)
            screenRow(reinterpret_cast<quint32 *>(bits + y * stride) + pixels.left(),
                      reinterpret_cast<const quint32 *>(light.constScanLine(y - top)), pixels.width());
    }
}

} // namespace velloran
