// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/deck/HardwareLabel.h"
#include "scenes/deck/PitchFader.h"
#include "scenes/deck/PowerKnob.h"

#include "core/ManualClock.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>

using namespace velloran;

TEST(PitchFaderDrag, DragTable)
{
    struct Case {
        double start;
        double translation;
        double pitch;
    };
    // 8.5 points move the pitch one percent: 3 points is about 0.35 and falls back to the centre,
    // 4 points is about 0.47 and reads 0.5, and from 2.0 a drag of -13.4 points, about -1.58,
    // leaves 0.4. Drags far past either end stop at 8 and -8.
    for (const Case c : {Case{0, 8.5, 1.0}, Case{0, 3, 0.0}, Case{0, 4, 0.5}, Case{0, -4, -0.5}, Case{0, -8.5, -1.0},
                         Case{0, 1000, 8.0}, Case{0, -1000, -8.0}, Case{7.5, 17, 8.0}, Case{2.0, -17, 0.0},
                         Case{2.0, -13.4, 0.4}, Case{-3.0, 0, -3.0}}) {
        PitchFaderDrag drag;
        // A new drag for each case, so no earlier start carries over.
        EXPECT_DOUBLE_EQ(drag.change(c.start, c.translation), c.pitch)
            << "from " << c.start << " by " << c.translation << " points";
    }
}

TEST(PitchFaderDrag, ADragMovesFromItsStartAndASecondDragFromTheCurrentValue)
{
    PitchFaderDrag drag;
    double pitch = 0.0;
    // The view reports the pitch it shows with every change; the drag still counts from
    // where it began.
    for (const double y : {2.0, 5.0, 8.5, 12.75, 17.0})
        pitch = drag.change(pitch, y);
    // The translations are totals since the drag began: the last, 17 points, is two percent from
    // the start 0.0; counting each from the reported pitch would have gone far past 2.0.
    EXPECT_DOUBLE_EQ(pitch, 2.0);
    drag.end();
    EXPECT_FALSE(drag.isDragging());

    // After end the next drag starts from the pitch passed in, 2.0, so 8.5 more points give 3.0.
    pitch = drag.change(pitch, 8.5);
    EXPECT_DOUBLE_EQ(pitch, 3.0);
    drag.end();
    EXPECT_DOUBLE_EQ(PitchFaderDrag::reset(), 0.0);
}

TEST(PitchFaderDrag, NeverWritesOutsideTheRangeOrBeyondOneDecimal)
{
    // Starts of -8, -5.7, ... 7.9 and translations of up to 200 points either way reach both ends
    // and every part of the range.
    for (double start = -8; start <= 8; start += 2.3) {
        for (double y = -200; y <= 200; y += 0.37) {
            const double pitch = PitchFaderDrag::pitchFor(start, y);
            ASSERT_LE(std::abs(pitch), 8.0);
            // Every written pitch is a whole tenth, and none lies between 0 and 0.4 in size.
            ASSERT_NEAR(pitch * 10, std::round(pitch * 10), 1e-9) << pitch;
            ASSERT_TRUE(pitch == 0.0 || std::abs(pitch) >= 0.4) << pitch;
        }
    }
    // The knob's top is 68 at the centre and moves 8.5 points per percent, the same scale as the
    // drag.
    EXPECT_EQ(PitchFaderRenderer::knobTop(0), 68.0);
    EXPECT_EQ(PitchFaderRenderer::knobTop(3.5), 68.0 + 8.5 * 3.5);
}

TEST(PitchFaderDrag, KeysStepByTenthsPastTheCentreAndStopAtTheEnds)
{
    const struct {
        double from;
        int tenths;
        double to;
    } cases[] = {
        {0.0, 1, 0.1},   {0.1, -1, 0.0}, {0.0, -1, -0.1}, // no detent pulls a step back to the centre
        {0.3, 10, 1.3},  {7.95, 1, 8.0}, {8.0, 10, 8.0},  {-7.6, -10, -8.0},
        {0.26, 1, 0.4},  // from between tenths, onto them
    };
    // Keys skip the centre detent: one tenth from 0 gives 0.1, which no drag writes. Steps stop at
    // 8 and -8, and 0.26 stepped one tenth up lands on the tenth 0.4, not 0.36.
    for (const auto &c : cases)
        EXPECT_NEAR(PitchFaderDrag::stepped(c.from, c.tenths), c.to, 1e-12) << c.from << " by " << c.tenths;
}

TEST(HardwareLabel, PitchTextCarriesASignOnlyWhenPositive)
{
    EXPECT_EQ(pitchLabelText(2.5), QStringLiteral("PITCH +2.5"));
    EXPECT_EQ(pitchLabelText(0.0), QStringLiteral("PITCH 0.0"));
    // Negative zero prints without a sign, like zero.
    EXPECT_EQ(pitchLabelText(-0.0), QStringLiteral("PITCH 0.0"));
    EXPECT_EQ(pitchLabelText(-3.0), QStringLiteral("PITCH -3.0"));
    EXPECT_EQ(pitchLabelText(8.0), QStringLiteral("PITCH +8.0"));
}

TEST(PowerKnobMotion, TurnsTo60WithASlightOvershootAndBack)
{
    ManualClock clock;
    QWidget scene;
    // The subscription ticks on the manual clock, so each frame() is exactly 1/60 of a second.
    FrameSubscription frames(scene, clock, [] {});
    const auto frame = [&] {
        clock.advanceSeconds(1.0 / 60);
        frames.next();
    };
    PowerKnobMotion knob(frames, false);
    EXPECT_EQ(knob.angle(), 0.0);
    EXPECT_FALSE(frames.isAnimating());
    knob.setPower(true);
    EXPECT_TRUE(frames.isRunning()) << "the turn runs the scene's frames";
    double peak = 0.0;
    // 120 frames is two seconds, enough for the turn to pass 60, come back and stop the frames.
    for (int i = 0; i < 120; ++i) {
        frame();
        peak = std::max(peak, knob.angle());
    }
    EXPECT_GT(peak, 61.0);
    EXPECT_LT(peak, 75.0);
    EXPECT_NEAR(knob.angle(), 60.0, 0.01);
    EXPECT_FALSE(frames.isAnimating());
    knob.setPower(false);
    EXPECT_TRUE(frames.isAnimating());
    for (int i = 0; i < 120; ++i)
        frame();
    EXPECT_NEAR(knob.angle(), 0.0, 0.01);

    // The scene's settle turns it all the way at once.
    knob.setPower(true);
    // settle jumps the knob straight to onAngle and leaves nothing animating.
    frames.settle();
    EXPECT_EQ(knob.angle(), PowerKnobMotion::onAngle);
    EXPECT_FALSE(frames.isAnimating());
}
