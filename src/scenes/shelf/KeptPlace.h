#pragma once

#include "scenes/shelf/ShelfLists.h"

#include <QList>

#include <optional>

class QSettings;

namespace velloran::shelf {

// Where the wall was left, by records rather than by numbers, so that it is found again after
// a restart, a change of the library or another window width: the current record and the first
// record of the row at the top of the view, each with the records round it on the shelves
// (nearest first, so that a record since gone gives way to its neighbours), and how far the
// view stood into that row.
struct KeptPlace {
    bool currentOnLedge = false;
    QList<LibraryItem> current;
    // Empty while the view stood above the shelves; `offset` is then from the top of the wall.
    QList<LibraryItem> top;
    double offset = 0;

    bool operator==(const KeptPlace &) const = default;

    // The place of a wall with the current record at `current` (a place, see WallPlaces) and
    // scrolled to `scroll`.
    static KeptPlace of(const ShelfLists &lists, const WallLayout &layout, qsizetype current, double scroll);

    // Found again on a wall: the current record's place (the first place when neither it nor
    // its neighbours are there) and the scroll that puts the top record's row where it was.
    struct Found {
        qsizetype current = -1;
        double scroll = 0;
    };
    Found findOn(const ShelfLists &lists, const WallLayout &layout) const;

    // Kept in the program's settings; none before the wall was first left anywhere.
    static std::optional<KeptPlace> stored(const QSettings &settings);
    void store(QSettings &settings) const;
};

} // namespace velloran::shelf
