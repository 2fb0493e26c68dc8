// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Instant.h"

#include <QString>

namespace velloran {

// What the user is told while Spotify holds the program's requests: "Spotify asks Velloran to
// wait until 14:32." The time is local, with the date when the wait ends on another day than
// `now`'s. A wait already over reads "Trying again…": a time in the past is never shown.
QString waitSentence(Instant until, Instant now);

// A failure that passes by itself, with when the program tries again: "Spotify isn't
// answering right now (503). Velloran will try again at 15:42." Once that time has come,
// "Trying again…".
QString retrySentence(const QString &failure, Instant retryAt, Instant now);

// What the plate says once a wait is over and the program asks again.
QString tryingAgainSentence();

} // namespace velloran
