// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/Navigation.h"
#include "scenes/browse/SceneContext.h"

#include <QPointer>
#include <QWidget>

namespace velloran {

class FlyingSleeve;
class LiveResize;
class SoundOutputs;
class RoomSwitch;
class RoomsFind;
class Turntable;
class TurntableScreen;

// The window's content once the user is connected: exactly one of the three rooms (the
// shelf wall, the crate, the turntable), the room switch over it, and the sleeve flying to
// the turntable over everything. Shows the shelf each time it comes on screen.
class Rooms : public QWidget {
    Q_OBJECT

public:
    // Where the switch sits: clear of the window's controls at the top left.
    static constexpr int switchInsetX = 86;
    static constexpr int switchInsetY = 9;

    // The shelf and the crate are made over `services`, the turntable's room over the deck
    // too. `outputs`: where the sound goes, for the turntable's output plate; none shows no
    // plate.
    Rooms(SceneContext services, Turntable &turntable, SoundOutputs *outputs, QWidget *parent = nullptr);
    ~Rooms() override;

    // The room on screen now, and which it is.
    QWidget *room() const { return m_room; }
    Navigation::Screen shownScreen() const { return m_shown; }
    RoomSwitch &roomSwitch() const { return *m_switch; }
    FlyingSleeve &flyingSleeve() const { return *m_flyingSleeve; }
    // What shows over the room while the window is being resized.
    LiveResize &liveResize() const { return *m_resize; }
    // The find field over the shelf and the crate.
    RoomsFind &find() const { return *m_find; }
    void openFind() { openFind({}); }
    void openFind(const QString &typed);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void keepShelfClearOfSwitch();
    void showRoom(Navigation::Screen screen);
    QWidget *make(Navigation::Screen screen);
    TurntableScreen &turntableScreen();
    void prepareTurntable();
    // The room shown and the turntable's kept screen laid out at the rooms' size.
    void fitRooms();
    // The room shown alone.
    void fitRoom();
    // Whether the room shown holds the drawings made for its size.
    bool roomDrawingsIn() const;

    SceneContext m_services;
    Turntable &m_turntable;
    SoundOutputs *m_outputs;
    QPointer<QWidget> m_room;
    // The table's drawings wait for the room's first frame (they would take the core it is
    // drawn on, or the other one, which the first frame also uses).
    bool m_turntableAfterPaint = false;
    // The turntable's room is kept while the rooms live: its drawings take long to make, and
    // everything it shows but the drawer is the deck's own state.
    QPointer<TurntableScreen> m_turntableScreen;
    Navigation::Screen m_shown = Navigation::Screen::shelf;
    RoomSwitch *m_switch;
    FlyingSleeve *m_flyingSleeve;
    RoomsFind *m_find;
    LiveResize *m_resize;
};

} // namespace velloran
