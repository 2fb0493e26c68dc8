// SPDX-License-Identifier: GPL-3.0-or-later
#include "spotify/PackedTrackPage.h"

#include "spotify/CatalogueTypes.h"

#include <algorithm>
#include <cstring>

using namespace Qt::StringLiterals;

namespace velloran {

namespace {

// The page's bytes: the number of tracks, whether a next link follows (1 or 0) and the link,
// then each track: its flags, then those of its fields that are there, in the flags' order.
// Numbers are written seven bits a byte, low bits first, the top bit saying another byte
// follows; a signed one is zigzagged first, so that a small negative takes few bytes.
constexpr quint64 hasUri = 1 << 0;
// The uri is "spotify:track:" followed by the text kept.
constexpr quint64 trackUri = 1 << 1;
constexpr quint64 hasName = 1 << 2;
constexpr quint64 hasDuration = 1 << 3;
constexpr quint64 hasArtists = 1 << 4;
constexpr quint64 hasPlayable = 1 << 5;
constexpr quint64 playable = 1 << 6;
constexpr quint64 hasLocal = 1 << 7;
constexpr quint64 local = 1 << 8;
constexpr quint64 hasType = 1 << 9;
// The type is "track", as nearly always; no text is kept.
constexpr quint64 trackType = 1 << 10;

constexpr QStringView trackUriPrefix = u"spotify:track:";
constexpr QStringView trackTypeName = u"track";

class Writer {
public:
    explicit Writer(qsizetype expected) { m_bytes.reserve(expected); }

    void number(quint64 value)
    {
        while (value >= 0x80) {
            m_bytes.append(char(value | 0x80));
            value >>= 7;
        }
        m_bytes.append(char(value));
    }

    void integer(qint64 value) { number((quint64(value) << 1) ^ quint64(value >> 63)); }

    // A text: its length and whether it is wide, then one byte a character when every one is
    // Latin-1, or else its UTF-16 units as they are.
    void text(QStringView value)
    {
        const bool wide = std::any_of(value.begin(), value.end(), [](QChar c) { return c.unicode() > 0xff; });
        number(quint64(value.size()) << 1 | quint64(wide));
        if (wide) {
            m_bytes.append(reinterpret_cast<const char *>(value.utf16()), value.size() * qsizetype(sizeof(char16_t)));
            return;
        }
        const qsizetype at = m_bytes.size();
        m_bytes.resize(at + value.size());
        char *out = m_bytes.data() + at;
        for (const QChar c : value)
            *out++ = char(c.unicode());
    }

    QByteArray take()
    {
        m_bytes.squeeze();
        return std::move(m_bytes);
    }

private:
    QByteArray m_bytes;
};

class Reader {
public:
    explicit Reader(const QByteArray &bytes) : m_at(bytes.constData()) {}

    quint64 number()
    {
        quint64 value = 0;
        for (int shift = 0;; shift += 7) {
            const auto byte = quint8(*m_at++);
            value |= quint64(byte & 0x7f) << shift;
            if (!(byte & 0x80))
                return value;
        }
    }

    qint64 integer()
    {
        const quint64 zigzag = number();
        return qint64(zigzag >> 1) ^ -qint64(zigzag & 1);
    }

    // The text, after `prefix` when one is given.
    QString text(QStringView prefix = {})
    {
        const quint64 head = number();
        const auto size = qsizetype(head >> 1);
        QString read(prefix.size() + size, Qt::Uninitialized);
        char16_t *out = reinterpret_cast<char16_t *>(read.data());
        out = std::copy(prefix.utf16(), prefix.utf16() + prefix.size(), out);
        if (head & 1) {
            // The units may sit at any byte: copied, not read in place.
            std::memcpy(out, m_at, size_t(size) * sizeof(char16_t));
            m_at += size * qsizetype(sizeof(char16_t));
        } else {
            for (qsizetype i = 0; i < size; ++i)
                out[i] = quint8(m_at[i]);
            m_at += size;
        }
        return read;
    }

private:
    const char *m_at;
};

QByteArray pack(const SpotifyPage<SpotifyTrack> &page)
{
    // About what a track of the usual form takes, so that the bytes seldom move while they grow.
    Writer out(16 + 64 * page.items.size());
    out.number(quint64(page.items.size()));
    out.number(page.next ? 1 : 0);
    if (page.next)
        out.text(*page.next);
    // The artist lists of the page so far: a track that names one of them again keeps its number.
    QList<QList<SpotifyArtist>> lists;
    for (const SpotifyTrack &track : page.items) {
        quint64 flags = 0;
        if (track.uri)
            flags |= hasUri | (track.uri->startsWith(trackUriPrefix) ? trackUri : 0);
        if (track.name)
            flags |= hasName;
        if (track.durationMs)
            flags |= hasDuration;
        if (track.artists)
            flags |= hasArtists;
        if (track.isPlayable)
            flags |= hasPlayable | (*track.isPlayable ? playable : 0);
        if (track.isLocal)
            flags |= hasLocal | (*track.isLocal ? local : 0);
        if (track.type)
            flags |= hasType | (*track.type == trackTypeName ? trackType : 0);
        out.number(flags);
        if (flags & trackUri)
            out.text(QStringView(*track.uri).mid(trackUriPrefix.size()));
        else if (flags & hasUri)
            out.text(*track.uri);
        if (flags & hasName)
            out.text(*track.name);
        if (flags & hasDuration)
            out.integer(*track.durationMs);
        if (flags & hasArtists) {
            // 0 and the list, or the number of the earlier list, counted from 1.
            const qsizetype earlier = lists.indexOf(*track.artists);
            out.number(quint64(earlier + 1));
            if (earlier < 0) {
                lists.append(*track.artists);
                out.number(quint64(track.artists->size()));
                for (const SpotifyArtist &artist : *track.artists)
                    out.text(artist.name);
            }
        }
        if ((flags & hasType) && !(flags & trackType))
            out.text(*track.type);
    }
    return out.take();
}

} // namespace

PackedTrackPage::PackedTrackPage() : PackedTrackPage(SpotifyPage<SpotifyTrack>{}) {}

PackedTrackPage::PackedTrackPage(const SpotifyPage<SpotifyTrack> &page) : m_bytes(pack(page)) {}

QList<SpotifyTrack> PackedTrackPage::items() const
{
    // Only a page moved from has no bytes at all.
    if (m_bytes.isEmpty())
        return {};
    Reader in(m_bytes);
    const auto count = qsizetype(in.number());
    if (in.number())
        in.text();
    QList<SpotifyTrack> tracks;
    tracks.reserve(count);
    // Read once, then shared by every track of the page that names the same artists.
    QList<QList<SpotifyArtist>> lists;
    for (qsizetype i = 0; i < count; ++i) {
        SpotifyTrack &track = tracks.emplace_back();
        const quint64 flags = in.number();
        if (flags & trackUri)
            track.uri = in.text(trackUriPrefix);
        else if (flags & hasUri)
            track.uri = in.text();
        if (flags & hasName)
            track.name = in.text();
        if (flags & hasDuration)
            track.durationMs = in.integer();
        if (flags & hasArtists) {
            const auto earlier = qsizetype(in.number());
            if (earlier == 0) {
                QList<SpotifyArtist> artists(qsizetype(in.number()));
                for (SpotifyArtist &artist : artists)
                    artist.name = in.text();
                lists.append(std::move(artists));
                track.artists = lists.back();
            } else {
                track.artists = lists.at(earlier - 1);
            }
        }
        if (flags & hasPlayable)
            track.isPlayable = bool(flags & playable);
        if (flags & hasLocal)
            track.isLocal = bool(flags & local);
        if (flags & trackType)
            track.type = u"track"_s;
        else if (flags & hasType)
            track.type = in.text();
    }
    return tracks;
}

std::optional<QString> PackedTrackPage::next() const
{
    if (m_bytes.isEmpty())
        return std::nullopt;
    Reader in(m_bytes);
    in.number();
    if (!in.number())
        return std::nullopt;
    return in.text();
}

SpotifyPage<SpotifyTrack> PackedTrackPage::page() const
{
    return {items(), next()};
}

PackedTrackPage PackedTrackPage::fromJson(const QJsonValue &value, const QString &path)
{
    return PackedTrackPage(SpotifyPage<SpotifyTrack>::fromJson(value, path));
}

QJsonObject PackedTrackPage::toJson() const
{
    return page().toJson();
}

} // namespace velloran
