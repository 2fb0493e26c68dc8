// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/DiscMove.h"

#include "playback/StageGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velloran {

namespace {

double smooth(double u)
{
    // This is smoothstep, 3u² − 2u³: it maps 0, 0.5 and 1 to themselves, with flat slopes at both
    // ends.
    return u * u * (3 - 2 * u);
}

double computeLandingFraction(DiscMove::Kind kind)
{
    // The pose is sampled at 401 even steps of 0.0025. It returns the first step where an out move
    // is over the platter, or where an in move has left it. The fallbacks are used only if no step
    // crosses.
    for (int i = 0; i <= 400; ++i) {
        const double t = i / 400.0;
        const bool over = DiscMove::pose(kind, t).overPlatter;
        if (kind == DiscMove::Kind::out ? over : !over)
            return t;
    }
    return kind == DiscMove::Kind::out ? 0.4 : 0.7;
}

} // namespace

DiscPose DiscMove::pose(Kind kind, double progress)
{
    const double p = std::clamp(progress, 0.0, 1.0);
    // This is a cubic ease-in-out: p = 0.25 gives 0.0625 and p = 0.75 gives 0.9375.
    double e = p < 0.5 ? 4 * p * p * p : 1 - std::pow(2 - 2 * p, 3) / 2;
    // An in move runs along the same path from the platter back to the sleeve.
    if (kind == Kind::in)
        e = 1 - e;
    // These are the Bernstein weights of a cubic Bézier from the sleeve centre through (440, 472)
    // and (690, 430) to the platter centre.
    const double b0 = std::pow(1 - e, 3);
    const double b1 = 3 * e * std::pow(1 - e, 2);
    const double b2 = 3 * e * e * (1 - e);
    const double b3 = e * e * e;
    const double x = stage::sleeveCentre.x() * b0 + 440 * b1 + 690 * b2 + stage::platterCentre.x() * b3;
    const double y = stage::sleeveCentre.y() * b0 + 472 * b1 + 430 * b2 + stage::platterCentre.y() * b3;
    // The lift is 0 at x = 600 and x = 810 and peaks at 1 at x = 705.
    const double lift = std::sin(smooth(std::clamp((x - 600) / 210, 0.0, 1.0)) * std::numbers::pi);
    // The scale grows from 0.74 to 1 as x goes from 600 to 790, plus up to 0.05 while the disc is
    // lifted.
    const double scale = 0.74 + 0.26 * smooth(std::clamp((x - 600) / 190, 0.0, 1.0)) + 0.05 * lift;
    // The disc counts as over the platter once its left edge, x minus its scaled radius, reaches
    // 462.
    return {x, y, scale, x - stage::discRadius * scale >= 462, lift};
}

DiscPose DiscMove::pose(Instant at) const
{
    // A zero or negative duration gives the final pose at once. Times outside the move are clamped
    // to its ends.
    return pose(kind, duration > 0 ? secondsBetween(start, at) / duration : 1.0);
}

double landingFraction(DiscMove::Kind kind)
{
    // Each crossing is computed once, on the first call, and then reused.
    static const double out = computeLandingFraction(DiscMove::Kind::out);
    static const double in = computeLandingFraction(DiscMove::Kind::in);
    return kind == DiscMove::Kind::out ? out : in;
}

} // namespace velloran
