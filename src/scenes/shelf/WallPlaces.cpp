// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/shelf/WallPlaces.h"

#include <algorithm>
#include <cmath>

namespace velloran::shelf {

namespace {

// A row as the keys see it: the ledge, then each shelf that holds records, as runs of places.
struct PlaceRow {
    qsizetype first = 0;
    qsizetype count = 0;
};

// Numbers places with the ledge covers first, then each shelf's spines shifted by the cover count;
// shelves with no records get no row, so up and down skip them. Example: 3 covers and shelves
// {first 0, count 4}, {first 4, count 0}, {first 4, count 2} give rows {0,3}, {3,4}, {7,2}.
QList<PlaceRow> placeRows(const WallLayout &layout)
{
    QList<PlaceRow> rows;
    rows.reserve(layout.rows.size() + 1);
    if (!layout.covers.isEmpty())
        rows.append({0, layout.covers.size()});
    for (const ShelfRow &row : layout.rows)
        if (row.count > 0)
            rows.append({layout.covers.size() + row.first, row.count});
    return rows;
}

// upper_bound finds the first row starting after `place`, and the row before it holds the place;
// the starts rise, as placeRows builds them. With the rows above, place 8 gives row 2.
qsizetype rowOfPlace(const QList<PlaceRow> &rows, qsizetype place)
{
    const auto it = std::upper_bound(rows.begin(), rows.end(), place,
                                     [](qsizetype p, const PlaceRow &row) { return p < row.first; });
    return it == rows.begin() ? 0 : qsizetype(it - rows.begin()) - 1;
}

// A plain scan for the place whose centre x is closest; placeRows keeps only rows with at least
// one place, so `row.first` always exists.
qsizetype nearestIn(const WallPlaces &places, const PlaceRow &row, double centre)
{
    qsizetype best = row.first;
    double distance = std::abs(places.rect(best).center().x() - centre);
    for (qsizetype p = row.first + 1; p < row.first + row.count; ++p) {
        const double d = std::abs(places.rect(p).center().x() - centre);
        // Left to right, so the first of two at the same distance wins.
        if (d < distance) {
            best = p;
            distance = d;
        }
    }
    return best;
}

} // namespace

QRectF WallPlaces::rect(qsizetype place) const
{
    if (isOnLedge(place))
        return layout.covers.at(place);
    const qsizetype spine = spineOf(place);
    return layout.spineRect(layout.rowOf(spine), spine);
}

// -1 only for an empty wall; a `from` outside the wall starts over at place 0. Left and right run
// through one sequence, so they cross from row to row.
qsizetype movedPlace(const WallLayout &layout, qsizetype from, PlaceMove move, qsizetype pageRows)
{
    const WallPlaces places{layout};
    const qsizetype count = places.count();
    if (count == 0)
        return -1;
    if (from < 0 || from >= count)
        return 0;
    switch (move) {
    case PlaceMove::left: return std::max<qsizetype>(from - 1, 0);
    case PlaceMove::right: return std::min(from + 1, count - 1);
    case PlaceMove::home: return 0;
    case PlaceMove::end: return count - 1;
    case PlaceMove::up:
    case PlaceMove::down:
    case PlaceMove::pageUp:
    case PlaceMove::pageDown: break;
    }
    const QList<PlaceRow> rows = placeRows(layout);
    const qsizetype row = rowOfPlace(rows, from);
    const bool paged = move == PlaceMove::pageUp || move == PlaceMove::pageDown;
    const qsizetype step = paged ? std::max<qsizetype>(pageRows, 1) : 1;
    const bool back = move == PlaceMove::up || move == PlaceMove::pageUp;
    // Example: on row 1 of 3, page down with five rows a page clamps 6 to 2.
    const qsizetype target = std::clamp<qsizetype>(back ? row - step : row + step, 0, rows.size() - 1);
    if (target == row)
        // A page key on the first or the last row goes to its end, as far as it can.
        return paged ? (back ? 0 : count - 1) : from;
    // Keeps the horizontal position as near as the target row allows.
    return nearestIn(places, rows.at(target), places.rect(from).center().x());
}

qsizetype rowsPerPage(double viewHeight)
{
    // At least one row, even for a view shorter than one row pitch.
    return std::max<qsizetype>(1, qsizetype(std::floor(viewHeight / WallLayout::rowPitch)));
}

} // namespace velloran::shelf
