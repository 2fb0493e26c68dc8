// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ManualClock.h"

#include <QCoreApplication>

namespace velloran {

struct ManualClock::Sleeper {
    std::coroutine_handle<> handle;
    bool stopped = false;
};

struct ManualClock::Awaiter {
    ManualClock *clock;
    Instant deadline;
    // The Sleeper is a member of the awaiter, which lives in the suspended coroutine's frame, so
    // the pointer put in m_sleepers stays valid while the coroutine waits.
    Sleeper sleeper;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle)
    {
        sleeper.handle = handle;
        // The ever-growing ticket orders sleepers with equal deadlines by when they went to sleep.
        clock->m_sleepers.emplace(std::pair{deadline, clock->m_nextTicket++}, &sleeper);
    }
    void await_resume() const
    {
        // A sleeper woken by the destructor throws ClockStopped into its coroutine instead of
        // returning.
        if (sleeper.stopped)
            throw ClockStopped{};
    }
};

ManualClock::ManualClock(Instant start)
    : m_now(start)
{
}

ManualClock::~ManualClock()
{
    // Let every pending sleeper unwind so that no coroutine frame outlives the clock.
    while (!m_sleepers.empty()) {
        // Erasing before resuming is needed because resuming may end the frame that holds the
        // Sleeper.
        auto first = m_sleepers.begin();
        Sleeper *sleeper = first->second;
        m_sleepers.erase(first);
        sleeper->stopped = true;
        sleeper->handle.resume();
    }
}

Instant ManualClock::fromEpochSeconds(std::int64_t seconds)
{
    return Instant{std::chrono::seconds{seconds}};
}

QCoro::Task<> ManualClock::sleep(std::chrono::nanoseconds duration)
{
    // A negative duration becomes zero, so no deadline lies before now().
    const auto deadline = m_now + std::chrono::duration_cast<Instant::duration>(std::max(duration, std::chrono::nanoseconds{0}));
    co_await Awaiter{this, deadline, {}};
}

void ManualClock::advance(std::chrono::nanoseconds by)
{
    const Instant target = m_now + std::chrono::duration_cast<Instant::duration>(by);
    // Queued work is delivered before any sleeper wakes, so it runs at the current time.
    QCoreApplication::sendPostedEvents();
    // begin() is read afresh on each pass, because a woken sleeper may sleep again with a deadline
    // still within the target; it then wakes in this same advance.
    while (!m_sleepers.empty() && m_sleepers.begin()->first.first <= target) {
        auto first = m_sleepers.begin();
        Sleeper *sleeper = first->second;
        // now() jumps to the deadline being woken, and max keeps it from running back.
        m_now = std::max(m_now, first->first.first);
        m_sleepers.erase(first);
        sleeper->handle.resume();
        QCoreApplication::sendPostedEvents();
    }
    // A negative `by` yields a target before now(), and max keeps time from moving back.
    m_now = std::max(m_now, target);
    QCoreApplication::sendPostedEvents();
}

void ManualClock::advanceSeconds(double seconds)
{
    advance(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(seconds)));
}

void ManualClock::settle()
{
    advance(std::chrono::nanoseconds{0});
}

} // namespace velloran
