// SPDX-License-Identifier: GPL-3.0-or-later
#include "paint/Spring.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace velloran;

namespace {

// Results of one run: the largest value reached, the value at the end, and the first time the
// spring counted as settled, left at -1 if it never did.
struct SpringRun {
    double peak = 0.0;
    double final = 0.0;
    double settledAt = -1.0;
};

// Drives a fresh spring toward a target of 1 in equal frame steps up to `seconds`; for 3 s at
// 1/240 s that is 720 steps.
SpringRun run(double response, double damping, double seconds, double frame)
{
    DampedSpring spring(response, damping);
    spring.setTarget(1.0);
    SpringRun result;
    // The 1e-9 slack keeps the last frame, which the summed float times could otherwise push just
    // past `seconds`.
    for (double t = frame; t <= seconds + 1e-9; t += frame) {
        spring.advance(frame);
        result.peak = std::max(result.peak, spring.value());
        // Only the first settled frame is kept, with a tolerance of 1e-3.
        if (result.settledAt < 0 && spring.isSettled(1e-3))
            result.settledAt = t;
    }
    result.final = spring.value();
    return result;
}

} // namespace

TEST(DampedSpring, OvershootFollowsTheDampingFraction)
{
    struct Case {
        double damping;
        double overshoot;
    };
    // An underdamped spring overshoots by exp(-zeta pi / sqrt(1 - zeta^2)); damped at 1 or
    // more it never passes the target.
    for (const Case c : {Case{0.55, std::exp(-0.55 * std::numbers::pi / std::sqrt(1 - 0.55 * 0.55))},
                         Case{0.9, std::exp(-0.9 * std::numbers::pi / std::sqrt(1 - 0.81))}, Case{1.0, 0.0}, Case{1.6, 0.0}}) {
        // Worked value: at damping 0.55 the expected overshoot is exp(-1.728 / 0.835) ≈ 0.126; at
        // 0.9 it is about 0.0015, well inside the 0.01 tolerance.
        const SpringRun r = run(0.35, c.damping, 3.0, 1.0 / 240);
        EXPECT_NEAR(r.peak - 1.0, c.overshoot, 0.01) << "damping " << c.damping;
        EXPECT_NEAR(r.final, 1.0, 1e-4);
        EXPECT_GT(r.settledAt, 0.0);
    }
}

// One second taken in 120 steps or in 20 must agree to 1e-9 in both value and velocity, so
// splitting the time differently must not change where the spring ends.
TEST(DampedSpring, ResultDoesNotDependOnTheFrameRate)
{
    for (const double damping : {0.55, 1.0, 1.3}) {
        DampedSpring fine(0.45, damping);
        DampedSpring coarse(0.45, damping);
        fine.setTarget(10.0);
        coarse.setTarget(10.0);
        for (int i = 0; i < 120; ++i)
            fine.advance(1.0 / 120);
        for (int i = 0; i < 20; ++i)
            coarse.advance(1.0 / 20);
        EXPECT_NEAR(fine.value(), coarse.value(), 1e-9);
        EXPECT_NEAR(fine.velocity(), coarse.velocity(), 1e-9);
    }
}

// After six frames toward 60 the spring is moving up; the target then flips to 0.
TEST(DampedSpring, RetargetingMidFlightKeepsTheVelocity)
{
    DampedSpring spring(0.35, 0.55);
    spring.setTarget(60.0);
    for (int i = 0; i < 6; ++i)
        spring.advance(1.0 / 60);
    const double value = spring.value();
    const double velocity = spring.velocity();
    ASSERT_GT(velocity, 0.0);
    spring.setTarget(0.0);
    spring.advance(1e-4);
    // Over 1e-4 s the value moves by velocity times time, so the carried velocity, not the new
    // target, decides the first motion.
    EXPECT_NEAR(spring.value(), value + velocity * 1e-4, 1e-3) << "no jump when the target changes";
    // A negative or zero step must leave the value where it was.
    spring.advance(-1.0);
    spring.advance(0.0);
    EXPECT_NEAR(spring.value(), value + velocity * 1e-4, 1e-3) << "no time, no motion";
    // snapTo puts the spring at rest on the value given.
    spring.snapTo(5.0);
    EXPECT_TRUE(spring.isSettled());
    EXPECT_EQ(spring.value(), 5.0);
}
