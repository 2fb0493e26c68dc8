// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/rooms/RoomSwitch.h"

#include "paint/TextScaleFollowing.h"

namespace velloran {

using namespace Qt::StringLiterals;

namespace {

// Each option carries the room's title twice, in the order of rooms(), so a segment's index is the
// room's index in that list.
QList<SegmentedControl::Option> roomOptions()
{
    QList<SegmentedControl::Option> options;
    for (const RoomSwitch::Room &room : RoomSwitch::rooms())
        options.append({room.title, room.title});
    return options;
}

} // namespace

const QList<RoomSwitch::Room> &RoomSwitch::rooms()
{
    // Built once, on the first call; this order sets the segments' order and the index that
    // indexChosen maps back to a screen.
    static const QList<Room> list{{u"Shelf"_s, Navigation::Screen::shelf},
                                  {u"Crates"_s, Navigation::Screen::crates},
                                  {u"Turntable"_s, Navigation::Screen::turntable}};
    return list;
}

RoomSwitch::RoomSwitch(Navigation &navigation, QWidget *parent)
    : SegmentedControl(SegmentLook::roomSwitch(), roomOptions(), parent)
    , m_navigation(navigation)
{
    setKind(Kind::tabs);
    setAccessibleName(u"Rooms"_s);
    connect(this, &SegmentedControl::indexChosen, this,
            [this](qsizetype index) { m_navigation.setScreen(rooms().at(index).screen); });
    connect(&m_navigation, &Navigation::screenChanged, this, &RoomSwitch::followScreen);
    // Called once here so the current screen is lit before any change is signalled.
    followScreen();
    // In no layout, the switch takes the size its titles need at a new font size itself.
    fonts::onTextScaleChange(*this, [this] { resize(sizeHint()); });
}

void RoomSwitch::followScreen()
{
    // A screen that no room lists leaves the selection as it was.
    for (qsizetype i = 0; i < rooms().size(); ++i)
        if (rooms().at(i).screen == m_navigation.screen())
            setSelectedIndex(i);
}

} // namespace velloran
