// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own stored forms, read back from files anyone could have edited: a record,
// the library's snapshot and the play history. What reads must write back the same.

#include "FuzzCheck.h"

#include "core/Json.h"
#include "model/LibrarySnapshot.h"
#include "model/PlayHistoryEntry.h"
#include "model/Record.h"

#include <QJsonArray>

using namespace velloran;
using velloran::fuzz::require;

namespace {

template<typename T>
void roundTrip(const QJsonValue &value)
{
    try {
        const T decoded = T::fromJson(value);
        require(T::fromJson(decoded.toJson()) == decoded, "a stored value reads back the same");
    } catch (const DecodeError &) {
    }
}

// The library's file read in pieces (by simdjson, or by Qt where simdjson refuses a piece)
// reads as Qt's parse reads it whole, and fails where that fails.
void readsAsWhole(const QByteArray &bytes)
{
    std::optional<LibrarySnapshot> whole;
    try {
        whole = LibrarySnapshot::fromJson(parseJson(bytes));
    } catch (const DecodeError &) {
    }
    try {
        // Pieces of a few elements, so that small inputs are cut too.
        const LibrarySnapshot read = LibrarySnapshot::read(bytes, 16);
        require(whole && read.saved == whole->saved && read.playlists == whole->playlists
                    && read.records == whole->records && read.fullWalkAt == whole->fullWalkAt,
                "a snapshot read in pieces reads as it does whole");
    } catch (const DecodeError &) {
        require(!whole, "a snapshot read in pieces fails only where it fails whole");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    readsAsWhole(fuzz::bytesOf(data, size));
    QJsonValue value;
    try {
        value = parseJson(fuzz::bytesOf(data, size));
    } catch (const DecodeError &) {
        return 0;
    }
    roundTrip<Record>(value);
    roundTrip<LibraryItem>(value);
    roundTrip<PlayHistoryEntry>(value);

    try {
        const LibrarySnapshot snapshot = LibrarySnapshot::fromJson(value);
        const LibrarySnapshot again = LibrarySnapshot::fromJson(snapshot.toJson());
        require(again.saved == snapshot.saved && again.playlists == snapshot.playlists && again.records == snapshot.records,
                "a snapshot reads back the same");
    } catch (const DecodeError &) {
    }
    try {
        const QList<PlayHistoryEntry> history = PlayHistoryEntry::listFromJson(value);
        QJsonArray written;
        for (const PlayHistoryEntry &entry : history)
            written.append(entry.toJson());
        require(PlayHistoryEntry::listFromJson(written) == history, "a history reads back the same");
    } catch (const DecodeError &) {
    }
    return 0;
}
