// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Instant.h"
#include "model/Record.h"
#include "spotify/CatalogueTypes.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>

#include <optional>

namespace velloran {

// What "library.json" holds: the saved albums and playlists as fetched, and the records
// built from them so far.
struct LibrarySnapshot {
    QList<SpotifySavedAlbum> saved;
    QList<SpotifyPlaylist> playlists;
    QList<Record> records;
    // When the last refresh read every page of the saved albums; absent in files written
    // before the library kept it.
    std::optional<Instant> fullWalkAt;

    QJsonObject toJson() const;
    // The file: the bytes of toJson() as a compact document, encoded an element at a time so
    // that no document of the whole library is ever held (at 20,000 albums it took several
    // times the file's size).
    QByteArray encoded() const;
    // An instant as the file holds it: milliseconds since 1970.
    static qint64 writtenTime(Instant at);
    // Throws DecodeError unless all three lists are present. An album, a playlist or a record
    // that cannot be read is left out and the rest kept, as the catalogue's pages are read; a
    // time of the last full walk that cannot be read is left out too.
    static LibrarySnapshot fromJson(const QJsonValue &value);
    // The library's file parsed and read: what fromJson(parseJson(bytes)) gives, or the same
    // DecodeError. The frame the library writes is cut into pieces of about `pieceBytes`, which
    // simdjson parses and SnapshotPieceReader reads on more than one thread when the machine
    // has more than one core; a file of any other form, or with a piece simdjson does not
    // take, is parsed whole by Qt and read by fromJson. Small enough that the threads share
    // the work evenly, large enough that a piece costs far more than handing it over.
    static constexpr qsizetype pieceBytes = 256 * 1024;
    static LibrarySnapshot read(const QByteArray &bytes, qsizetype pieceBytes = LibrarySnapshot::pieceBytes);
};

} // namespace velloran
