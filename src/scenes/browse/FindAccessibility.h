// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace velloran {

class FindMatchList;

// Makes the find field's list of matches known to assistive technology: a list named
// "Matches" whose items are the matches ("title, artist · year"), the chosen one selected and
// focused (the field keeps the keyboard and chooses in the list). The list's constructor
// calls it.
void attachFindAccessibility(FindMatchList &list);

} // namespace velloran
