// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/ShelfEntry.h"
#include "scenes/browse/FindField.h"

#include <QObject>
#include <QPointer>

namespace velloran {

class ArtworkStore;
class LibraryAccess;
class Navigation;
class Rooms;

// Finding a record from the rooms: the find field over the shelf or the crate, opened by
// `open` (the window's Find command) or by a letter or digit typed in either room. The record
// picked is pulled out over the room, which has gone to it behind the pull-out: the shelf
// scrolled to it and made it current, the crate at its card.
class RoomsFind : public QObject {
    Q_OBJECT

public:
    RoomsFind(Rooms &rooms, Navigation &navigation, LibraryAccess &library, ArtworkStore &store);

    FindField &field() const { return *m_field; }
    // Opens the field over the shelf or the crate (from the turntable, over the shelf), with
    // `typed` in it; nothing while a record is pulled out.
    void open(const QString &typed = {});

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void goTo(const ShelfEntry &entry);
    bool isBrowsing() const;
    bool hasPullOut() const;

    Rooms &m_rooms;
    Navigation &m_navigation;
    // The rooms delete their child widgets, this field too, before this object goes.
    QPointer<FindField> m_field;
};

} // namespace velloran
