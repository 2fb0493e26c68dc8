// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/LibrarySnapshot.h"

#include "core/Json.h"
#include "model/SnapshotPieceReader.h"
#include "model/SnapshotPieces.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <atomic>
#include <future>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace velloran {

namespace {

template<typename T>
QJsonArray jsonArray(const QList<T> &list)
{
    QJsonArray array;
    for (const T &element : list)
        array.append(element.toJson());
    return array;
}

// The pieces read by this thread and helpers, each piece by whichever thread is free; nothing
// when one of them does not parse.
std::optional<std::vector<LibrarySnapshot>> readPieces(const QList<SnapshotPiece> &pieces)
{
    std::vector<LibrarySnapshot> read(pieces.size());
    std::atomic<qsizetype> next = 0;
    std::atomic<bool> failed = false;
    const auto work = [&] {
        SnapshotPieceReader reader;
        for (qsizetype i = next++; i < pieces.size() && !failed; i = next++) {
            std::optional<LibrarySnapshot> piece = reader.read(pieces.at(i));
            if (!piece)
                failed = true;
            else
                read[i] = std::move(*piece);
        }
    };
    const qsizetype helpers = std::min<qsizetype>({qsizetype(std::thread::hardware_concurrency()) - 1, 3,
                                                  pieces.size() - 1});
    std::vector<std::future<void>> helping;
    for (qsizetype i = 0; i < helpers; ++i)
        helping.push_back(std::async(std::launch::async, work));
    work();
    for (std::future<void> &helper : helping)
        helper.get();
    if (failed)
        return std::nullopt;
    return read;
}

// The time of the last full walk as written: milliseconds since 1970, within the span an
// Instant holds.
std::optional<Instant> walkTime(qint64 ms)
{
    constexpr qint64 limit = 9'000'000'000'000;
    if (ms <= -limit || ms >= limit)
        return std::nullopt;
    return Instant{std::chrono::milliseconds{ms}};
}

// `"key":[...]` with each element encoded on its own.
template<typename T>
void appendList(QByteArray &out, QByteArrayView key, const QList<T> &list)
{
    out += '"';
    out += key;
    out += "\":[";
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (i > 0)
            out += ',';
        out += QJsonDocument(list.at(i).toJson()).toJson(QJsonDocument::Compact);
    }
    out += ']';
}

} // namespace

QByteArray LibrarySnapshot::encoded() const
{
    // The keys in the order a QJsonObject keeps them, so that the bytes are those of the
    // whole document's encoding.
    QByteArray out;
    out += '{';
    if (fullWalkAt) {
        out += "\"fullWalkAt\":";
        out += QByteArray::number(writtenTime(*fullWalkAt));
        out += ',';
    }
    appendList(out, "playlists", playlists);
    out += ',';
    appendList(out, "records", records);
    out += ',';
    appendList(out, "saved", saved);
    out += '}';
    return out;
}

qint64 LibrarySnapshot::writtenTime(Instant at)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count();
}

QJsonObject LibrarySnapshot::toJson() const
{
    QJsonObject object{{"saved"_L1, jsonArray(saved)}, {"playlists"_L1, jsonArray(playlists)},
                       {"records"_L1, jsonArray(records)}};
    if (fullWalkAt)
        object.insert("fullWalkAt"_L1, writtenTime(*fullWalkAt));
    return object;
}

LibrarySnapshot LibrarySnapshot::fromJson(const QJsonValue &value)
{
    const JsonReader r(value, QString());
    LibrarySnapshot snapshot{r.readableList<SpotifySavedAlbum>("saved"_L1, &SpotifySavedAlbum::fromJson),
                             r.readableList<SpotifyPlaylist>("playlists"_L1, &SpotifyPlaylist::fromJson),
                             r.readableList<Record>("records"_L1, &Record::fromJson), std::nullopt};
    try {
        if (const std::optional<qint64> at = r.optionalInteger("fullWalkAt"_L1))
            snapshot.fullWalkAt = walkTime(*at);
    } catch (const DecodeError &) {
        // Only costs a full walk at the next refresh.
    }
    return snapshot;
}

LibrarySnapshot LibrarySnapshot::read(const QByteArray &bytes, qsizetype pieceBytes)
{
    const std::optional<SnapshotCut> cut = cutSnapshot(bytes, pieceBytes);
    std::optional<std::vector<LibrarySnapshot>> read;
    if (cut)
        read = readPieces(cut->pieces);
    // A file of another form, or one a piece of which does not parse, is parsed whole, so
    // that it fails (or not) exactly as it always has.
    if (!read)
        return fromJson(parseJson(bytes));

    LibrarySnapshot snapshot;
    if (cut->fullWalkAt)
        snapshot.fullWalkAt = walkTime(*cut->fullWalkAt);
    qsizetype saved = 0, playlists = 0, records = 0;
    for (const LibrarySnapshot &piece : *read) {
        saved += piece.saved.size();
        playlists += piece.playlists.size();
        records += piece.records.size();
    }
    snapshot.saved.reserve(saved);
    snapshot.playlists.reserve(playlists);
    snapshot.records.reserve(records);
    for (LibrarySnapshot &piece : *read) {
        snapshot.saved.append(std::move(piece.saved));
        snapshot.playlists.append(std::move(piece.playlists));
        snapshot.records.append(std::move(piece.records));
    }
    return snapshot;
}

} // namespace velloran
