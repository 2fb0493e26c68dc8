// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scenes/turntable/StageGestures.h"

#include <QString>

namespace velloran {

class TabletopStage;

// What assistive technology reads of the turntable screen: the screen as a pane, the stage as
// a group holding the deck's controls (START·STOP, power and the target light as toggle
// buttons, 33 and 45 as radio buttons, the pitch fader and the tonearm as sliders with values,
// the cue lever as a button), the readout as a label and the drawer tab as a button. The
// scene widgets install it; installing it again does nothing.
void installTurntableAccessibility();

namespace deckaccess {
// Tells assistive technology what changes on the stage: the control the keyboard moves to, the
// switches' states and the sliders' values.
void announceChanges(TabletopStage &stage);
} // namespace deckaccess

} // namespace velloran
