// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace velloran {

class PullOut;

// Lets assistive technology read a pull-out as a modal dialog named by the record's title,
// holding the title, the artist and the facts line (or the notice in its place) as static
// texts and "Play" and "Put it back" as push buttons. The pull-out's constructor calls it.
void attachPullOutAccessibility(PullOut &pullOut);

namespace pulloutAccessibility {
// Announces the facts line's new words (the record came, or why it did not).
void factsChanged(PullOut &pullOut);
} // namespace pulloutAccessibility

} // namespace velloran
