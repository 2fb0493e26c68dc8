#pragma once

#include "model/Record.h"
#include "spotify/CatalogueTypes.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>

namespace velloran {

// What "library.json" holds: the saved albums and playlists as fetched, and the records
// built from them so far.
struct LibrarySnapshot {
    QList<SpotifySavedAlbum> saved;
    QList<SpotifyPlaylist> playlists;
    QList<Record> records;

    QJsonObject toJson() const;
    // Throws DecodeError unless all three lists are present. An album, a playlist or a record
    // that cannot be read is left out and the rest kept, as the catalogue's pages are read.
    static LibrarySnapshot fromJson(const QJsonValue &value);
};

} // namespace velloran
