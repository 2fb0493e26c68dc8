// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/turntable/OutputPlate.h"

#include "core/ConnectEach.h"
#include "playback/SoundOutputs.h"
#include "scenes/turntable/PlayOnMenu.h"

namespace velloran {

OutputPlate::OutputPlate(SoundOutputs &outputs, QWidget *parent)
    : PillButton(outputs.plateText(), false, parent)
    , m_outputs(outputs)
    , m_menu(new PlayOnMenu(outputs, this))
{
    // Any of the three output signals refreshes the text and the accessible name.
    connectEach(&outputs, this, &OutputPlate::follow, &SoundOutputs::chosenChanged, &SoundOutputs::noticeChanged,
                &SoundOutputs::soundWentToChanged);
    connect(this, &QAbstractButton::clicked, this, &OutputPlate::openMenu);
    // Run once here too, so the accessible name is set before any signal arrives.
    follow();
}

void OutputPlate::openMenu()
{
    // The menu's top left lands 4 pixels below the plate's bottom-left corner.
    m_menu->popup(mapToGlobal(QPoint(0, height() + 4)));
}

void OutputPlate::follow()
{
    setText(m_outputs.plateText());
    setAccessibleName(m_outputs.plateAccessibleName());
    // The text's length changes, so the size hint is invalidated and the plate resized to it.
    updateGeometry();
    adjustSize();
}

} // namespace velloran
