// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/SpotifyLogo.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace velloran {

namespace {

// One bar of the mark: a band between two arcs, thicker in the middle, with round ends.
QPainterPath bar(double left, double right, double y, double sag, double width)
{
    QPainterPath path;
    // The centre line starts 0.55 sag below y and ends 0.75 sag below it, while both control
    // points sit above y, so the band arches upward on screen. With sag 16 at y 62, it runs from
    // 70.8 to 74.
    path.moveTo(left, y + sag * 0.55);
    path.cubicTo(left + (right - left) * 0.3, y - sag * 0.35, left + (right - left) * 0.7, y - sag * 0.15, right,
                 y + sag * 0.75);
    // Stroking turns the open curve into a closed outline of the given width; the round caps give
    // the band its round ends.
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(path);
}

} // namespace

void paintSpotifyLogo(QPainter &painter, const QRectF &rect, const QColor &color)
{
    // Without a device the ratio falls back to 1. The layer is sized in device pixels and is at
    // least 1×1, so an empty rect still yields a valid image.
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QSize pixels = (rect.size() * dpr).toSize().expandedTo({1, 1});
    QImage layer(pixels, QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(dpr);
    layer.fill(Qt::transparent);
    {
        QPainter p(&layer);
        p.setRenderHint(QPainter::Antialiasing);
        // Maps the 168-unit design square onto the rect; the layer's pixel ratio keeps these in
        // device-independent units.
        p.scale(rect.width() / 168.0, rect.height() / 168.0);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QRectF(0, 0, 168, 168));
        // Clear mode erases the bars to transparent, whatever the brush colour. On the target
        // painter it would erase what lies beneath, which is why the mark gets its own layer.
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        p.setBrush(Qt::black);
        p.drawPath(bar(36, 134, 62, 16, 17));
        p.drawPath(bar(42, 126, 89, 12, 13.5));
        p.drawPath(bar(47, 117, 114, 9, 10.5));
    }
    // The inner painter's scope has ended here, so the layer is finished before it is drawn.
    painter.drawImage(rect, layer);
}

} // namespace velloran
