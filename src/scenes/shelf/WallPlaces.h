// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scenes/shelf/ShelfLists.h"

#include <QRectF>

namespace velloran::shelf {

// The places on the wall a key can reach, one number each: the ledge's covers that fit
// first (0 up to the number of covers), then every spine in reading order.
struct WallPlaces {
    const WallLayout &layout;

    qsizetype count() const { return layout.covers.size() + layout.spineLeft.size(); }
    bool isOnLedge(qsizetype place) const { return place < layout.covers.size(); }
    // The place of a spine and the spine of a place.
    qsizetype ofSpine(qsizetype spine) const { return layout.covers.size() + spine; }
    qsizetype spineOf(qsizetype place) const { return place - layout.covers.size(); }
    // Where the record stands upright, in content points.
    QRectF rect(qsizetype place) const;
};

enum class PlaceMove { left, right, up, down, home, end, pageUp, pageDown };

// Where a key takes the current record. Left and right step through the reading order (from
// the end of a row to the start of the next); up and down go to the record on the row above
// or below whose centre lies nearest; the page keys go `pageRows` rows at a time; the ledge is
// the row above the first shelf, and a page key on the first or last row goes to its end. Moves
// stop at the first and the last record. With no current
// record (`from` < 0), every move goes to the first.
qsizetype movedPlace(const WallLayout &layout, qsizetype from, PlaceMove move, qsizetype pageRows);

// How many rows a screenful of `viewHeight` points holds, at least one.
qsizetype rowsPerPage(double viewHeight);

} // namespace velloran::shelf
