// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/LibrarySnapshot.h"
#include "model/SnapshotPieces.h"

#include <memory>
#include <optional>

namespace velloran {

// Reads the pieces of the library's file with simdjson: each piece's elements are parsed and
// read as LibrarySnapshot::fromJson reads them from Qt's parse (a saved album, a playlist or a
// record that cannot be read is left out, the same fields filled in, a repeated key's last
// value taken). The names a collection repeats on every track (artists, owners, the track's
// type) and a track's list of artists are kept once and shared. One reader per thread; it keeps its parser's
// buffers and its names from one piece to the next.
class SnapshotPieceReader {
public:
    SnapshotPieceReader();
    ~SnapshotPieceReader();
    SnapshotPieceReader(const SnapshotPieceReader &) = delete;
    SnapshotPieceReader &operator=(const SnapshotPieceReader &) = delete;

    // The piece's elements read into the list they belong to; nothing when the piece does not
    // parse (then the whole file is parsed by Qt, so that it fails or not exactly as it always
    // has: simdjson refuses a little that Qt takes, such as an unpaired surrogate's escape).
    std::optional<LibrarySnapshot> read(const SnapshotPiece &piece);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace velloran
