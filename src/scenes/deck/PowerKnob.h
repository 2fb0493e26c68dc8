// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "paint/FrameClock.h"
#include "paint/RenderCache.h"
#include "paint/Sprite.h"

#include <QPainter>
#include <QSizeF>

namespace velloran {

// The power knob's turn: to 60 degrees when the deck is switched on and back to 0 when
// off, on a lively spring that overshoots a little, like a detented switch. The spring is
// one of the scene's animations: its frames step it.
class PowerKnobMotion {
public:
    static constexpr double onAngle = 60.0;
    static constexpr double response = 0.35;
    static constexpr double dampingFraction = 0.55;

    PowerKnobMotion(FrameSubscription &frames, bool power);

    void setPower(bool power) { m_spring.setTarget(power ? onAngle : 0.0); }
    double angle() const { return m_spring.value(); }
    bool isMoving() const { return m_spring.isMoving(); }

private:
    FrameSpring m_spring;
};

// The knob itself, 48 x 48: turned metal with a pointer bar. The face is drawn once and
// rotated; its round shadow is not.
class PowerKnobRenderer {
public:
    static constexpr QSizeF size{48.0, 48.0};

    // Draws the knob centred at the painter's origin, turned by `angle` degrees.
    void paint(QPainter &painter, double angle, qreal devicePixelRatio);

private:
    struct Parts {
        Sprite shadow;
        Sprite face;
    };
    static Parts render(qreal devicePixelRatio);
    RenderCache<NoKey, Parts> m_cache;
};

} // namespace velloran
