// SPDX-License-Identifier: GPL-3.0-or-later
#include "paint/DevicePixelCopy.h"

#include <QPaintEngine>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

namespace velloran {

namespace {

// A device coordinate that should be whole, if it is within a thousandth of a pixel.
bool whole(double v, int &out)
{
    const double r = std::round(v);
    if (std::abs(v - r) > 1e-3)
        return false;
    out = int(r);
    return true;
}

// Where a copy lands: the device pixels of `target` in the raster image `painter` draws on,
// and what of them the painter's clip lets through.
struct Landing {
    QImage *image = nullptr;
    QRect pixels;
    QRect area;
};

std::optional<Landing> landingOf(QPainter &painter, const QRectF &target, const QImage &source)
{
    const QImage::Format format = source.format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied)
        return std::nullopt;
    if (painter.opacity() < 1)
        return std::nullopt;
    QImage *image = rasterImageOf(painter);
    if (!image)
        return std::nullopt;
    const QTransform toDevice = painter.deviceTransform();
    if (toDevice.type() > QTransform::TxScale)
        return std::nullopt;
    const QRectF device = toDevice.mapRect(target);
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    if (!whole(device.left(), left) || !whole(device.top(), top) || !whole(device.right(), right)
        || !whole(device.bottom(), bottom))
        return std::nullopt;
    const QRect pixels(left, top, right - left, bottom - top);
    QRect area = pixels & image->rect();
    if (painter.hasClipping()) {
        // Each edge rounded to the nearest pixel, as the raster engine rounds a rectangular clip.
        const QRectF clip = toDevice.mapRect(painter.clipBoundingRect());
        area &= QRect(QPoint(qRound(clip.left()), qRound(clip.top())),
                      QPoint(qRound(clip.right()) - 1, qRound(clip.bottom()) - 1));
    }
    return Landing{image, pixels, area};
}

// Calls `part` for each rectangle of `area` within the region being repainted (a widget's
// painter keeps to it).
template <typename Part>
void forEachRepainted(QPainter &painter, const QRect &area, Part part)
{
    if (area.isEmpty())
        return;
    const QRegion system = painter.paintEngine()->systemClip();
    if (system.isEmpty()) {
        part(area);
        return;
    }
    for (const QRect &r : system)
        if (const QRect inside = r & area; !inside.isEmpty())
            part(inside);
}

} // namespace

bool stretchDevicePixels(QPainter &painter, const QRectF &target, const QImage &source)
{
    if (source.isNull())
        return false;
    const std::optional<Landing> landing = landingOf(painter, target, source);
    if (!landing || landing->pixels.isEmpty())
        return false;
    const QRect pixels = landing->pixels;
    // The source pixel under the centre of a target pixel, in whole numbers.
    const auto nearest = [](int at, int targetLength, int sourceLength) {
        return std::min(sourceLength - 1, int((2 * qint64(at) + 1) * sourceLength / (2 * qint64(targetLength))));
    };
    const auto sourceColumn = [&](int x) { return nearest(x - pixels.left(), pixels.width(), source.width()); };
    const auto sourceRow = [&](int y) { return nearest(y - pixels.top(), pixels.height(), source.height()); };
    // The pixels the engine draws on (not detached from it).
    auto *bits = const_cast<uchar *>(landing->image->constBits());
    const qsizetype stride = landing->image->bytesPerLine();
    struct Run {
        int x;
        int from;
        int length;
    };
    std::vector<Run> runs;
    forEachRepainted(painter, landing->area, [&](const QRect &part) {
        // The row's runs of source pixels taken in order, found once for the part.
        runs.clear();
        for (int x = part.left(); x <= part.right(); ++x) {
            const int from = sourceColumn(x);
            if (!runs.empty() && runs.back().from + runs.back().length == from && runs.back().x + runs.back().length == x)
                ++runs.back().length;
            else
                runs.push_back({x, from, 1});
        }
        const size_t rowBytes = size_t(part.width()) * 4;
        int lastRow = -1;
        for (int y = part.top(); y <= part.bottom(); ++y) {
            uchar *out = bits + y * stride;
            const int row = sourceRow(y);
            if (row == lastRow) {
                std::memcpy(out + qsizetype(part.left()) * 4, out - stride + qsizetype(part.left()) * 4, rowBytes);
                continue;
            }
            lastRow = row;
            const uchar *in = source.constScanLine(row);
            for (const Run &run : runs)
                std::memcpy(out + qsizetype(run.x) * 4, in + qsizetype(run.from) * 4, size_t(run.length) * 4);
        }
    });
    return true;
}

QImage *rasterImageOf(QPainter &painter)
{
    QPaintEngine *engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster
        || painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return nullptr;
    QPaintDevice *device = engine->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return nullptr;
    auto *image = static_cast<QImage *>(device);
    const QImage::Format format = image->format();
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied ? image : nullptr;
}

} // namespace velloran
