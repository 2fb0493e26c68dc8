// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/rooms/SleeveFlightMotion.h"

#include "paint/TimingCurves.h"
#include "scenes/turntable/StageFit.h"

#include <algorithm>

namespace velloran::rooms {

namespace {

// Side and centre are in stage points; restingRect scales the side by the fit's scale and maps the
// centre through the fit.
constexpr double sleeveSide = 330;
constexpr QPointF sleeveCentre{285, 470};

} // namespace

SleevePose SleevePose::mix(const SleevePose &from, const SleevePose &to, double t)
{
    // The fraction is not clamped: 0 gives `from`, 1 gives `to`, and any other value gives a pose
    // on the line through them.
    const auto lerp = [t](double a, double b) { return a + (b - a) * t; };
    return {QRectF(lerp(from.frame.x(), to.frame.x()), lerp(from.frame.y(), to.frame.y()),
                   lerp(from.frame.width(), to.frame.width()), lerp(from.frame.height(), to.frame.height())),
            lerp(from.angle, to.angle), lerp(from.opacity, to.opacity)};
}

QRectF restingRect(QSizeF view)
{
    const StageFit fit = StageFit::fit(view);
    const double side = sleeveSide * fit.scale;
    const QPointF centre = fit.toWindow(sleeveCentre);
    // A square about the mapped centre: scale 0.5 and centre (400, 300) give side 165 and the rect
    // (317.5, 217.5, 165, 165).
    return {centre.x() - side / 2, centre.y() - side / 2, side, side};
}

QEasingCurve SleeveFlightMotion::landingCurve()
{
    return timing::cubic(0.3, 0.7, 0.2, 1.0);
}

void SleeveFlightMotion::start(const QRectF &from)
{
    // With all three poses equal, a still motion shows `from`, and finish has nothing to move.
    m_pose = m_from = m_to = SleevePose{from, 0, 1};
    m_kind = Kind::still;
    m_spring.snapTo(1);
    m_steps.reset();
}

void SleeveFlightMotion::hold(QSizeF view)
{
    const QRectF rest = restingRect(view);
    m_from = m_pose;
    // The resting square moved up and left by 0.62 and 0.42 of its side; a side of 330 moves it by
    // (-204.6, -138.6).
    m_to = SleevePose{rest.translated(-0.62 * rest.width(), -0.42 * rest.height()), holdAngle, 1};
    m_kind = Kind::spring;
    // The spring's value is the mix fraction, so running it from 0 to 1 starts the flight from the
    // pose now drawn, even mid-landing.
    m_spring.snapTo(0);
    m_spring.setTarget(1);
}

void SleeveFlightMotion::land(QSizeF view, double now)
{
    m_from = m_pose;
    m_to = SleevePose{restingRect(view), landAngle, 1};
    m_kind = Kind::curve;
    m_start = now;
}

void SleeveFlightMotion::advance(double now)
{
    const double dt = m_steps.step(now);
    switch (m_kind) {
    case Kind::still:
        return;
    case Kind::spring:
        m_spring.advance(dt);
        m_pose = SleevePose::mix(m_from, m_to, m_spring.value());
        // Once settled, the pose is set to the target exactly, so pose() equals m_to and isMoving
        // turns false.
        if (m_spring.isSettled(1e-4)) {
            m_pose = m_to;
            m_kind = Kind::still;
        }
        return;
    case Kind::curve: {
        // Landing goes by time since land, not by frame steps: 0.3 s with landSeconds 0.75 gives p
        // = 0.4, and the clamp holds p between 0 and 1.
        const double p = std::clamp((now - m_start) / landSeconds, 0.0, 1.0);
        m_pose = SleevePose::mix(m_from, m_to, landingCurve().valueForProgress(p));
        if (p >= 1) {
            m_pose = m_to;
            m_kind = Kind::still;
        }
        return;
    }
    }
}

void SleeveFlightMotion::finish()
{
    if (m_kind == Kind::still)
        return;
    m_pose = m_to;
    m_kind = Kind::still;
    // The spring is put at its end to agree with the pose now at the target.
    m_spring.snapTo(1);
}

bool SleeveFlightMotion::isMoving() const
{
    return m_kind != Kind::still;
}

} // namespace velloran::rooms
