// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Clock.h"

#include <QTimer>
#include <QCoroTimer>

namespace velloran {

QCoro::Task<> Clock::sleepSeconds(double seconds)
{
    // Negative seconds become zero first. The double is then truncated to whole nanoseconds, so
    // 1.5 gives 1,500,000,000 ns.
    const auto duration = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::duration<double>(std::max(seconds, 0.0)));
    return sleep(duration);
}

Instant SystemClock::now() const
{
    return std::chrono::system_clock::now();
}

QCoro::Task<> SystemClock::sleep(std::chrono::nanoseconds duration)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    // Rounding up to whole milliseconds keeps the wait from ending early: 1 ns waits 1 ms, and
    // zero or negative waits 0 ms.
    timer.setInterval(std::chrono::ceil<std::chrono::milliseconds>(std::max(duration, std::chrono::nanoseconds{0})));
    timer.start();
    co_await timer;
}

SystemClock &SystemClock::shared()
{
    // A function-local static is built once, on the first call, and lives to the end of the
    // program.
    static SystemClock clock;
    return clock;
}

} // namespace velloran
