// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/SegmentedControl.h"
#include "model/Navigation.h"

#include <QList>
#include <QRectF>

namespace velloran {

// The three rooms' switch on its glass plate: "Shelf", "Crates", "Turntable". Choosing one
// shows its room at once; the current one is lit.
class RoomSwitch : public SegmentedControl {
    Q_OBJECT

public:
    struct Room {
        QString title;
        Navigation::Screen screen;
    };
    static const QList<Room> &rooms();

    explicit RoomSwitch(Navigation &navigation, QWidget *parent = nullptr);

    // Each room's button, in the switch's points.
    QRectF buttonRect(qsizetype index) const { return segmentRect(index); }

private:
    void followScreen();

    Navigation &m_navigation;
};

} // namespace velloran
