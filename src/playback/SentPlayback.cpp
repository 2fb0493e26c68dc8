// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/SentPlayback.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace velloran::sent {
namespace {

// A plain disc's id: a track's, which no album's or playlist's id can be.
constexpr QLatin1String plainDiscPrefix("track:");

} // namespace

// The URI needs at least three colon-separated parts beginning with "spotify".
// "spotify:user:bob:playlist:x" gives the kind "playlist", while "spotify:user:bob" has only three
// parts, so its kind is "user" and it is not chosen.
bool isChosenContext(const QString &uri)
{
    const QStringList parts = uri.split(u':');
    if (parts.size() < 3 || parts.front() != "spotify"_L1)
        return false;
    static const QStringList chosen{u"album"_s, u"playlist"_s, u"artist"_s, u"show"_s, u"collection"_s};
    // "spotify:user:<name>:playlist:<id>" and "spotify:user:<name>:collection" name the kind later.
    const QString kind = parts.at(1) == "user"_L1 && parts.size() >= 4 ? parts.at(3) : parts.at(1);
    return chosen.contains(kind);
}

// Sides and tracks are searched in order and the first match wins; a track matches by the playing
// URI or the one it was linked from. The side returned is side.index, not the side's position in
// the list.
std::optional<Place> placeOf(const Record &record, const EngineState &state)
{
    for (const Side &side : record.sides) {
        for (qsizetype i = 0; i < side.tracks.size(); ++i) {
            const QString &uri = side.tracks[i].uri;
            if ((state.trackURI && uri == *state.trackURI) || (state.linkedFromURI && uri == *state.linkedFromURI))
                return Place{side.index, i};
        }
    }
    return std::nullopt;
}

// Holds only for records made by plainDisc, whose id starts with "track:".
bool isPlainDisc(const Record &record)
{
    return record.id.startsWith(plainDiscPrefix);
}

// A blank title falls back to the URI's last part: "spotify:track:abc" gives the title "abc" and
// the id "track:abc". Without a track URI the uri is empty and the id is just "track:". The
// duration is clamped to 0 through maxTrackDurationMs.
Record plainDisc(const EngineState &state)
{
    const QString uri = state.trackURI.value_or(QString());
    const QString title = state.trackTitle.trimmed().isEmpty() ? uri.section(u':', -1) : state.trackTitle.trimmed();
    const QString artist = state.trackArtist.trimmed();
    const Track track{uri, title, artist, std::clamp<qint64>(state.durationMs, 0, maxTrackDurationMs)};
    return Record::make(plainDiscPrefix + uri.section(u':', -1), uri, Record::Kind::album, title, artist, std::nullopt,
                        std::nullopt, {track});
}

} // namespace velloran::sent
