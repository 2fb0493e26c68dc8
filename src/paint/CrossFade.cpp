// SPDX-License-Identifier: GPL-3.0-or-later
#include "paint/CrossFade.h"

#include <QPainter>

namespace velloran {

// Fades a still picture of a view's previous content out over its new content, driven by a tween
// on the frame clock. begin snaps the tween to 0 and aims it at 1, and paint draws the picture at
// opacity 1 − p. advance drops the picture once the tween stops, and finish jumps to the end and
// drops it at once.
CrossFade::CrossFade(FrameSubscription &frames, double seconds, QEasingCurve curve)
    : Animation(frames)
    , m_tween(seconds, std::move(curve), 1)
{
}

void CrossFade::begin(QImage leaving)
{
    m_leaving = std::move(leaving);
    m_tween.snapTo(0);
    m_tween.setTarget(1, frames().now());
    began();
}

void CrossFade::paint(QPainter &painter, const QRectF &exposed, qreal dpr) const
{
    if (m_leaving.isNull())
        return;
    const double p = m_tween.value(frames().now());
    painter.save();
    painter.setOpacity(1 - p);
    painter.drawImage(exposed, m_leaving, QRectF(exposed.topLeft() * dpr, exposed.size() * dpr));
    painter.restore();
}

bool CrossFade::isMoving() const
{
    return m_tween.isRunning(frames().now());
}

void CrossFade::finish()
{
    m_tween.snapTo(1);
    m_leaving = QImage();
}

void CrossFade::advance(double)
{
    if (!isMoving())
        m_leaving = QImage();
}

} // namespace velloran
