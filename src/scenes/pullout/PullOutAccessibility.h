// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace velloran {

class PullOut;

// Lets assistive technology read a pull-out as a dialog named by the record's title, holding
// the title, the artist and the facts line (or the notice in its place) as static texts and
// "Play" and "Put it back" as push buttons. Installs its factory once, however often it is
// called; the pull-out's constructor calls it.
void installPullOutAccessibility();

namespace pulloutAccessibility {
// Announces the facts line's new words (the record came, or why it did not).
void factsChanged(PullOut &pullOut);
} // namespace pulloutAccessibility

} // namespace velloran
