// SPDX-License-Identifier: GPL-3.0-or-later
#include "spotify/CatalogueTypes.h"

#include <tuple>

using namespace Qt::StringLiterals;

namespace velloran {

namespace {

// These overloads write a key only when it has a value, so an absent field stays absent rather
// than becoming null. Decoding accepts either.
void putOptional(QJsonObject &object, QLatin1StringView key, const std::optional<QString> &value)
{
    if (value)
        object.insert(key, *value);
}

void putOptional(QJsonObject &object, QLatin1StringView key, const std::optional<qint64> &value)
{
    if (value)
        object.insert(key, *value);
}

void putOptional(QJsonObject &object, QLatin1StringView key, const std::optional<bool> &value)
{
    if (value)
        object.insert(key, *value);
}

// Each element is encoded through its own toJson.
template<typename T>
QJsonArray toArray(const QList<T> &list)
{
    QJsonArray array;
    for (const T &element : list)
        array.append(element.toJson());
    return array;
}

// An absent list writes nothing, while an empty one writes [], so the two stay apart.
template<typename T>
void putOptional(QJsonObject &object, QLatin1StringView key, const std::optional<QList<T>> &list)
{
    if (list)
        object.insert(key, toArray(*list));
}

// A missing key gives nullopt. A present one is decoded by nested, which throws when it cannot be
// read.
template<typename T>
std::optional<T> optionalRecord(const JsonReader &reader, QLatin1StringView key)
{
    if (!reader.has(key))
        return std::nullopt;
    return reader.nested(key, &T::fromJson);
}

// An optional record that cannot be read counts as absent.
template<typename T>
std::optional<T> readableRecord(const JsonReader &reader, QLatin1StringView key)
{
    // Only DecodeError is swallowed; any other exception still propagates.
    try {
        return optionalRecord<T>(reader, key);
    } catch (const DecodeError &) {
        return std::nullopt;
    }
}

// The id and uri of an album or a playlist ("spotify:<kind>:<id>"), each from the other
// when one is missing; neither fails at the id.
std::pair<QString, QString> idAndUri(const JsonReader &reader, QLatin1StringView kind)
{
    const std::optional<QString> id = reader.optionalString("id"_L1);
    const std::optional<QString> uri = reader.optionalString("uri"_L1);
    // A non-empty id wins, and a uri that is given is kept as it stands. Otherwise the uri is
    // built, for example id "abc" of kind album gives "spotify:album:abc".
    if (id && !id->isEmpty())
        return {*id, uri ? *uri : u"spotify:"_s + kind + u':' + *id};
    const QString prefix = u"spotify:"_s + kind + u':';
    // With no usable id, "spotify:playlist:xyz" yields the id "xyz". A bare prefix, or a uri of
    // another kind, falls through to the failure.
    if (uri && uri->startsWith(prefix) && uri->size() > prefix.size())
        return {uri->mid(prefix.size()), *uri};
    // fail() throws, so nothing follows it; the path points at the id.
    JsonReader::fail(reader.childPath("id"_L1), u"the field is missing"_s);
}

} // namespace

SpotifyArtist SpotifyArtist::fromJson(const QJsonValue &value, const QString &path)
{
    const JsonReader r(value, path);
    // The name is required, so an artist without one throws, and the lists that read artists leave
    // it out.
    return {r.string("name"_L1)};
}

QJsonObject SpotifyArtist::toJson() const
{
    return {{"name"_L1, name}};
}

SpotifyImage SpotifyImage::fromJson(const QJsonValue &value, const QString &path)
{
    const JsonReader r(value, path);
    // A missing url fails the image; width may be absent.
    return {r.string("url"_L1), r.optionalInteger("width"_L1)};
}

QJsonObject SpotifyImage::toJson() const
{
    QJsonObject object{{"url"_L1, url}};
    // The width is written only when it is known.
    putOptional(object, "width"_L1, width);
    return object;
}

SpotifyTrack SpotifyTrack::fromJson(const QJsonValue &value, const QString &path)
{
    const JsonReader r(value, path);
    // Every field is read as optional, so a missing field never fails a track.
    SpotifyTrack track;
    track.uri = r.optionalString("uri"_L1);
    track.name = r.optionalString("name"_L1);
    track.durationMs = r.optionalInteger("duration_ms"_L1);
    // Artists that cannot be read are dropped, and the rest are kept.
    track.artists = r.optionalReadableList<SpotifyArtist>("artists"_L1, &SpotifyArtist::fromJson);
    track.isPlayable = r.optionalBool("is_playable"_L1);
    track.isLocal = r.optionalBool("is_local"_L1);
    track.type = r.optionalString("type"_L1);
    return track;
}

QJsonObject SpotifyTrack::toJson() const
{
    QJsonObject object;
    putOptional(object, "uri"_L1, uri);
    putOptional(object, "name"_L1, name);
    putOptional(object, "duration_ms"_L1, durationMs);
    putOptional(object, "artists"_L1, artists);
    putOptional(object, "is_playable"_L1, isPlayable);
    putOptional(object, "is_local"_L1, isLocal);
    putOptional(object, "type"_L1, type);
    return object;
}

SpotifyAlbum SpotifyAlbum::fromJson(const QJsonValue &value, const QString &path)
{
    const JsonReader r(value, path);
    SpotifyAlbum album;
    std::tie(album.id, album.uri) = idAndUri(r, "album"_L1);
    // A missing name becomes empty and missing artists an empty list, while images stays optional
    // so absent and empty remain distinct.
    album.name = r.optionalString("name"_L1).value_or(QString());
    album.artists = r.optionalReadableList<SpotifyArtist>("artists"_L1, &SpotifyArtist::fromJson).value_or(QList<SpotifyArtist>());
    album.images = r.optionalReadableList<SpotifyImage>("images"_L1, &SpotifyImage::fromJson);
    album.releaseDate = r.optionalString("release_date"_L1);
    // An unreadable tracks page counts as absent rather than failing the album.
    album.tracks = readableRecord<PackedTrackPage>(r, "tracks"_L1);
    return album;
}

QJsonObject SpotifyAlbum::toJson() const
{
    // id, uri, name and artists are always written, even when empty, which is the complete form.
    QJsonObject object{{"id"_L1, id}, {"uri"_L1, uri}, {"name"_L1, name}, {"artists"_L1, toArray(artists)}};
    putOptional(object, "images"_L1, images);
    putOptional(object, "release_date"_L1, releaseDate);
    // The packed first page is written back through its own encoder.
    if (tracks)
        object.insert("tracks"_L1, tracks->toJson());
    return object;
}

SpotifySavedAlbum SpotifySavedAlbum::fromJson(const QJsonValue &value, const QString &path)
{
    const JsonReader r(value, path);
    SpotifySavedAlbum saved;
    saved.addedAt = r.optionalString("added_at"_L1);
    // The album is required. The explicit check gives a "missing" message instead of letting
    // nested decode nothing.
    if (!r.has("album"_L1))
        JsonReader::fail(r.childPath("album"_L1), u"the field is missing"_s);
    saved.album = r.nested("album"_L1, &SpotifyAlbum::fromJson);
    return saved;
}

QJsonObject SpotifySavedAlbum::toJson() const
{
    QJsonObject object{{"album"_L1, album.toJson()}};
    putOptional(object, "added_at"_L1, addedAt);
    return object;
}

SpotifyOwner SpotifyOwner::fromJson(const QJsonValue &value, const QString &path)
{
    const JsonReader r(value, path);
    const std::optional<QString> displayName = r.optionalString("display_name"_L1);
    // With an id, or without a display name, the id is read as required, and the owner fails when
    // both are missing. Otherwise the display name stands in for the id.
    if (const std::optional<QString> id = r.optionalString("id"_L1); id || !displayName)
        return {r.string("id"_L1), displayName};
    return {*displayName, displayName};
}

QJsonObject SpotifyOwner::toJson() const
{
    QJsonObject object{{"id"_L1, id}};
    putOptional(object, "display_name"_L1, displayName);
    return object;
}

SpotifyPlaylist SpotifyPlaylist::fromJson(const QJsonValue &value, const QString &path)
{
    const JsonReader r(value, path);
    SpotifyPlaylist playlist;
    std::tie(playlist.id, playlist.uri) = idAndUri(r, "playlist"_L1);
    playlist.name = r.optionalString("name"_L1).value_or(QString());
    playlist.images = r.optionalReadableList<SpotifyImage>("images"_L1, &SpotifyImage::fromJson);
    // An unreadable owner counts as absent rather than failing the playlist.
    playlist.owner = readableRecord<SpotifyOwner>(r, "owner"_L1);
    playlist.snapshotId = r.optionalString("snapshot_id"_L1);
    return playlist;
}

QJsonObject SpotifyPlaylist::toJson() const
{
    QJsonObject object{{"id"_L1, id}, {"uri"_L1, uri}, {"name"_L1, name}};
    putOptional(object, "images"_L1, images);
    if (owner)
        object.insert("owner"_L1, owner->toJson());
    putOptional(object, "snapshot_id"_L1, snapshotId);
    return object;
}

SpotifyPlaylistItem SpotifyPlaylistItem::fromJson(const QJsonValue &value, const QString &path)
{
    // The service lists an item it can no longer show as null; it holds no track.
    if (value.isNull())
        return {};
    const JsonReader r(value, path);
    // Both keys are read, and either may be missing; one that cannot be read counts as absent.
    return {readableRecord<SpotifyTrack>(r, "item"_L1), readableRecord<SpotifyTrack>(r, "track"_L1)};
}

QJsonObject SpotifyPlaylistItem::toJson() const
{
    QJsonObject object;
    // Only the fields that are present are written back.
    if (item)
        object.insert("item"_L1, item->toJson());
    if (track)
        object.insert("track"_L1, track->toJson());
    return object;
}

} // namespace velloran
