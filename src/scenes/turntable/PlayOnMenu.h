// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMenu>

namespace velloran {

class SoundOutputs;

// The list of where the sound can go, shared by the Playback menu's "Play on" and the
// turntable's output plate: "This computer" and the account's devices, checkable and
// exclusive, then "Look for devices again". While another app has the sound it offers first
// to follow it there or to take it back. Filled anew each time it opens.
class PlayOnMenu : public QMenu {
    Q_OBJECT

public:
    explicit PlayOnMenu(SoundOutputs &outputs, QWidget *parent = nullptr);

    // Fills the menu from the outputs as they are now.
    void fill();

private:
    SoundOutputs &m_outputs;
    bool m_looked = false;
};

} // namespace velloran
