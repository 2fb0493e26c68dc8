// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QList>

#include <optional>

namespace velloran {

// A run of whole elements of one of the snapshot's three lists, as written in the file: the
// elements and the commas between them, without the list's brackets.
struct SnapshotPiece {
    enum class List { saved, playlists, records };
    List list;
    QByteArrayView elements;
};

// The pieces of the file, and the one number the frame may hold beside its lists.
struct SnapshotCut {
    QList<SnapshotPiece> pieces;
    std::optional<qint64> fullWalkAt;
};

// Cuts the library's file where the elements of its lists meet, into pieces of about
// `pieceBytes` each, in the file's order, so that they can be parsed on more than one thread.
// Only the compact frame the library writes is cut: an object holding exactly "saved",
// "playlists" and "records", each an array, and perhaps "fullWalkAt", an integer, with nothing
// around them. Anything else gives
// nothing and is parsed whole. The cut keeps every byte: a piece's elements joined to the
// others' by the commas between them and framed again give the file back, so pieces that
// each parse as a list of elements make a file that parses.
std::optional<SnapshotCut> cutSnapshot(QByteArrayView bytes, qsizetype pieceBytes);

} // namespace velloran
