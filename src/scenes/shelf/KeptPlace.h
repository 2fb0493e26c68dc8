// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scenes/shelf/ShelfLists.h"

#include <QCoroTask>
#include <QList>
#include <QObject>

#include <optional>

class QSettings;

namespace velloran {
class Clock;
}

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

// The record at a place, from the ledge or the shelves.
const ShelfEntry &entryAt(const ShelfLists &lists, const WallLayout &layout, qsizetype place);

// The place of a record on the ledge or on the shelves; -1 when it is not there.
qsizetype placeOf(const ShelfLists &lists, const WallLayout &layout, const LibraryItem &item, bool onLedge);

// A place by what stands there, so that the current record follows its record when the places
// are numbered anew.
struct PlaceKey {
    bool onLedge = false;
    LibraryItem item;
    qsizetype place = 0;

    // None for no place.
    static std::optional<PlaceKey> of(const ShelfLists &lists, const WallLayout &layout, qsizetype place);
};

// The place that now holds the record `key` named; where it is gone, the place that took its
// number on the same side of the ledge; the first place for no key; -1 on an empty wall.
qsizetype followedPlace(const ShelfLists &lists, const WallLayout &layout, const std::optional<PlaceKey> &key);

// Keeps the wall's place in the settings as it changes. A new wall goes back to the place
// stored and keeps to it through the library's loading and the window's first sizes, until
// the wall is moved. The place is written a moment after it changes (at most twice a second
// while the wall moves), and at once when asked (the view hiding or going).
class PlaceKeeper final : public QObject {
public:
    static constexpr double writeDelaySeconds = 0.5;

    PlaceKeeper(QSettings &settings, Clock &clock);

    // The stored place the wall is going back to; none once the wall was moved.
    const std::optional<KeptPlace> &restoring() const { return m_restoring; }
    void endRestoring() { m_restoring.reset(); }
    // Where the stored place is on the wall while the wall is going back to it.
    std::optional<KeptPlace::Found> restoredOn(const ShelfLists &lists, const WallLayout &layout) const;

    // The wall now stands at `place`; written soon when it changed.
    void keep(KeptPlace place);
    // The wall stands with the current record at `current` and scrolled to `scroll`: kept
    // unless the wall is still going back to the stored place.
    void follow(const ShelfLists &lists, const WallLayout &layout, qsizetype current, double scroll);
    // Writes a place not written yet.
    void write();

private:
    void writeSoon();

    QSettings &m_settings;
    Clock &m_clock;
    std::optional<KeptPlace> m_restoring;
    std::optional<KeptPlace> m_kept;
    bool m_written = true;
    bool m_writing = false;
};

} // namespace velloran::shelf
