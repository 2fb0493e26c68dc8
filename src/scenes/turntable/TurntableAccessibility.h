// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace velloran {

class Readout;
class TabletopStage;
class TurntableScreen;

// What assistive technology reads of the turntable screen: the screen as a pane (without the
// strip that opens the drawer on hover), the stage as a group holding the deck's controls
// (START·STOP, power and the target light as check boxes, 33 and 45 as radio buttons, the
// pitch fader and the tonearm as sliders with values, the cue lever as a check box), the readout
// as a label and the drawer tab as a button. Each widget's constructor calls its own.
void attachScreenAccessibility(TurntableScreen &screen);
void attachReadoutAccessibility(Readout &readout);
// The stage's controls, and what changes on them is told: the control the keyboard moves to,
// the switches' states and the sliders' values.
void attachStageAccessibility(TabletopStage &stage);

namespace deckaccess {
// Where the stylus stands, in words a reader speaks: "Lead-in" in the side's first second,
// else "Side A, 4 minutes 10 seconds".
QString armPlace(const QString &side, qint64 sideMs);
} // namespace deckaccess

} // namespace velloran
