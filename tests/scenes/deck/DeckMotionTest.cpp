// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/deck/DeckGeometry.h"
#include "scenes/deck/DeckMotion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <new>
#include <numbers>

using namespace velloran;

namespace {

// 33 1/3 rpm as a double; several tests compare rpm() with it through EXPECT_EQ, so once settled
// the motion must hold exactly this value.
constexpr double rpm33 = 33.333333333333336;
// One frame at 60 Hz, the time each simulated step moves the clock forward.
constexpr double frame = 1.0 / 60.0;

// Inputs for a playing deck: the motor on at 33 1/3 rpm, the arm out of rest and aimed at
// armTarget degrees.
DeckInputs tracking(double armTarget)
{
    DeckInputs inputs;
    inputs.motor = true;
    inputs.targetRPM = rpm33;
    inputs.rest = false;
    inputs.armTarget = armTarget;
    return inputs;
}

// Default inputs; the first test shows they send the arm to restAngle and leave nothing moving.
DeckInputs parked()
{
    return {};
}

} // namespace

// A first step has no earlier time to measure from, so even at t = 5 s the platter does not turn;
// the speed and the arm jump straight to their targets.
TEST(DeckMotion, FirstStepSnapsToTheTargetsWithoutTurningThePlatter)
{
    DeckMotion motion;
    motion.step(5.0, tracking(30.0));
    EXPECT_EQ(motion.rpm(), rpm33);
    EXPECT_EQ(motion.arm(), 30.0);
    EXPECT_EQ(motion.lift(), 0.0);
    EXPECT_EQ(motion.rotation(), 0.0);
    EXPECT_TRUE(motion.isMoving());
    EXPECT_FALSE(motion.needsSnap());

    DeckMotion still;
    still.step(5.0, parked());
    EXPECT_EQ(still.arm(), DeckMotion::restAngle);
    EXPECT_FALSE(still.isMoving());

    DeckMotion dragged;
    DeckInputs drag = parked();
    drag.drag = 12.5;
    dragged.step(5.0, drag);
    EXPECT_EQ(dragged.arm(), 12.5);
    EXPECT_EQ(dragged.lift(), 1.0);
}

TEST(DeckMotion, LongOrBackwardFrameDelaysAdvanceAtMostTheCap)
{
    DeckMotion motion;
    motion.step(0.0, tracking(30.0));
    motion.step(2.0, tracking(30.0));
    // Two seconds pass, but only the 0.05 s cap counts: 0.05 × 33.333 rpm × 6 degrees per second
    // per rpm gives 10 degrees.
    EXPECT_NEAR(motion.rotation(), 0.05 * rpm33 * 6.0, 1e-9);

    const double before = motion.rotation();
    motion.step(1.0, tracking(30.0));
    EXPECT_DOUBLE_EQ(motion.rotation(), before) << "a backwards clock must not move the platter";
    // After a step back to 1.0, one frame past 1.0 advances exactly one frame, so the backward
    // step still became the new reference time.
    motion.step(1.0 + frame, tracking(30.0));
    EXPECT_NEAR(motion.rotation(), before + frame * rpm33 * 6.0, 1e-9) << "time is measured from the last step";
}

TEST(DeckMotion, ArmLowersOntoTheGrooveOnlyAbove92PercentOfTheSpeed)
{
    DeckMotion motion;
    motion.step(0.0, parked());
    // armAngle(200) is 28 degrees, per the table in ArmAngleForGrooveRadius.
    const DeckInputs play = tracking(armAngle(200));
    bool arrived = false;
    bool lowered = false;
    double previousLift = motion.lift();
    double t = 0.0;
    // 1200 frames, 20 simulated seconds.
    for (int i = 0; i < 60 * 20; ++i) {
        t += frame;
        const double rpmBefore = motion.rpm();
        motion.step(t, play);
        arrived = arrived || std::abs(motion.arm() - play.armTarget) <= 0.3;
        // Lowering is the first frame after arrival where lift falls.
        if (arrived && motion.lift() < previousLift && !lowered) {
            lowered = true;
            // The decision is taken on this frame's speed, after spinning up.
            EXPECT_GT(motion.rpm(), 0.92 * rpm33);
            // The speed did not drop on the lowering frame, which holds while the platter is still
            // spinning up.
            EXPECT_LE(rpmBefore, motion.rpm());
        }
        // At or below 92% of the speed, lift may fall only before the arm has arrived.
        if (motion.rpm() <= 0.92 * rpm33) {
            EXPECT_TRUE(motion.lift() >= previousLift || !arrived) << "lowered at " << motion.rpm() << " rpm";
        }
        previousLift = motion.lift();
    }
    EXPECT_TRUE(lowered);
    EXPECT_EQ(motion.lift(), 0.0);
    EXPECT_EQ(motion.rpm(), rpm33);
    EXPECT_NEAR(motion.arm(), play.armTarget, DeckMotion::wobble + 1e-9) << "tracking with the wobble";
    EXPECT_TRUE(motion.isMoving()) << "a spinning platter keeps the frame loop running";
}

TEST(DeckMotion, ArmTravelsRaisedAtABoundedSpeedWithoutOvershoot)
{
    DeckMotion motion;
    motion.step(0.0, parked());
    const DeckInputs play = tracking(45.0);
    double t = 0.0;
    double previousArm = motion.arm();
    for (int i = 0; i < 60 * 10; ++i) {
        t += frame;
        motion.step(t, play);
        const double moved = motion.arm() - previousArm;
        // While lift is at or below raisedLift and the arm is more than 0.3 degrees from its
        // target, the arm must not move.
        if (motion.lift() <= DeckMotion::raisedLift && std::abs(play.armTarget - previousArm) > 0.3) {
            EXPECT_EQ(moved, 0.0) << "the arm waits until it is raised";
        }
        // Per-frame travel is capped by maxArmSpeed, and the arm never passes the target by more
        // than the wobble.
        EXPECT_LE(moved, DeckMotion::maxArmSpeed * frame + 1e-9);
        EXPECT_LE(motion.arm(), play.armTarget + DeckMotion::wobble + 1e-9);
        previousArm = motion.arm();
    }
    EXPECT_NEAR(motion.arm(), 45.0, DeckMotion::wobble + 1e-9);
}

TEST(DeckMotion, DragRaisesTheArmWithin200msAndHoldsTheExactAngle)
{
    DeckMotion motion;
    motion.step(0.0, tracking(30.0));
    DeckInputs drag = tracking(30.0);
    double t = 0.0;
    // Twelve drag angles, one per frame, so the drag lasts 12/60 = 0.2 s.
    for (const double angle : {31.0, 33.5, 36.0, 40.25, 44.0, 50.0, 52.0, 53.0, 54.0, 55.0, 56.0, 57.0}) {
        drag.drag = angle;
        t += frame;
        motion.step(t, drag);
        EXPECT_EQ(motion.arm(), angle);
        EXPECT_TRUE(motion.isMoving());
    }
    // The tolerance absorbs rounding in the summed frame times.
    EXPECT_GE(t, 0.2 - 1e-9);
    EXPECT_EQ(motion.lift(), 1.0);
}

TEST(DeckMotion, CoastsToAStopAndThenReportsRest)
{
    DeckMotion motion;
    motion.step(0.0, tracking(30.0));
    DeckInputs stop = parked();
    double t = 0.0;
    double previousRpm = motion.rpm();
    int frames = 0;
    // The cap of 3600 frames, one simulated minute, makes a motion that never stops fail rather
    // than loop forever.
    while (motion.isMoving() && frames < 60 * 60) {
        t += frame;
        motion.step(t, stop);
        // While coasting, the speed never rises from one frame to the next.
        EXPECT_LE(motion.rpm(), previousRpm);
        previousRpm = motion.rpm();
        ++frames;
    }
    EXPECT_FALSE(motion.isMoving());
    EXPECT_EQ(motion.rpm(), 0.0);
    EXPECT_EQ(motion.arm(), DeckMotion::restAngle);
    EXPECT_EQ(motion.lift(), 0.0);
    // Spin-down at 0.8 /s from 33 1/3 to within 0.02 rpm takes about 9.3 s.
    EXPECT_NEAR(t, std::log(rpm33 / 0.02) / 0.8, 0.5);
}

TEST(DeckMotion, SteadyOnlyWhileTheRecordTurnsAtSpeedAndTheArmStaysPut)
{
    // From the rest: the platter spins up and the arm travels, then it tracks the groove; the
    // cue lifts it, then it is dragged, then let go, then the motor stops.
    DeckMotion motion;
    motion.step(0.0, parked());
    EXPECT_FALSE(motion.isSteady()) << "nothing turns";
    double t = 0.0;
    // Runs the given inputs for the given seconds and counts steady frames; any steady frame whose
    // speed is off target, or whose arm is not at the drag angle, or whose lift is not 1 when
    // lifted and 0 otherwise, is flagged.
    const auto run = [&](const DeckInputs &inputs, double seconds) {
        int steadyFrames = 0;
        bool steadyBeforeSettled = false;
        for (int i = 0; i < int(seconds * 60); ++i) {
            t += frame;
            motion.step(t, inputs);
            if (motion.isSteady()) {
                ++steadyFrames;
                steadyBeforeSettled = steadyBeforeSettled || motion.rpm() != inputs.targetRPM
                    || (inputs.drag ? motion.arm() != *inputs.drag : motion.lift() != (inputs.lifted ? 1.0 : 0.0));
            }
        }
        EXPECT_FALSE(steadyBeforeSettled) << "steady while the platter or the arm still moved";
        return steadyFrames;
    };
    const DeckInputs play = tracking(armAngle(200));
    EXPECT_GT(run(play, 8.0), 0);
    EXPECT_TRUE(motion.isSteady()) << "playing, the arm in the groove";

    DeckInputs cued = play;
    cued.lifted = true;
    // A single frame after cueing, the arm has only begun lifting, so the deck must not be steady
    // yet.
    t += frame;
    motion.step(t, cued);
    EXPECT_FALSE(motion.isSteady()) << "the arm lifting";
    run(cued, 1.0);
    EXPECT_TRUE(motion.isSteady()) << "the needle up, the platter turning";

    DeckInputs dragged = play;
    dragged.drag = 40.0;
    // A held arm never counts as steady.
    EXPECT_EQ(run(dragged, 1.0), 0) << "the arm in the hand";
    run(play, 6.0);
    EXPECT_TRUE(motion.isSteady());

    DeckInputs pitched = play;
    pitched.targetRPM = rpm33 * 1.08;
    t += frame;
    // An 8% pitch change unsettles the platter on the very next frame.
    motion.step(t, pitched);
    EXPECT_FALSE(motion.isSteady()) << "the platter finding a new speed";

    EXPECT_EQ(run(parked(), 12.0), 0) << "coasting down, the arm going home";
}

TEST(DeckMotion, ArmAngleForGrooveRadius)
{
    struct Case {
        double radius;
        double angle;
    };
    // Radii of 0 and 20 give the inner limit of 60 degrees, and 360 and 1000 give 0 degrees.
    for (const Case c : {Case{200, 28.0}, Case{143, 38.4}, Case{86, 48.6}, Case{0, 60.0}, Case{20, 60.0},
                         Case{1000, 0.0}, Case{360, 0.0}}) {
        EXPECT_NEAR(armAngle(c.radius), c.angle, 0.05) << "radius " << c.radius;
    }
    // The stylus really sits on the groove it was asked for.
    const double theta = armAngle(143) * std::numbers::pi / 180.0;
    // Places the stylus at armLength from the pivot along the computed angle and checks that it
    // lands 143 units from the platter centre.
    const QPointF stylus(deck::tonearmPivot.x() - deck::armLength * std::sin(theta),
                         deck::tonearmPivot.y() + deck::armLength * std::cos(theta));
    EXPECT_NEAR(std::hypot(stylus.x() - deck::platterCentre.x(), stylus.y() - deck::platterCentre.y()), 143, 1e-6);
    // Half of the groove range maps to the same 143 radius.
    EXPECT_EQ(deck::grooveRadius(0.5), 143.0);
}

namespace {
// Allocations are counted only between the flag's set and clear in StepAllocatesNothing, so
// gtest's own allocations elsewhere are ignored.
bool countAllocations = false;
int allocations = 0;
} // namespace

// Replaces the global operator new for the whole test binary; a zero-byte request still asks
// malloc for one byte.
void *operator new(std::size_t size)
{
    if (countAllocations)
        ++allocations;
    if (void *p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

// These must free, because the replacement new gets its memory from malloc.
void operator delete(void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }

TEST(DeckMotion, StepAllocatesNothing)
{
    DeckMotion motion;
    DeckInputs drag = tracking(30.0);
    drag.drag = 20.0;
    countAllocations = true;
    double t = 0.0;
    for (int i = 0; i < 600; ++i) {
        t += frame;
        // Each 200 frames: 100 frames of tracking toward a slowly moving groove target, then 50
        // frames of drag, then 50 parked, covering the spin-up, drag and coast paths.
        motion.step(t, i % 200 < 100 ? tracking(armAngle(200 - 0.1 * i)) : i % 200 < 150 ? drag : parked());
    }
    countAllocations = false;
    EXPECT_EQ(allocations, 0);
}
