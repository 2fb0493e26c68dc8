// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/PillButton.h"

namespace velloran {

class PlayOnMenu;
class SoundOutputs;

// The small plate near the readout that says where the sound plays ("This computer",
// "Kitchen · speaker", "Playing on Phone"). It is a button: pressed, it opens the same list
// as the Playback menu's "Play on".
class OutputPlate : public PillButton {
    Q_OBJECT

public:
    explicit OutputPlate(SoundOutputs &outputs, QWidget *parent = nullptr);

    PlayOnMenu &menu() const { return *m_menu; }
    // Opens the list under the plate.
    void openMenu();

private:
    void follow();

    SoundOutputs &m_outputs;
    PlayOnMenu *m_menu;
};

} // namespace velloran
