// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Instant.h"

#include <algorithm>
#include <cmath>

namespace velloran {

namespace {
// 2001-01-01T00:00:00Z in seconds of the Unix epoch.
constexpr std::chrono::seconds referenceEpoch{978307200};
} // namespace

double toReferenceSeconds(Instant at)
{
    // Shifts from the Unix epoch to the 2001 reference: an instant 978307260 Unix seconds in gives
    // 60.
    return std::chrono::duration<double>(at.time_since_epoch() - referenceEpoch).count();
}

Instant fromReferenceSeconds(double seconds)
{
    // NaN maps to the reference date itself. Clamping to ±4e9 keeps the nanosecond cast inside the
    // 64-bit range of Instant.
    seconds = std::isnan(seconds) ? 0 : std::clamp(seconds, -referenceSecondsLimit, referenceSecondsLimit);
    return Instant{referenceEpoch} + std::chrono::duration_cast<Instant::duration>(std::chrono::duration<double>(seconds));
}

} // namespace velloran
