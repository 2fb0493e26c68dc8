#include "paint/FrameClock.h"

#include "core/ManualClock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWidget>

#include <gtest/gtest.h>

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
