// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace velloran {

// Lets assistive technology read the crate as a list of its cards: each record a list item
// named "Title — Artist" whose press pulls it out, each divider a heading named by its letter,
// the current card focused and selected. Installs its factory once, however often it is
// called; the crate's constructor calls it.
void installCrateAccessibility();

} // namespace velloran
