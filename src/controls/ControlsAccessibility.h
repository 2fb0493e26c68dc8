// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace velloran {

// Installs the program's one accessibility factory, once however often it is called; every
// control's constructor and every widget's AccessibleParts call it. It reads a widget that
// tells of its parts through them (see AccessibleParts), and the controls as what they are: a
// segment as a radio button or a page tab (by its control's kind) with its checked state, a
// segmented control as the group or tab list holding them, a list row by the texts laid out
// in it, every other control as a button.
void installControlsAccessibility();

} // namespace velloran
