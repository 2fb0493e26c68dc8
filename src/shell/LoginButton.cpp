// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/LoginButton.h"

#include "paint/TimingCurves.h"

#include <QPainter>

namespace velloran {

// Paints a subclass's face into an offscreen layer, then darkens and shrinks it by the press
// amount. Pressed and released ease a tween toward 1 and 0, and each frame repaints, so paintEvent
// reads the current value.
LoginButton::LoginButton(const Clock &clock, QWidget *parent)
    : ControlButton(parent)
    , m_frames(*this, clock,
               [this] {
                   m_frames.next();
                   update();
               })
    , m_press(m_frames, 0.12, timing::easeOut())
{
    connect(this, &QAbstractButton::pressed, this, [this] { m_press.setTarget(1); });
    connect(this, &QAbstractButton::released, this, [this] { m_press.setTarget(0); });
}

void LoginButton::paintEvent(QPaintEvent *)
{
    // The face goes into a layer of its own, so that darkening it touches only the face.
    const qreal press = pressAmount();
    const qreal dpr = devicePixelRatioF();
    QImage layer((QSizeF(size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(dpr);
    layer.fill(Qt::transparent);
    {
        QPainter face(&layer);
        face.setRenderHint(QPainter::Antialiasing);
        face.setRenderHint(QPainter::TextAntialiasing);
        paintFace(face, QRectF(rect()));
        if (press > 0) {
            face.setCompositionMode(QPainter::CompositionMode_SourceAtop);
            // SourceAtop keeps the face's own alpha, so the black (alpha 10 at full press) darkens
            // only painted pixels and leaves the transparent surround clear.
            face.fillRect(rect(), QColor(0, 0, 0, int(255 * 0.04 * press)));
        }
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPointF centre = QRectF(rect()).center();
    // At full press the scale is 0.97, applied about the centre by the translations around it.
    const qreal scale = 1.0 - 0.03 * press;
    painter.translate(centre);
    painter.scale(scale, scale);
    painter.translate(-centre);
    painter.drawImage(QPointF(0, 0), layer);
}

} // namespace velloran
