// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/rooms/Rooms.h"

#include "controls/AccessibleParts.h"
#include "paint/LiveResize.h"
#include "scenes/crate/CratesView.h"
#include "scenes/rooms/FlyingSleeve.h"
#include "scenes/rooms/RoomSwitch.h"
#include "scenes/rooms/RoomsFind.h"
#include "scenes/shelf/ShelfView.h"
#include "scenes/sleeveback/Drawer.h"
#include "scenes/turntable/TabletopStage.h"
#include "scenes/turntable/TurntableScreen.h"

#include <QShowEvent>

namespace velloran {

Rooms::Rooms(SceneContext services, Turntable &turntable, SoundOutputs *outputs, QWidget *parent)
    : QWidget(parent)
    , m_services(std::move(services))
    , m_turntable(turntable)
    , m_outputs(outputs)
    , m_switch(new RoomSwitch(m_services.navigation, this))
    , m_flyingSleeve(new FlyingSleeve(m_services.navigation, m_turntable, m_services.clock, m_services.store,
                                      this))
    , m_find(new RoomsFind(*this, m_services.navigation, m_services.library, m_services.store))
    , m_resize(new LiveResize(m_services.clock, *this))
{
    // The room fills the window under the switch and the sleeve's overlay over it: a point is
    // read on what is drawn there.
    accessible::readByStacking(*this, QAccessible::Client);
    m_switch->move(switchInsetX, switchInsetY);
    // The switch grows with the desktop's font; the shelf's controls keep clear of it.
    m_switch->installEventFilter(this);
    // The turntable's screen kept out of sight follows the size once the room shown has its
    // drawings, so that its own (the table's wood takes long) do not hold the room's back on
    // the drawing thread.
    connect(m_resize, &LiveResize::uncovered, this, &Rooms::fitRooms);
    connect(&m_services.navigation, &Navigation::screenChanged, this, &Rooms::showRoom);
    showRoom(m_services.navigation.screen());
}

Rooms::~Rooms()
{
    // The rooms read the library and the deck; they go before anything else of this view,
    // a room on its way out too.
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        delete child;
}

QWidget *Rooms::make(Navigation::Screen screen)
{
    switch (screen) {
    case Navigation::Screen::shelf:
        return new ShelfView(m_services, this);
    case Navigation::Screen::crates:
        return new CratesView(m_services, this);
    case Navigation::Screen::turntable:
        // Shown with its drawer closed and not pinned.
        turntableScreen().drawer().close();
        turntableScreen().settleDrawer();
        return m_turntableScreen;
    }
    return nullptr;
}

void Rooms::openFind(const QString &typed)
{
    m_find->open(typed);
}

TurntableScreen &Rooms::turntableScreen()
{
    if (!m_turntableScreen) {
        const SceneContext &s = m_services;
        m_turntableScreen = new TurntableScreen(m_turntable, s.library, s.clock, s.store, this);
        m_turntableScreen->hide();
        m_turntableScreen->setGeometry(rect());
        m_turntableScreen->keepReadoutClearOf(m_switch->geometry());
        if (m_outputs)
            m_turntableScreen->showOutputs(*m_outputs);
    }
    return *m_turntableScreen;
}

// The table's drawings are made on a worker thread while the user looks at the shelf, so that a
// record's first flight to it is not spent drawing the table for the first time, and the shelf
// does not stand still while they are made.
void Rooms::prepareTurntable()
{
    TurntableScreen &screen = turntableScreen();
    if (screen.isVisible() || size().isEmpty())
        return;
    screen.stage().prepareDrawings(size(), devicePixelRatioF());
}

void Rooms::showRoom(Navigation::Screen screen)
{
    if (m_room && screen == m_shown)
        return;
    QWidget *leaving = m_room;
    m_shown = screen;
    // The room coming in is laid out at the window's size at once.
    m_resize->cancel();
    if (leaving && m_turntableAfterPaint)
        leaving->removeEventFilter(this);
    m_room = make(screen);
    keepShelfClearOfSwitch();
    if (m_turntableAfterPaint)
        m_room->installEventFilter(this);
    fitRooms();
    m_room->lower();
    m_room->show();
    // The focus given to the rooms goes to the room shown. It moves there before the old room
    // hides: hiding the room that holds the focus would first hand it to the room switch, and
    // a screen reader would speak a tab on the way.
    setFocusProxy(m_room);
    m_switch->raise();
    m_flyingSleeve->raise();
    if (isVisible())
        m_room->setFocus();
    if (leaving) {
        // The old room may be the one whose pull-out is handing its record over right now;
        // it goes once that call has returned.
        leaving->hide();
        if (leaving != m_turntableScreen)
            leaving->deleteLater();
    }
}

void Rooms::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_flyingSleeve->setGeometry(rect());
    // While the window is dragged, the room's last frame is stretched over it; the room is
    // fitted once the size is still.
    if (m_room && m_resize->step({m_room, [this] { fitRoom(); }, [this] { return roomDrawingsIn(); }})) {
        // Just over the room, under the switch, the sleeve and the find field.
        m_resize->lower();
        m_room->lower();
        return;
    }
    fitRooms();
}

void Rooms::fitRooms()
{
    fitRoom();
    if (m_turntableScreen)
        m_turntableScreen->setGeometry(rect());
}

void Rooms::fitRoom()
{
    if (m_room)
        m_room->setGeometry(rect());
}

bool Rooms::roomDrawingsIn() const
{
    if (auto *shelf = qobject_cast<ShelfView *>(m_room))
        return !shelf->isMakingWall();
    if (auto *crate = qobject_cast<CratesView *>(m_room))
        return !crate->isMakingRoom();
    if (m_room && m_room == m_turntableScreen)
        return !m_turntableScreen->stage().isPreparingDeckDrawings();
    return true;
}

void Rooms::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Coming on screen, not a window restored from the taskbar.
    if (event->spontaneous())
        return;
    m_services.navigation.setScreen(Navigation::Screen::shelf);
    if (m_room) {
        m_room->setFocus();
        m_turntableAfterPaint = true;
        m_room->installEventFilter(this);
    } else {
        QMetaObject::invokeMethod(this, &Rooms::prepareTurntable, Qt::QueuedConnection);
    }
}

void Rooms::keepShelfClearOfSwitch()
{
    if (auto *shelf = qobject_cast<ShelfView *>(m_room))
        shelf->setLeftClear(m_switch->geometry().right() + 1);
}

bool Rooms::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_switch && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        keepShelfClearOfSwitch();
    if (m_turntableAfterPaint && watched == m_room && event->type() == QEvent::Paint) {
        m_turntableAfterPaint = false;
        m_room->removeEventFilter(this);
        QMetaObject::invokeMethod(this, &Rooms::prepareTurntable, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace velloran
