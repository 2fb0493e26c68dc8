// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "paint/FrameClock.h"

#include <QImage>

class QPainter;

namespace velloran {

// A picture of what a view showed, fading out over what it shows now: the view begins it
// with the picture before a change and paints it last in each frame. The picture is let go
// as soon as the fade ends.
class CrossFade final : public Animation {
public:
    CrossFade(FrameSubscription &frames, double seconds, QEasingCurve curve);

    void begin(QImage leaving);
    // Draws the leaving picture over `exposed` (view points), whose pixels are `dpr` a point.
    void paint(QPainter &painter, const QRectF &exposed, qreal dpr) const;

    bool isMoving() const override;
    void finish() override;

private:
    void advance(double step) override;

    Tween m_tween;
    QImage m_leaving;
};

} // namespace velloran
