// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ManualClock.h"
#include "core/TimePassed.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace velloran;
using namespace std::chrono_literals;

namespace {

// Sleeps on the given clock, then logs its name with the clock's seconds since origin, so the log
// shows both the wake order and the clock time at each wake.
QCoro::Task<> sleeper(Clock &clock, double seconds, std::string name, std::vector<std::pair<std::string, double>> &log,
                      Instant origin)
{
    co_await clock.sleepSeconds(seconds);
    log.emplace_back(name, secondsBetween(origin, clock.now()));
}

} // namespace

TEST(ManualClock, WakesSleepersInDeadlineOrderAtTheirDeadlines)
{
    ManualClock clock;
    const Instant origin = clock.now();
    std::vector<std::pair<std::string, double>> log;
    // The sleepers start out of deadline order, and each task runs up to its sleep at once, so all
    // four are pending before the first advance.
    sleeper(clock, 2.0, "late", log, origin);
    sleeper(clock, 0.5, "early", log, origin);
    sleeper(clock, 0.5, "early-second", log, origin);
    sleeper(clock, 5.0, "beyond", log, origin);

    // Advancing 1 s wakes the two 0.5 s sleepers in the order they slept, and each reads 0.5, not
    // 1.0, so the clock must stand at each deadline when it wakes that sleeper.
    clock.advanceSeconds(1.0);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], (std::pair<std::string, double>{"early", 0.5}));
    EXPECT_EQ(log[1], (std::pair<std::string, double>{"early-second", 0.5}));

    // The second advance reaches 2.0, where "late" wakes at exactly 2.0; the 5.0 sleeper stays
    // pending, which is the one sleeper left.
    clock.advanceSeconds(1.0);
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[2], (std::pair<std::string, double>{"late", 2.0}));
    EXPECT_DOUBLE_EQ(secondsBetween(origin, clock.now()), 2.0);
    EXPECT_EQ(clock.sleeperCount(), 1u);
}

TEST(ManualClock, ChainedSleepsWithinOneAdvanceAllRun)
{
    ManualClock clock;
    const Instant origin = clock.now();
    std::vector<double> wakes;
    // Each wake starts a new 0.3 s sleep from the current clock time, so one 1 s advance must keep
    // waking the deadlines that fall inside it: 0.3, 0.6 and 0.9.
    auto chain = [&]() -> QCoro::Task<> {
        for (int i = 0; i < 3; ++i) {
            co_await clock.sleepSeconds(0.3);
            wakes.push_back(secondsBetween(origin, clock.now()));
        }
    };
    chain();
    clock.advanceSeconds(1.0);
    ASSERT_EQ(wakes.size(), 3u);
    // The check is near rather than equal because three additions of 0.3 need not give exactly 0.9
    // in doubles.
    EXPECT_NEAR(wakes[2], 0.9, 1e-9);
}

TEST(ManualClock, DestroyingTheClockUnwindsPendingSleepers)
{
    bool caught = false;
    bool continued = false;
    {
        ManualClock clock;
        // The clock leaves scope with a 10 s sleep pending; the sleep must end by throwing
        // ClockStopped into the task, never by resuming past the await.
        [](Clock &c, bool &caughtFlag, bool &continuedFlag) -> QCoro::Task<> {
            try {
                co_await c.sleepSeconds(10);
                continuedFlag = true;
            } catch (const ClockStopped &) {
                caughtFlag = true;
            }
        }(clock, caught, continued);
    }
    EXPECT_TRUE(caught);
    EXPECT_FALSE(continued);
}

// secondsPassed tells a wait that ended from one the clock's going cut short, without throwing.
TEST(ManualClock, AWaitSaysWhetherItsTimePassed)
{
    std::vector<bool> answers;
    const auto waiter = [&](Clock &c, double seconds) -> QCoro::Task<> {
        // secondsPassed yields true when the time elapsed and false when the clock is destroyed
        // first, and it does not throw.
        auto waiting = secondsPassed(c, seconds);
        answers.push_back(co_await std::move(waiting));
    };
    {
        ManualClock clock;
        waiter(clock, 1);
        waiter(clock, 10);
        clock.advanceSeconds(1);
        // After 1 s only the 1 s waiter has answered; the 10 s waiter answers false when the
        // clock's scope ends.
        EXPECT_EQ(answers, std::vector<bool>{true});
    }
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
}

TEST(SystemClock, SleepDoesNotBlockTheEventLoop)
{
    bool timerFired = false;
    bool slept = false;
    // The 10 ms timer can fire during the 60 ms sleep only if sleeping hands control back to the
    // event loop.
    QTimer::singleShot(10, [&] { timerFired = true; });
    [](bool &done) -> QCoro::Task<> {
        co_await SystemClock::shared().sleep(60ms);
        done = true;
    }(slept);
    EXPECT_FALSE(slept);
    QElapsedTimer elapsed;
    elapsed.start();
    // Events are pumped for at most 5 s, so a sleep that never ends fails the test instead of
    // hanging it.
    while (!slept && elapsed.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_TRUE(timerFired);
    EXPECT_TRUE(slept);
    // A lower bound of 50 ms shows that the sleep lasted close to its 60 ms and did not return at
    // once.
    EXPECT_GE(elapsed.elapsed(), 50);
}

TEST(ReferenceDates, CountFromTheStartOf2001)
{
    EXPECT_DOUBLE_EQ(toReferenceSeconds(ManualClock::fromEpochSeconds(978307200)), 0.0);
    // Converting to reference seconds and back must return the value unchanged, half second
    // included.
    EXPECT_DOUBLE_EQ(toReferenceSeconds(fromReferenceSeconds(123456.5)), 123456.5);
}
