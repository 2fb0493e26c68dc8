// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace velloran {

class ShelfView;

// The shelf as a screen reader reads it: one list of its records, the ledge's covers first
// (described as the ledge) and then the spines in reading order, the same order the arrow keys
// walk, each a list item named "Title — Artist" whose press pulls the record out; after the
// records come the view's own controls. A record stays the same item while the wall is
// numbered anew around it. The view's constructor calls it.
void attachShelfAccessibility(ShelfView &view);

} // namespace velloran
