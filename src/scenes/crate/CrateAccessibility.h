// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace velloran {

class CratesView;

// Lets assistive technology read the crate as a list of its cards: each record a list item
// named "Title — Artist" whose press pulls it out, each divider a heading named by its letter,
// the current card focused and selected; after the cards, the crate's own controls. A card
// stays the same item while the list is rebuilt around it, and is no longer valid once its
// record has gone. The crate's constructor calls it.
void attachCrateAccessibility(CratesView &view);

} // namespace velloran
