// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Clock.h"
#include "model/LibraryItem.h"
#include "model/Record.h"
#include "model/ShelfEntry.h"
#include "spotify/CatalogueTypes.h"

#include <QHash>
#include <QList>

#include <optional>

namespace velloran {

// Everything the library holds: its lists as fetched (and as its snapshot keeps them), what
// it derives from them (the albums, their dates, the shelf entries) and the records built so
// far. Plain values, so that they can be made on one thread and taken over on another.
struct LibraryContents {
    QList<SpotifySavedAlbum> saved;
    QList<SpotifyAlbum> albums;
    QList<SpotifyPlaylist> playlists;
    // When each saved album was saved, by album id; undated albums are absent.
    QHash<QString, Instant> addedAt;
    QList<ShelfEntry> entries;
    QHash<LibraryItem, Record> records;
    // When a refresh last read every page of the saved albums.
    std::optional<Instant> fullWalkAt;
    // The file was there but could not be read as a whole (spoilt, past the bound, not a
    // regular file): it has to be set aside before anything writes its name.
    bool unreadable = false;
};

} // namespace velloran
