// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/SnapshotPieceReader.h"

#include <simdjson.h>

#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <unordered_map>

using namespace Qt::StringLiterals;

namespace velloran {

namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;

// An element that cannot be read; it is left out of its list, as a DecodeError leaves it out
// of the list Qt's parse reads.
struct Unreadable {};

// The last value of each of `N` keys in an object (Qt keeps a repeated key's last value);
// none for a key that is absent.
template<size_t N>
using Fields = std::array<std::optional<element>, N>;

template<size_t N>
Fields<N> fieldsOf(element value, const std::array<std::string_view, N> &keys)
{
    if (value.type() != element_type::OBJECT)
        throw Unreadable{};
    Fields<N> fields;
    for (const simdjson::dom::key_value_pair field : simdjson::dom::object(value)) {
        for (size_t i = 0; i < N; ++i) {
            if (field.key == keys[i]) {
                fields[i] = field.value;
                break;
            }
        }
    }
    return fields;
}

// Present and not null, as JsonReader::has.
bool given(const std::optional<element> &value)
{
    return value && value->type() != element_type::NULL_VALUE;
}

QString text(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

std::string_view stringView(const std::optional<element> &value)
{
    if (!value || value->type() != element_type::STRING)
        throw Unreadable{};
    return std::string_view(*value);
}

// As JsonReader's exactInteger: what Qt holds as an integer, or an integral double in range.
qint64 integer(const std::optional<element> &value)
{
    if (!value)
        throw Unreadable{};
    switch (value->type()) {
    case element_type::INT64:
        return int64_t(*value);
    case element_type::DOUBLE: {
        // Qt holds every number that is not a 64-bit integer as a double.
        const double d = double(*value);
        if (!std::isfinite(d) || std::trunc(d) != d || d >= 9223372036854775808.0 || d < -9223372036854775808.0)
            throw Unreadable{};
        return static_cast<qint64>(d);
    }
    default:
        // An integer above the signed range is a double to Qt, and too large.
        throw Unreadable{};
    }
}

std::optional<qint64> optionalInteger(const std::optional<element> &value)
{
    return given(value) ? std::optional(integer(value)) : std::nullopt;
}

std::optional<bool> optionalBool(const std::optional<element> &value)
{
    if (!given(value))
        return std::nullopt;
    if (value->type() != element_type::BOOL)
        throw Unreadable{};
    return bool(*value);
}

simdjson::dom::array arrayOf(const std::optional<element> &value)
{
    if (!value || value->type() != element_type::ARRAY)
        throw Unreadable{};
    return simdjson::dom::array(*value);
}

// The decoding of one piece: the catalogue's records and the program's own, field by field as
// their fromJson reads them.
class Decoder {
public:
    QString string(const std::optional<element> &value) { return text(stringView(value)); }
    std::optional<QString> optionalString(const std::optional<element> &value)
    {
        return given(value) ? std::optional(string(value)) : std::nullopt;
    }
    // A name the collection repeats, shared with every earlier use of it.
    QString name(const std::optional<element> &value) { return shared(stringView(value)); }
    std::optional<QString> optionalName(const std::optional<element> &value)
    {
        return given(value) ? std::optional(name(value)) : std::nullopt;
    }

    // The elements that can be read, the others left out.
    template<typename T, typename Read>
    QList<T> readable(simdjson::dom::array elements, Read read)
    {
        QList<T> list;
        list.reserve(qsizetype(elements.size()));
        for (const element value : elements) {
            try {
                list.append((this->*read)(value));
            } catch (const Unreadable &) {
            }
        }
        return list;
    }
    template<typename T, typename Read>
    std::optional<QList<T>> optionalReadable(const std::optional<element> &value, Read read)
    {
        if (!given(value))
            return std::nullopt;
        return readable<T>(arrayOf(value), read);
    }

    SpotifyArtist artist(element value)
    {
        const auto f = fieldsOf<1>(value, {"name"});
        return {name(f[0])};
    }

    SpotifyImage image(element value)
    {
        const auto f = fieldsOf<2>(value, {"url", "width"});
        return {string(f[0]), optionalInteger(f[1])};
    }

    SpotifyTrack track(element value)
    {
        const auto f = fieldsOf<7>(value, {"uri", "name", "duration_ms", "artists", "is_playable", "is_local", "type"});
        SpotifyTrack track;
        track.uri = optionalString(f[0]);
        track.name = optionalString(f[1]);
        track.durationMs = optionalInteger(f[2]);
        track.artists = optionalReadable<SpotifyArtist>(f[3], &Decoder::artist);
        track.isPlayable = optionalBool(f[4]);
        track.isLocal = optionalBool(f[5]);
        track.type = optionalName(f[6]);
        return track;
    }

    PackedTrackPage trackPage(element value)
    {
        const auto f = fieldsOf<2>(value, {"items", "next"});
        SpotifyPage<SpotifyTrack> page;
        page.items = readable<SpotifyTrack>(arrayOf(f[0]), &Decoder::track);
        page.next = optionalString(f[1]);
        return PackedTrackPage(page);
    }

    // As the catalogue's idAndUri: each from the other when one is missing.
    std::pair<QString, QString> idAndUri(const std::optional<element> &idValue, const std::optional<element> &uriValue,
                                         QLatin1StringView kind)
    {
        const std::optional<QString> id = optionalString(idValue);
        const std::optional<QString> uri = optionalString(uriValue);
        if (id && !id->isEmpty())
            return {*id, uri ? *uri : u"spotify:"_s + kind + u':' + *id};
        const QString prefix = u"spotify:"_s + kind + u':';
        if (uri && uri->startsWith(prefix) && uri->size() > prefix.size())
            return {uri->mid(prefix.size()), *uri};
        throw Unreadable{};
    }

    SpotifyAlbum album(element value)
    {
        const auto f = fieldsOf<7>(value, {"id", "uri", "name", "artists", "images", "release_date", "tracks"});
        SpotifyAlbum album;
        std::tie(album.id, album.uri) = idAndUri(f[0], f[1], "album"_L1);
        album.name = optionalString(f[2]).value_or(QString());
        album.artists = optionalReadable<SpotifyArtist>(f[3], &Decoder::artist).value_or(QList<SpotifyArtist>());
        album.images = optionalReadable<SpotifyImage>(f[4], &Decoder::image);
        album.releaseDate = optionalString(f[5]);
        // Tracks that cannot be read count as absent.
        if (given(f[6])) {
            try {
                album.tracks = trackPage(*f[6]);
            } catch (const Unreadable &) {
            }
        }
        return album;
    }

    SpotifySavedAlbum savedAlbum(element value)
    {
        const auto f = fieldsOf<2>(value, {"added_at", "album"});
        SpotifySavedAlbum saved;
        saved.addedAt = optionalString(f[0]);
        if (!given(f[1]))
            throw Unreadable{};
        saved.album = album(*f[1]);
        return saved;
    }

    SpotifyOwner owner(element value)
    {
        const auto f = fieldsOf<2>(value, {"id", "display_name"});
        const std::optional<QString> displayName = optionalName(f[1]);
        if (given(f[0]) || !displayName)
            return {name(f[0]), displayName};
        return {*displayName, displayName};
    }

    SpotifyPlaylist playlist(element value)
    {
        const auto f = fieldsOf<6>(value, {"id", "uri", "name", "images", "owner", "snapshot_id"});
        SpotifyPlaylist playlist;
        std::tie(playlist.id, playlist.uri) = idAndUri(f[0], f[1], "playlist"_L1);
        playlist.name = optionalString(f[2]).value_or(QString());
        playlist.images = optionalReadable<SpotifyImage>(f[3], &Decoder::image);
        // An owner that cannot be read counts as absent.
        if (given(f[4])) {
            try {
                playlist.owner = owner(*f[4]);
            } catch (const Unreadable &) {
            }
        }
        playlist.snapshotId = optionalString(f[5]);
        return playlist;
    }

    Track recordTrack(element value)
    {
        const auto f = fieldsOf<4>(value, {"uri", "title", "artist", "durationMs"});
        Track track{string(f[0]), string(f[1]), name(f[2]), integer(f[3])};
        if (track.durationMs < 0 || track.durationMs > maxTrackDurationMs)
            throw Unreadable{};
        return track;
    }

    // The record's kind: an object of exactly one key, "album" or "playlist", holding an object.
    Record::Kind kind(const std::optional<element> &value)
    {
        if (!value || value->type() != element_type::OBJECT)
            throw Unreadable{};
        std::optional<std::string_view> key;
        std::optional<element> inner;
        for (const simdjson::dom::key_value_pair field : simdjson::dom::object(*value)) {
            if (key && *key != field.key)
                throw Unreadable{};
            key = field.key;
            inner = field.value;
        }
        if (!key || (*key != "album" && *key != "playlist") || inner->type() != element_type::OBJECT)
            throw Unreadable{};
        return *key == "album" ? Record::Kind::album : Record::Kind::playlist;
    }

    Record record(element value)
    {
        const auto f = fieldsOf<8>(value, {"id", "uri", "kind", "title", "artist", "artworkURL", "year", "tracks"});
        QString id = string(f[0]);
        QString uri = string(f[1]);
        const Record::Kind kindRead = kind(f[2]);
        QString title = string(f[3]);
        QString artist = name(f[4]);
        std::optional<QUrl> artworkURL;
        if (const std::optional<QString> url = optionalString(f[5])) {
            artworkURL = stableUrl(*url);
            if (!artworkURL)
                throw Unreadable{};
        }
        std::optional<QString> year = optionalString(f[6]);
        // Every track must read, as Record::fromJson reads them.
        const simdjson::dom::array elements = arrayOf(f[7]);
        QList<Track> tracks;
        tracks.reserve(qsizetype(elements.size()));
        for (const element track : elements)
            tracks.append(recordTrack(track));
        return Record::make(std::move(id), std::move(uri), kindRead, std::move(title), std::move(artist),
                            std::move(artworkURL), std::move(year), tracks);
    }

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };

    QString shared(std::string_view utf8)
    {
        if (const auto known = m_names.find(utf8); known != m_names.end())
            return known->second;
        // A collection holds a few thousand names; a piece of odd input is not let grow the
        // table without end.
        if (m_names.size() >= maxNames)
            return text(utf8);
        return m_names.emplace(std::string(utf8), text(utf8)).first->second;
    }

    static constexpr size_t maxNames = 100'000;
    std::unordered_map<std::string, QString, Hash, std::equal_to<>> m_names;
};

} // namespace

struct SnapshotPieceReader::State {
    simdjson::dom::parser parser;
    Decoder decoder;
    std::string framed;
};

SnapshotPieceReader::SnapshotPieceReader() : m_state(std::make_unique<State>()) {}

SnapshotPieceReader::~SnapshotPieceReader() = default;

std::optional<LibrarySnapshot> SnapshotPieceReader::read(const SnapshotPiece &piece)
{
    // The elements framed as a list, with the padding simdjson reads past the end.
    std::string &framed = m_state->framed;
    framed.clear();
    framed.reserve(size_t(piece.elements.size()) + 2 + simdjson::SIMDJSON_PADDING);
    framed.push_back('[');
    framed.append(piece.elements.data(), size_t(piece.elements.size()));
    framed.push_back(']');
    element document;
    if (m_state->parser.parse(framed.data(), framed.size(), false).get(document) != simdjson::SUCCESS
        || document.type() != element_type::ARRAY)
        return std::nullopt;

    Decoder &decoder = m_state->decoder;
    const simdjson::dom::array elements(document);
    LibrarySnapshot read;
    switch (piece.list) {
    case SnapshotPiece::List::saved:
        read.saved = decoder.readable<SpotifySavedAlbum>(elements, &Decoder::savedAlbum);
        break;
    case SnapshotPiece::List::playlists:
        read.playlists = decoder.readable<SpotifyPlaylist>(elements, &Decoder::playlist);
        break;
    case SnapshotPiece::List::records:
        read.records = decoder.readable<Record>(elements, &Decoder::record);
        break;
    }
    return read;
}

} // namespace velloran
