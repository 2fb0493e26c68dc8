// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/TimePassed.h"

namespace velloran {

QCoro::Task<bool> timePassed(Clock &clock, std::chrono::nanoseconds duration)
{
    try {
        // A ClockStopped, thrown when the clock is destroyed mid-sleep, becomes false; a sleep
        // that completes gives true.
        co_await clock.sleep(duration);
    } catch (const ClockStopped &) {
        co_return false;
    }
    co_return true;
}

QCoro::Task<bool> secondsPassed(Clock &clock, double seconds)
{
    try {
        // sleepSeconds clamps a negative wait to zero, so it completes as a zero-length sleep
        // rather than failing.
        co_await clock.sleepSeconds(seconds);
    } catch (const ClockStopped &) {
        co_return false;
    }
    co_return true;
}

} // namespace velloran
