// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace velloran {

// Makes the find field's list of matches known to assistive technology: a list whose items
// are the matches ("title, artist · year"), the chosen one selected and focused. Installs its
// factory once, however often it is called.
void installFindAccessibility();

} // namespace velloran
