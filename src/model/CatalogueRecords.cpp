// SPDX-License-Identifier: GPL-3.0-or-later
// Turning the catalogue's albums and playlists into records.

#include "model/Record.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace velloran {

namespace {

// A missing artist list and an empty one both give an empty string; names keep the catalogue's
// order, as in "A, B".
QString joinedNames(const std::optional<QList<SpotifyArtist>> &artists)
{
    QStringList names;
    if (artists)
        for (const SpotifyArtist &artist : *artists)
            names.append(artist.name);
    return names.join(u", "_s);
}

// A track is kept only with a track URI and a duration from 1 ms up to maxTrackDurationMs, not
// local and playable; a missing local flag counts as not local, a missing playable flag as
// playable.
bool isAccepted(const SpotifyTrack &track)
{
    return track.uri && track.uri->startsWith("spotify:track:"_L1) && track.durationMs
        && *track.durationMs >= 1 && *track.durationMs <= maxTrackDurationMs && !track.isLocal.value_or(false)
        && track.isPlayable.value_or(true);
}

// Keeps the catalogue's order; a missing name becomes an empty title.
QList<Track> acceptedTracks(const QList<SpotifyTrack> &catalogue)
{
    QList<Track> tracks;
    for (const SpotifyTrack &t : catalogue) {
        if (isAccepted(t))
            tracks.append({*t.uri, t.name.value_or(QString()), joinedNames(t.artists), *t.durationMs});
    }
    return tracks;
}

} // namespace

// The widest image wins, a missing width counting as 0; the earlier image stays on a tie, so when
// no image has a width the first one is chosen.
std::optional<QUrl> artworkChoice(const std::optional<QList<SpotifyImage>> &images)
{
    if (!images || images->isEmpty())
        return std::nullopt;
    const SpotifyImage *widest = &images->front();
    for (const SpotifyImage &image : *images)
        if (image.width.value_or(0) > widest->width.value_or(0))
            widest = &image;
    return stableUrl(widest->url);
}


Record Record::fromAlbum(const SpotifyAlbum &album, const QList<SpotifyTrack> &tracks)
{
    std::optional<QString> year;
    // The year is the first four characters of the release date, "1997" from "1997-06-16"; a
    // shorter date gives all it has.
    if (album.releaseDate)
        year = album.releaseDate->left(4);
    QStringList artists;
    for (const SpotifyArtist &artist : album.artists)
        artists.append(artist.name);
    return make(album.id, album.uri, Kind::album, album.name, artists.join(u", "_s), artworkChoice(album.images), year,
                acceptedTracks(tracks));
}

Record Record::fromPlaylist(const SpotifyPlaylist &playlist, const QList<SpotifyTrack> &tracks)
{
    QString artist;
    // The owner's display name, else the owner's id; with no owner at all the artist stays empty.
    if (playlist.owner)
        artist = playlist.owner->displayName.value_or(playlist.owner->id);
    return make(playlist.id, playlist.uri, Kind::playlist, playlist.name, artist, artworkChoice(playlist.images),
                std::nullopt, acceptedTracks(tracks));
}

} // namespace velloran
