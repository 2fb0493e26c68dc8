// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Instant.h"

#include <QByteArray>

namespace velloran {

// The longest wait a Retry-After is taken for: a week. Spotify's quota answers ask for hours;
// the bound only keeps a nonsense value from holding the program for ever.
inline constexpr double longestRetryAfter = 7 * 24 * 3600.0;

// How long to wait, in seconds, before trying again after a 429 with this Retry-After
// header (empty when missing), read at `now`: the header's decimal number of seconds, or the
// time to its HTTP date (RFC 9110, 10.2.3), however long, up to longestRetryAfter; 0 for a
// date already past; 1 when it is missing or neither form (negative, not finite, garbage).
double retryAfterSeconds(const QByteArray &header, Instant now);

} // namespace velloran
