// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "artwork/CodableColour.h"
#include "model/LibraryItem.h"
#include "model/ShelfEntry.h"

#include <QColor>
#include <QList>
#include <QLocale>
#include <QRectF>
#include <QString>
#include <QTransform>

#include <optional>

namespace velloran::shelf {

// The ledge's records: the shown ones played lately (most recent first), then the newest
// additions not among them (those added at the same moment in library order), at most `limit`
// in all. The same records whatever order the shown list is in.
inline constexpr qsizetype featuredLimit = 7;
QList<ShelfEntry> featuredEntries(const QList<ShelfEntry> &shown, const QList<LibraryItem> &history,
                                  qsizetype limit = featuredLimit);

// "Spinning lately" once anything was played, else "Just added".
QString ledgeTitle(bool hasHistory);

// "12 LPS · 1 CUSTOM PRESSING", "20,007 LPS": the counts grouped as the user's language groups
// digits; empty for no entries.
QString collectionCaption(const QList<ShelfEntry> &shown, const QLocale &locale = QLocale());

// What the plate says while the shelves wait for their covers' colours to be ordered by them:
// "Ordering by colour · 120 of 2,300 covers".
QString colourPassNote(qsizetype worked, qsizetype total, const QLocale &locale = QLocale());

// A spine's thickness in points, 26 to 37, from the entry's identity: the same on every run.
inline constexpr int thinnestSpine = 26;
inline constexpr int thickestSpine = 37;
int spineThickness(const QString &entryId);
// The same for the entry's identity (`ShelfEntry::id`), without putting it together.
int spineThickness(const ShelfEntry &entry);

// One shelf: a run of consecutive shown entries.
struct ShelfRow {
    qsizetype first = 0;
    qsizetype count = 0;
    double width = 0;
    bool operator==(const ShelfRow &) const = default;
};

// The room a row has for spines in a view of content width `width` (the view less its
// margins): the row's padding and the book end's place come off, and never less than 200.
double rowCapacity(double width);

// The shown entries, by thickness, filled greedily onto shelves of `rowCapacity(width)`; an
// entry wider than a whole shelf gets a shelf of its own. No entries, no shelves.
QList<ShelfRow> shelfRows(const QList<int> &thicknesses, double width);

// How far a face-out cover on the ledge leans, in degrees, from its spine's thickness.
double ledgeTilt(int thickness);

// A face-out cover on the ledge stands leant back, its top away from the viewer, turned by its
// tilt about its foot; a hover lifts it (`lift` 0 to 1) upright, square on and raised.
inline constexpr double ledgeCoverLean = 4;
inline constexpr double ledgeCoverRaise = 8;
// Cover points (origin at its top-left corner) to wall points, for a cover whose upright place
// is `rect`.
QTransform ledgeCoverTransform(const QRectF &rect, double tilt, double lift);

// The colours a spine is drawn in.
struct SpineColours {
    QColor fill;
    QColor ink;
    // The playlist's printed band across the top; albums have none.
    std::optional<QColor> band;
    bool operator==(const SpineColours &) const = default;
};

inline const QColor darkSpineInk{29, 29, 29};
inline const QColor lightSpineInk{246, 241, 232};
// The relative luminance of a colour (its sRGB components made linear), and the contrast of
// two colours as legibility rules measure it, from 1 to 21.
double relativeLuminance(const CodableColour &colour);
double contrastRatio(const CodableColour &a, const CodableColour &b);
// The ink of the two that stands out more from the fill, the light one when they stand out
// alike: every fill gets at least 3.8:1.
QColor spineInk(const CodableColour &fill);
// An album's spine in its cover's colour (a warm brown while none is known); a playlist's
// in paper with its cover's colour as the band.
SpineColours spineColours(LibraryItem::Kind kind, const std::optional<CodableColour> &coverColour);

} // namespace velloran::shelf
