// SPDX-License-Identifier: GPL-3.0-or-later
#include "PaintingThreads.h"

#include <QPainter>
#include <QThreadPool>

#include <cmath>

namespace velloran {

void limitPaintingThreads()
{
    // Nothing of the program's own runs on the global pool: its files, drawings made ahead and
    // covers have pools of their own.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
}

} // namespace velloran

namespace velloran {

void paintInShortBands(QPainter &painter, const QRectF &bounds, const std::function<void(const QRectF &band)> &draw)
{
    // The engine shares out a fill of 96 rows or more; bands of 64 device rows stay below that.
    // They lie on a fixed grid, so a part repainted under any clip is cut at the same rows.
    constexpr int bandRows = 64;
    const QTransform toDevice = painter.deviceTransform();
    if (toDevice.type() > QTransform::TxScale) {
        draw(bounds);
        return;
    }
    const QRect rows = toDevice.mapRect(bounds).toAlignedRect();
    const QTransform fromDevice = toDevice.inverted();
    // The grid starts where the painter's own coordinates do (a widget's top-left, not its
    // window's), so a widget painted to its window and to an image of its own is cut alike.
    const int origin = qRound(toDevice.map(painter.transform().inverted().map(QPointF(0, 0))).y());
    const int first = origin + int(std::floor(double(rows.top() - origin) / bandRows)) * bandRows;
    for (int top = first; top <= rows.bottom(); top += bandRows) {
        const QRectF shown = fromDevice.mapRect(QRectF(rows.left(), top, rows.width(), bandRows));
        painter.save();
        // A clip rectangle that maps onto whole device pixels stays a rectangle for the engine.
        painter.setClipRect(shown, Qt::IntersectClip);
        draw(shown);
        painter.restore();
    }
}

void paintInNarrowColumns(QPainter &painter, const QRectF &bounds, int columnPixels,
                          const std::function<void(const QRectF &column)> &draw)
{
    const QTransform toDevice = painter.deviceTransform();
    if (columnPixels <= 0 || toDevice.type() > QTransform::TxScale) {
        draw(bounds);
        return;
    }
    const QRect pixels = toDevice.mapRect(bounds).toAlignedRect();
    const QTransform fromDevice = toDevice.inverted();
    for (int left = pixels.left(); left <= pixels.right(); left += columnPixels) {
        const QRectF shown = fromDevice.mapRect(QRectF(left, pixels.top(), columnPixels, pixels.height()));
        painter.save();
        painter.setClipRect(shown, Qt::IntersectClip);
        draw(shown);
        painter.restore();
    }
}

} // namespace velloran
