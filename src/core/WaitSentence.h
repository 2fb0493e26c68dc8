#pragma once

#include "core/Instant.h"

#include <QString>

namespace velloran {

// What the user is told while Spotify holds the program's requests: "Spotify asks Velloran to
// wait until 14:32." The time is local, with the date when the wait ends on another day than
// `now`'s.
QString waitSentence(Instant until, Instant now);

} // namespace velloran
