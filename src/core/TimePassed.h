// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Clock.h"

#include <QCoroTask>

#include <chrono>

namespace velloran {

// Sleeps on the clock as Clock::sleep does: true once the time has passed, false when the clock
// went away first. It never throws, so what follows the wait can be tied to its owner with
// QCoro::connect (which drops a task's exception).
QCoro::Task<bool> timePassed(Clock &clock, std::chrono::nanoseconds duration);
QCoro::Task<bool> secondsPassed(Clock &clock, double seconds);

} // namespace velloran
