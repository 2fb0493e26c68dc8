// SPDX-License-Identifier: GPL-3.0-or-later
#include "paint/Spring.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velloran {

// The spring's angular frequency comes from the response period as ω = 2π / response. For example,
// a response of 0.5 s gives ω ≈ 12.57 rad/s. The response is floored at 1e-6, so zero or a
// negative value gives a very stiff spring instead of a division by zero. Negative damping is
// raised to 0, and the spring starts at rest on its target.
DampedSpring::DampedSpring(double response, double dampingFraction, double value)
    : m_omega(2.0 * std::numbers::pi / std::max(response, 1e-6))
    , m_zeta(std::max(dampingFraction, 0.0))
    , m_value(value)
    , m_target(value)
{
}

void DampedSpring::snapTo(double value)
{
    m_value = value;
    m_target = value;
    m_velocity = 0.0;
}

void DampedSpring::advance(double seconds)
{
    // The negated comparison also turns away NaN, so zero, negative or NaN times leave the state
    // untouched.
    if (!(seconds > 0.0))
        return;
    const double t = seconds;
    // The motion is solved as a displacement from the target. This lets setTarget move the target
    // between advances, with the new motion starting from the current value and velocity.
    const double x0 = m_value - m_target;
    const double v0 = m_velocity;
    const double w = m_omega;
    double x = 0.0;
    double v = 0.0;
    if (m_zeta < 1.0) {
        const double wd = w * std::sqrt(1.0 - m_zeta * m_zeta);
        const double decay = std::exp(-m_zeta * w * t);
        const double a = x0;
        // The two coefficients are fixed so that the displacement at time 0 is x0 and its rate is
        // v0. The damped oscillation runs at the frequency wd, which is lower than ω.
        const double b = (v0 + m_zeta * w * x0) / wd;
        const double c = std::cos(wd * t);
        const double s = std::sin(wd * t);
        x = decay * (a * c + b * s);
        v = decay * ((b * wd - m_zeta * w * a) * c - (a * wd + m_zeta * w * b) * s);
    } else if (m_zeta == 1.0) {
        const double decay = std::exp(-w * t);
        const double b = v0 + w * x0;
        x = (x0 + b * t) * decay;
        v = (b - w * (x0 + b * t)) * decay;
    } else {
        const double root = std::sqrt(m_zeta * m_zeta - 1.0);
        const double r1 = -w * (m_zeta - root);
        const double r2 = -w * (m_zeta + root);
        // There are two real, negative rates here. The constants c1 and c2 are solved from the
        // same start conditions, x(0) = x0 and x'(0) = v0.
        const double c2 = (v0 - r1 * x0) / (r2 - r1);
        const double c1 = x0 - c2;
        x = c1 * std::exp(r1 * t) + c2 * std::exp(r2 * t);
        v = c1 * r1 * std::exp(r1 * t) + c2 * r2 * std::exp(r2 * t);
    }
    m_value = m_target + x;
    m_velocity = v;
}

bool DampedSpring::isSettled(double tolerance) const
{
    // Value and velocity are held to the same tolerance number, even though their units differ.
    return std::abs(m_value - m_target) <= tolerance && std::abs(m_velocity) <= tolerance;
}

} // namespace velloran
