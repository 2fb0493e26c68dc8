// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/LibraryItem.h"

#include <QFont>
#include <QString>
#include <QStringList>

namespace velloran::shelf {

// How the words on a spine are set, in spine points: the runs along the spine that the title
// and the artist take, and the artist's lines. The artist is what tells records apart on a
// shelf, so it is set whole where it can be: smaller, down to a floor, or on a second line
// across the spine, and taking room from a title that leaves some, before it is cut; and then
// cut at a word.
struct SpineText {
    double titleRun = 0;
    double artistRun = 0;
    // One or two lines side by side across the spine, in reading order, upper-cased.
    QStringList artistLines;
    int artistPixels = 9;
    bool artistCut = false;

    bool operator==(const SpineText &) const = default;
};

inline constexpr int artistLargest = 9;
inline constexpr int artistFloor = 7;

QFont spineTitleFont(LibraryItem::Kind kind);
// The artist's type at a size: mono capitals spaced by an eighth of their size.
QFont spineArtistFont(int pixels);
// The distance between the artist's two lines, baseline to baseline.
double artistLinePitch(int pixels);

// The runs and the artist's lines for a spine of `thickness` points. A leading "The " is left
// out when the name does not fit with it, as the artist order leaves it out.
SpineText spineText(LibraryItem::Kind kind, const QString &title, const QString &artist, double thickness);

} // namespace velloran::shelf
