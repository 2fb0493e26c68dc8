// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/crate/RowProjection.h"

#include "paint/DevicePixelCopy.h"

#include <QPaintEngine>

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velloran::crate {

namespace {

// A premultiplied pixel times a coverage of 0..256.
inline QRgb scaled(QRgb pixel, int coverage)
{
    const quint32 rb = ((pixel & 0x00ff00ff) * quint32(coverage)) >> 8;
    const quint32 ag = ((pixel >> 8) & 0x00ff00ff) * quint32(coverage);
    return (rb & 0x00ff00ff) | (ag & 0xff00ff00);
}

// A premultiplied pixel times alpha / 255, rounded: what shows of an opaque pixel under a
// pixel of alpha 255 - `alpha` stays opaque.
inline QRgb multiplied(QRgb pixel, quint32 alpha)
{
    quint32 rb = (pixel & 0x00ff00ff) * alpha;
    rb = ((rb + ((rb >> 8) & 0x00ff00ff) + 0x00800080) >> 8) & 0x00ff00ff;
    quint32 ag = ((pixel >> 8) & 0x00ff00ff) * alpha;
    ag = (ag + ((ag >> 8) & 0x00ff00ff) + 0x00800080) & 0xff00ff00;
    return rb | ag;
}

// 0..255 as a coverage of 0..256.
inline int asCoverage(int alpha)
{
    return alpha + (alpha >> 7);
}

inline int coverageOf(double from, double to)
{
    return int(std::clamp(to - from, 0.0, 1.0) * 256 + 0.5);
}

// How a sample reaches its device pixel: written as it is (into an image of the rows' own),
// or laid over what is there (on an opaque image, whose alpha stays whole).
enum class Put { store, over, overOpaque };

template <Put put>
inline void putPixel(QRgb *to, QRgb pixel)
{
    if constexpr (put == Put::store) {
        *to = pixel;
    } else {
        const int alpha = qAlpha(pixel);
        if (alpha == 255) {
            *to = pixel;
            return;
        }
        if constexpr (put == Put::overOpaque)
            *to = (pixel + multiplied(*to, quint32(255 - alpha))) | 0xff000000u;
        else
            *to = pixel + multiplied(*to, quint32(255 - alpha));
    }
}

// One projection: image pixels to device pixels, with the shade and the opacity it is drawn with.
struct Projection {
    QTransform m;
    const QImage *source = nullptr;
    int w = 0;
    int h = 0;
    double top = 0;    // the device rows of the image's top and bottom edges, in order
    double bottom = 0;
    QRgb shade = 0;    // premultiplied
    int under = 256;   // what of a pixel shows under the shade, 0..256
    int opacity = 256; // 0..256

    Projection(const QTransform &toDevice, const QImage &image, QRgb premultipliedShade, int opacity256)
        : m(toDevice)
        , source(&image)
        , w(image.width())
        , h(image.height())
        , shade(premultipliedShade)
        , under(asCoverage(255 - qAlpha(premultipliedShade)))
        , opacity(opacity256)
    {
        const double a = m.m32() / m.m33();
        const double b = (m.m22() * h + m.m32()) / (m.m23() * h + m.m33());
        top = std::min(a, b);
        bottom = std::max(a, b);
    }

    QRect bounds() const { return m.mapRect(QRectF(0, 0, w, h)).toAlignedRect(); }
};

#if defined(__SSE2__)
// Four premultiplied pixels times a coverage of 0..256, as `scaled`.
inline __m128i scaled4(__m128i pixels, int coverage)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i c = _mm_set1_epi16(short(coverage));
    const __m128i low = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(pixels, zero), c), 8);
    const __m128i high = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(pixels, zero), c), 8);
    return _mm_packus_epi16(low, high);
}

// Four premultiplied pixels laid over four others, as `putPixel` lays one.
inline __m128i laidOver4(__m128i pixels, __m128i under)
{
    const __m128i zero = _mm_setzero_si128();
    __m128i rest = _mm_sub_epi32(_mm_set1_epi32(255), _mm_srli_epi32(pixels, 24));
    rest = _mm_or_si128(rest, _mm_slli_epi32(rest, 16));
    const __m128i restLow = _mm_shuffle_epi32(rest, _MM_SHUFFLE(1, 1, 0, 0));
    const __m128i restHigh = _mm_shuffle_epi32(rest, _MM_SHUFFLE(3, 3, 2, 2));
    const __m128i half = _mm_set1_epi16(0x80);
    __m128i low = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(under, zero), restLow), half);
    __m128i high = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(under, zero), restHigh), half);
    low = _mm_srli_epi16(_mm_add_epi16(low, _mm_srli_epi16(low, 8)), 8);
    high = _mm_srli_epi16(_mm_add_epi16(high, _mm_srli_epi16(high, 8)), 8);
    return _mm_add_epi32(pixels, _mm_packus_epi16(low, high));
}
#endif

// The body of a row: `count` samples from `u` on, all at one coverage, none of them outside
// the image. Four at a time where the processor has the instructions for it.
template <Put put, bool shaded>
inline void layBody(const Projection &p, QRgb *out, const QRgb *from, qint64 u, qint64 step, int count, int coverage)
{
    int i = 0;
#if defined(__SSE2__)
    const __m128i shade = _mm_set1_epi32(int(p.shade));
    for (; i + 4 <= count; i += 4, out += 4) {
        const QRgb a = from[u >> 16];
        const QRgb b = from[(u + step) >> 16];
        const QRgb c = from[(u + 2 * step) >> 16];
        const QRgb d = from[(u + 3 * step) >> 16];
        u += 4 * step;
        const bool opaque = (a & b & c & d) >= 0xff000000u;
        if (!shaded && coverage == 256 && opaque) {
            // Opaque, as most of a card is: copied.
            out[0] = a;
            out[1] = b;
            out[2] = c;
            out[3] = d;
            continue;
        }
        __m128i pixels = _mm_set_epi32(int(d), int(c), int(b), int(a));
        if constexpr (!shaded && put != Put::store) {
            if (opaque) {
                // An opaque card fading: what is there moved towards it by the coverage.
                const __m128i zero = _mm_setzero_si128();
                const __m128i towards = _mm_set1_epi16(short(coverage << 1));
                const __m128i there = _mm_loadu_si128(reinterpret_cast<const __m128i *>(out));
                const auto mix = [&](__m128i was, __m128i card) {
                    const __m128i apart = _mm_slli_epi16(_mm_sub_epi16(card, was), 7);
                    return _mm_add_epi16(was, _mm_mulhi_epi16(apart, towards));
                };
                const __m128i low = mix(_mm_unpacklo_epi8(there, zero), _mm_unpacklo_epi8(pixels, zero));
                const __m128i high = mix(_mm_unpackhi_epi8(there, zero), _mm_unpackhi_epi8(pixels, zero));
                _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_packus_epi16(low, high));
                continue;
            }
        }
        if constexpr (shaded)
            pixels = _mm_add_epi32(shade, scaled4(pixels, p.under));
        if (coverage < 256)
            pixels = scaled4(pixels, coverage);
        if constexpr (put != Put::store) {
            pixels = laidOver4(pixels, _mm_loadu_si128(reinterpret_cast<const __m128i *>(out)));
            if constexpr (put == Put::overOpaque)
                pixels = _mm_or_si128(pixels, _mm_set1_epi32(int(0xff000000u)));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out), pixels);
    }
#endif
    for (; i < count; ++i, u += step) {
        QRgb pixel = from[u >> 16];
        if constexpr (shaded)
            pixel = p.shade + scaled(pixel, p.under);
        if (coverage < 256)
            pixel = scaled(pixel, coverage);
        putPixel<put>(out++, pixel);
    }
}

// Projects the rows of `area` (device pixels) to `origin`, the pixel of `area`'s top-left
// corner, `stride` pixels a row. With `clearAround`, what lies in `area` beside the card is
// cleared (an image of the rows' own).
template <Put put, bool shaded>
void projectRows(const Projection &p, const QRect &area, QRgb *origin, qsizetype stride, bool clearAround)
{
    const QTransform &m = p.m;
    const auto *sourceBits = p.source->constBits();
    const qsizetype sourceStride = p.source->bytesPerLine();
    const qint64 uLast = qint64(p.w - 1) << 16;
    for (int row = 0; row < area.height(); ++row) {
        QRgb *const line = origin + row * stride;
        const int yTop = area.top() + row;
        const double y = yTop + 0.5;
        const double v = (m.m32() - y * m.m33()) / (y * m.m23() - m.m22());
        const int vertical = coverageOf(std::max(double(yTop), p.top), std::min(double(yTop + 1), p.bottom));
        const double wv = m.m23() * v + m.m33();
        const double left = (m.m21() * v + m.m31()) / wv;
        const double right = (m.m11() * p.w + m.m21() * v + m.m31()) / wv;
        const double low = std::min(left, right);
        const double high = std::max(left, right);
        const int first = std::max(area.left(), int(std::floor(low)));
        const int last = std::min(area.right(), int(std::ceil(high)) - 1);
        if (vertical == 0 || !(v > -1) || !(v < p.h + 1) || last < first) {
            if (clearAround)
                std::fill(line, line + area.width(), 0u);
            continue;
        }
        if (clearAround) {
            std::fill(line, line + (first - area.left()), 0u);
            std::fill(line + (last - area.left() + 1), line + area.width(), 0u);
        }
        // Along the row, u = a x' + b, with sixteen bits of fraction: the sample moves by a
        // constant step.
        const double a = wv / m.m11();
        const double b = -(m.m21() * v + m.m31()) / m.m11();
        const auto *from
            = reinterpret_cast<const QRgb *>(sourceBits + std::clamp(int(v), 0, p.h - 1) * sourceStride);
        qint64 u = qint64(std::floor((a * (first + 0.5) + b) * 65536));
        const auto step = qint64(std::floor(a * 65536 + 0.5));
        QRgb *out = line + (first - area.left());
        // The pixels wholly inside the row's extent take no coverage of their own.
        const int innerFrom = std::max(first, int(std::ceil(low)));
        const int innerTo = std::min(last, int(std::floor(high)) - 1);
        const int rowCoverage = (vertical * p.opacity) >> 8;
        const auto sampleAt = [&](qint64 at) {
            QRgb pixel = from[at >> 16];
            if constexpr (shaded)
                pixel = p.shade + scaled(pixel, p.under);
            return pixel;
        };
        const auto edge = [&](int x) {
            QRgb pixel = sampleAt(std::clamp<qint64>(u, 0, uLast));
            u += step;
            int coverage = rowCoverage;
            if (x < innerFrom || x > innerTo)
                coverage = (coverage * coverageOf(std::max(double(x), low), std::min(double(x + 1), high))) >> 8;
            if (coverage < 256)
                pixel = scaled(pixel, coverage);
            putPixel<put>(out++, pixel);
        };
        int x = first;
        for (; x <= last && x < innerFrom; ++x)
            edge(x);
        // The body of the row, all at the row's coverage. Its samples stay inside the image but
        // for rounding at its ends, which are clamped as the edges are.
        int count = std::max(0, std::min(last, innerTo) - x + 1);
        while (count > 0 && (u < 0 || u > uLast)) {
            edge(x++);
            --count;
        }
        int inside = count;
        if (step > 0)
            inside = int(std::min<qint64>(count, (uLast - u) / step + 1));
        else if (step < 0)
            inside = int(std::min<qint64>(count, u / -step + 1));
        layBody<put, shaded>(p, out, from, u, step, inside, rowCoverage);
        out += inside;
        u += qint64(inside) * step;
        x += inside;
        for (; x <= last; ++x)
            edge(x);
    }
}

template <Put put>
void projectRows(const Projection &p, const QRect &area, QRgb *origin, qsizetype stride, bool clearAround)
{
    if (p.under < 256)
        projectRows<put, true>(p, area, origin, stride, clearAround);
    else
        projectRows<put, false>(p, area, origin, stride, clearAround);
}

} // namespace

bool RowProjection::keepsRowsLevel(const QTransform &t)
{
    return std::abs(t.m12()) < 1e-9 && std::abs(t.m13()) < 1e-12 && std::abs(t.m11()) > 1e-9;
}

void RowProjection::draw(QPainter &painter, const QImage &image, const QTransform &transform, const QColor &shade,
                         const QRectF &clip)
{
    if (image.isNull())
        return;
    const QImage source = image.format() == QImage::Format_ARGB32_Premultiplied
        ? image
        : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const qreal imageRatio = image.devicePixelRatio();
    const QTransform fromPixels = QTransform::fromScale(1 / imageRatio, 1 / imageRatio) * transform;
    const QRgb over = qPremultiply(shade.rgba());

    QImage *target = rasterImageOf(painter);
    if (!target) {
        const qreal dpr = painter.device() ? painter.device()->devicePixelRatio() : 1.0;
        const QTransform toDevice = painter.worldTransform() * QTransform::fromScale(dpr, dpr);
        drawApart(painter, source, fromPixels * toDevice, over, toDevice.mapRect(clip).toAlignedRect());
        return;
    }
    const int opacity = int(painter.opacity() * 256);
    if (opacity <= 0)
        return;
    // The painter's own transform to the image's pixels, with the offset of a widget in its
    // window's backing store.
    const QTransform toDevice = painter.deviceTransform();
    const Projection projection(fromPixels * toDevice, source, over, opacity);
    // The clip rounded to whole pixels as the raster engine rounds a rectangular clip, each
    // edge to the nearest, so that pieces of a card drawn side by side meet.
    const QRectF clipped = toDevice.mapRect(clip);
    const QRect clipPixels(QPoint(qRound(clipped.left()), qRound(clipped.top())),
                           QPoint(qRound(clipped.right()) - 1, qRound(clipped.bottom()) - 1));
    const QRect area = projection.bounds() & clipPixels & target->rect();
    if (area.isEmpty())
        return;
    auto *bits = reinterpret_cast<QRgb *>(const_cast<uchar *>(target->constBits()));
    const qsizetype stride = target->bytesPerLine() / qsizetype(sizeof(QRgb));
    const bool opaqueTarget = target->format() == QImage::Format_RGB32;
    const auto project = [&](const QRect &part) {
        if (part.isEmpty())
            return;
        QRgb *origin = bits + part.top() * stride + part.left();
        if (opaqueTarget)
            projectRows<Put::overOpaque>(projection, part, origin, stride, false);
        else
            projectRows<Put::over>(projection, part, origin, stride, false);
    };
    // A widget's painter keeps to the region being repainted.
    const QRegion system = painter.paintEngine()->systemClip();
    if (system.isEmpty()) {
        project(area);
    } else {
        for (const QRect &part : system)
            project(part & area);
    }
}

void RowProjection::drawApart(QPainter &painter, const QImage &source, const QTransform &toDevice, QRgb shade,
                              const QRect &clip)
{
    const Projection projection(toDevice, source, shade, 256);
    const QRect area = projection.bounds() & clip;
    if (area.isEmpty())
        return;
    if (m_rows.width() < area.width() || m_rows.height() < area.height())
        m_rows = QImage(std::max(m_rows.width(), area.width()), std::max(m_rows.height(), area.height()),
                        QImage::Format_ARGB32_Premultiplied);
    projectRows<Put::store>(projection, area, reinterpret_cast<QRgb *>(m_rows.bits()),
                            m_rows.bytesPerLine() / qsizetype(sizeof(QRgb)), true);
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatio() : 1.0;
    m_rows.setDevicePixelRatio(dpr);
    // Whole device pixels, no transform: a plain copy with blending, at the painter's opacity.
    painter.save();
    painter.setWorldTransform(QTransform());
    painter.drawImage(QRectF(QPointF(area.topLeft()) / dpr, QSizeF(area.size()) / dpr), m_rows,
                      QRectF(0, 0, area.width(), area.height()));
    painter.restore();
}

} // namespace velloran::crate
