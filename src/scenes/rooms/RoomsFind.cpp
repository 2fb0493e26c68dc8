// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/rooms/RoomsFind.h"

#include "model/Navigation.h"
#include "scenes/browse/FindField.h"
#include "scenes/browse/ShelfOrder.h"
#include "scenes/crate/CratesView.h"
#include "scenes/rooms/Rooms.h"
#include "scenes/shelf/ShelfView.h"

#include <QApplication>
#include <QKeyEvent>

namespace velloran {

namespace {

// A key that starts a find when typed in a room: a letter or a digit, without a command key.
bool startsFind(const QKeyEvent &key)
{
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = key.text();
    return !text.isEmpty() && text.front().isLetterOrNumber();
}

} // namespace

RoomsFind::RoomsFind(Rooms &rooms, Navigation &navigation, LibraryAccess &library, ArtworkStore &store)
    : QObject(&rooms)
    , m_rooms(rooms)
    , m_navigation(navigation)
    , m_field(new FindField(library, store, &rooms))
{
    rooms.installEventFilter(this);
    connect(m_field, &FindField::picked, this, &RoomsFind::goTo);
    connect(m_field, &FindField::dismissed, this, [this] {
        if (QWidget *room = m_rooms.room(); room && !room->hasFocus() && !room->isAncestorOf(QApplication::focusWidget()))
            room->setFocus();
    });
    connect(&navigation, &Navigation::screenChanged, this, [this] {
        if (m_field && !isBrowsing())
            m_field->close();
    });
}

bool RoomsFind::isBrowsing() const
{
    return qobject_cast<ShelfView *>(m_rooms.room()) || qobject_cast<CratesView *>(m_rooms.room());
}

bool RoomsFind::hasPullOut() const
{
    // A pull-out fading away after its record went back no longer counts.
    if (auto *shelf = qobject_cast<ShelfView *>(m_rooms.room()))
        return shelf->pulled().has_value();
    if (auto *crate = qobject_cast<CratesView *>(m_rooms.room()))
        return crate->pulled().has_value();
    return false;
}

void RoomsFind::open(const QString &typed)
{
    if (m_navigation.screen() == Navigation::Screen::turntable)
        m_navigation.setScreen(Navigation::Screen::shelf);
    if (!isBrowsing() || hasPullOut())
        return;
    m_field->open(typed);
}

void RoomsFind::goTo(const ShelfEntry &entry)
{
    const QString &id = entry.item.id;
    if (auto *shelf = qobject_cast<ShelfView *>(m_rooms.room())) {
        // A record the shelves' kind hides is shown with every kind.
        if (!shelf->makeCurrent(id)) {
            shelf->setKind(ShelfKind::all);
            shelf->makeCurrent(id);
        }
        shelf->setFocus();
        shelf->pull(entry);
    } else if (auto *crate = qobject_cast<CratesView *>(m_rooms.room())) {
        if (!crate->makeCurrent(id)) {
            crate->setKind(ShelfKind::all);
            crate->makeCurrent(id);
        }
        crate->setFocus();
        crate->pull(entry);
    }
}

bool RoomsFind::eventFilter(QObject *watched, QEvent *event)
{
    // Keys the room left alone reach the rooms on their way up.
    if (watched == &m_rooms && event->type() == QEvent::KeyPress && m_field && !m_field->isOpen()) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (startsFind(*key) && isBrowsing() && !hasPullOut()) {
            m_field->open(key->text());
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace velloran
