// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace velloran {

// Lets assistive technology read the controls as what they are: a segment as a radio button
// or a page tab (by its control's kind) with its checked state, a segmented control as the
// group or tab list holding them, a list row by the texts laid out in it. Installs its
// factory once, however often it is called; every control's constructor calls it.
void installControlsAccessibility();

} // namespace velloran
