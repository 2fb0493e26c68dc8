// SPDX-License-Identifier: GPL-3.0-or-later
#include "paint/FrameClock.h"

#include "paint/CrossFade.h"

#include "core/ManualClock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

using namespace velloran;

namespace {

// Runs the event loop until `done` holds, for at most two seconds of real time.
template<typename Done>
bool spinUntil(Done done)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done() && elapsed.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    return done();
}

} // namespace

TEST(FrameClockTest, ScenesOfOneWindowShareOneTimerThatRunsOnlyWhileOneMoves)
{
    ManualClock clock;
    QWidget window;
    auto *shelf = new QWidget(&window);
    auto *overlay = new QWidget(shelf);
    QWidget otherWindow;

    int shelfFrames = 0;
    int overlayFrames = 0;
    FrameSubscription shelfLoop(*shelf, clock, [&] { ++shelfFrames; });
    FrameSubscription overlayLoop(*overlay, clock, [&] { ++overlayFrames; });
    FrameSubscription otherLoop(otherWindow, clock, [] {});

    FrameClock &windowClock = FrameClock::of(*shelf);
    EXPECT_EQ(&windowClock, &FrameClock::of(*overlay));
    EXPECT_NE(&windowClock, &FrameClock::of(otherWindow));
    EXPECT_FALSE(windowClock.isRunning());

    shelfLoop.start();
    overlayLoop.start();
    shelfLoop.start();
    EXPECT_EQ(windowClock.subscriberCount(), 2);
    ASSERT_TRUE(spinUntil([&] { return shelfFrames >= 3 && overlayFrames >= 3; }));
    // One tick hands both their frame.
    EXPECT_LE(std::abs(shelfFrames - overlayFrames), 1);

    shelfLoop.stop();
    EXPECT_TRUE(windowClock.isRunning());
    overlayLoop.stop();
    EXPECT_FALSE(windowClock.isRunning());
    EXPECT_FALSE(FrameClock::of(otherWindow).isRunning());
}

TEST(FrameClockTest, StepsAreClampedAndARunStartsFromRest)
{
    ManualClock clock;
    QWidget window;
    FrameSubscription loop(window, clock, [] {});

    loop.start();
    EXPECT_EQ(loop.next().step, 0.0);
    clock.advanceSeconds(0.016);
    EXPECT_NEAR(loop.next().step, 0.016, 1e-9);
    // A stalled window steps at most by the clamp.
    clock.advanceSeconds(3);
    const FrameTime late = loop.next();
    EXPECT_EQ(late.step, FrameStepper::maxStep);
    EXPECT_NEAR(late.seconds, 3.016, 1e-9);

    // Joining again after rest counts no time for the rest; starting while running keeps the step.
    loop.stop();
    clock.advanceSeconds(10);
    loop.start();
    EXPECT_EQ(loop.next().step, 0.0);
    clock.advanceSeconds(0.02);
    loop.start();
    EXPECT_NEAR(loop.next().step, 0.02, 1e-9);
    // startFromNow drops the time since the last frame.
    clock.advanceSeconds(0.03);
    loop.startFromNow();
    clock.advanceSeconds(0.01);
    EXPECT_NEAR(loop.next().step, 0.01, 1e-9);
}

TEST(FrameClockTest, ASceneMayLeaveOrGoAwayDuringATick)
{
    ManualClock clock;
    QWidget window;
    int frames = 0;
    auto leaving = std::make_unique<FrameSubscription>(window, clock, [] {});
    std::unique_ptr<FrameSubscription> staying;
    FrameSubscription *leavingRaw = leaving.get();
    staying = std::make_unique<FrameSubscription>(window, clock, [&] {
        ++frames;
        leaving.reset();
    });
    staying->start();
    leavingRaw->start();
    ASSERT_TRUE(spinUntil([&] { return frames >= 2; }));
    EXPECT_EQ(FrameClock::of(window).subscriberCount(), 1);

    // The window going first leaves the subscription stopped, not dangling.
    auto popup = std::make_unique<QWidget>();
    FrameSubscription orphan(*popup, clock, [] {});
    orphan.start();
    popup.reset();
    EXPECT_FALSE(orphan.isRunning());
}

TEST(FrameClockTest, GoesAtHalfRateWhileEverySceneIsSteadyAndNoneAnimates)
{
    ManualClock clock;
    QWidget window;
    FrameSubscription deck(window, clock, [] {});
    FrameSubscription shelf(window, clock, [] {});
    FrameTween lamp(deck, 0.3, QEasingCurve(QEasingCurve::Linear), 0);
    FrameClock &frames = FrameClock::of(window);

    deck.start();
    EXPECT_EQ(frames.interval(), FrameClock::intervalMs);
    deck.setSteady(true);
    EXPECT_EQ(frames.interval(), FrameClock::steadyIntervalMs);
    // Another scene moving wants every frame, and so does an animation of the steady one.
    shelf.start();
    EXPECT_EQ(frames.interval(), FrameClock::intervalMs);
    shelf.stop();
    EXPECT_EQ(frames.interval(), FrameClock::steadyIntervalMs);
    lamp.setTarget(1);
    EXPECT_EQ(frames.interval(), FrameClock::intervalMs);
    clock.advanceSeconds(0.2);
    deck.next();
    EXPECT_EQ(frames.interval(), FrameClock::intervalMs);
    clock.advanceSeconds(0.2);
    deck.next();
    EXPECT_EQ(frames.interval(), FrameClock::steadyIntervalMs) << "back to half rate in the frame the lamp is done";
    deck.setSteady(false);
    EXPECT_EQ(frames.interval(), FrameClock::intervalMs);

    // A steady scene that stopped and starts again is steady until it says otherwise.
    deck.setSteady(true);
    deck.stop();
    EXPECT_FALSE(frames.isRunning());
    deck.start();
    EXPECT_EQ(frames.interval(), FrameClock::steadyIntervalMs);
}

TEST(FrameClockTest, RunsWhileAnAnimationMovesAndSettlesThemAllAtOnce)
{
    ManualClock clock;
    QWidget window;
    FrameSubscription loop(window, clock, [] {});
    FrameTween fade(loop, 0.3, QEasingCurve(QEasingCurve::Linear), 0);
    FrameSpring lift(loop, 0.3, 0.8, 0);

    // Each kind of animation alone keeps the loop going till it ends, and no longer.
    const struct {
        const char *name;
        std::function<void()> set;
        std::function<double()> value;
        double end;
    } cases[] = {
        {"tween", [&] { fade.setTarget(1); }, [&] { return fade.value(); }, 1},
        {"spring", [&] { lift.setTarget(1); }, [&] { return lift.value(); }, 1},
    };
    for (const auto &c : cases) {
        fade.snapTo(0);
        lift.snapTo(0);
        c.set();
        EXPECT_TRUE(loop.isRunning()) << c.name;
        loop.next();
        int frames = 0;
        while (loop.isRunning() && frames < 1000) {
            clock.advanceSeconds(0.016);
            loop.next();
            ++frames;
        }
        EXPECT_FALSE(loop.isRunning()) << c.name;
        EXPECT_GT(frames, 5) << c.name;
        EXPECT_NEAR(c.value(), c.end, FrameSpring::defaultTolerance) << c.name;
    }

    // A scene's own hold outlasts its animations; its animations outlast the hold.
    loop.start();
    loop.next();
    EXPECT_TRUE(loop.isRunning());
    fade.setTarget(1);
    loop.stop();
    EXPECT_TRUE(loop.isRunning());
    clock.advanceSeconds(0.1);
    loop.next();
    EXPECT_TRUE(loop.isRunning());

    // One settle finishes every animation, wherever it stood.
    lift.setTarget(0);
    clock.advanceSeconds(0.05);
    loop.next();
    loop.settle();
    EXPECT_FALSE(loop.isRunning());
    EXPECT_FALSE(loop.isAnimating());
    EXPECT_EQ(fade.value(), 1.0);
    EXPECT_EQ(lift.value(), 0.0);
}

TEST(FrameClockTest, MotionSwitchedOffEndsEveryAnimationAtOnce)
{
    ManualClock clock;
    QWidget window;
    QWidget otherWindow;
    int frames = 0;
    FrameSubscription loop(window, clock, [&] { ++frames; });
    FrameSubscription other(otherWindow, clock, [] {});
    FrameTween fade(loop, 0.3, QEasingCurve(QEasingCurve::Linear), 0);
    FrameSpring lift(other, 0.3, 0.8, 0);
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::white);
    CrossFade crossFade(loop, 0.35, QEasingCurve(QEasingCurve::Linear));

    // Under way in two windows when motion goes off: both are at their ends at once.
    fade.setTarget(1);
    lift.setTarget(1);
    crossFade.begin(picture);
    clock.advanceSeconds(0.05);
    loop.next();
    other.next();
    ASSERT_TRUE(fade.value() > 0 && fade.value() < 1);
    Motion::setEnabled(false);
    EXPECT_EQ(fade.value(), 1.0);
    EXPECT_EQ(lift.value(), 1.0);
    EXPECT_FALSE(crossFade.isMoving());

    // Set off while motion is off, an animation is at its end, and the scene still gets the
    // frame that shows it.
    fade.setTarget(0);
    EXPECT_EQ(fade.value(), 0.0);
    EXPECT_TRUE(loop.isRunning());
    ASSERT_TRUE(spinUntil([&] { return frames >= 1; }));
    loop.next();
    EXPECT_FALSE(loop.isRunning());
    Motion::setEnabled(true);

    fade.setTarget(1);
    EXPECT_EQ(fade.value(), 0.0);
    EXPECT_TRUE(fade.isMoving());
    loop.settle();
    other.settle();
}
