// SPDX-License-Identifier: GPL-3.0-or-later
// The Retry-After header of a 429: whatever the service or a proxy sends, the wait is a
// finite number of seconds between 0 and a week.

#include "FuzzCheck.h"

#include "spotify/RetryAfter.h"

#include <cmath>

using namespace velloran;
using velloran::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // A fixed moment, so that a run is repeatable: 2026-03-01T12:00:00Z.
    const Instant now{std::chrono::seconds{1772366400}};
    const double seconds = retryAfterSeconds(fuzz::bytesOf(data, size), now);
    require(std::isfinite(seconds) && seconds >= 0 && seconds <= longestRetryAfter,
            "the wait is between 0 seconds and a week");
    return 0;
}
