// SPDX-License-Identifier: GPL-3.0-or-later
#include "spotify/CatalogueTypes.h"

#include <gtest/gtest.h>

#include <limits>

using namespace velloran;
using namespace Qt::StringLiterals;

namespace {

// Checks that a PackedTrackPage reproduces the SpotifyPage of tracks it was built from: the same
// items, the same next link and the same JSON. It also checks that equality follows that page
// field by field. The first test packs six tracks that cover absent fields, empty texts, a lone
// surrogate and both ends of qint64, once without a next link and once with one, and also parses
// the packed form back from JSON. The second test builds eighteen pages, each differing from one
// base page in a single respect, and requires each to compare unequal to the packed base while
// still unpacking to itself. duo is shared by three tracks so that the first test can check that
// their artist lists share storage once packed.
const QList<SpotifyArtist> duo{{u"Mara Quist"_s}, {u"Zoë Ulrich"_s}};

SpotifyTrack usualTrack()
{
    // Every field is present here, in the order uri, name, durationMs, artists, isPlayable,
    // isLocal, type, which the later tests rely on when they change one field at a time.
    return {u"spotify:track:4uLU6hMCjMI75M1A2tKUQC"_s, u"Blue"_s, 180000, duo, true, false, u"track"_s};
}

} // namespace

// Every field absent, present and at its edges, texts of every width: a page gives back
// exactly what was packed and writes what the page of values writes.
TEST(PackedTrackPage, GivesBackExactlyWhatWasPacked)
{
    // Indexes 1, 3 and 5 all name duo, which the sharing check below depends on. Index 0 is a
    // default track, and index 4 holds an unpaired UTF-16 high surrogate and an artist with an
    // empty name.
    const QList<SpotifyTrack> tracks{
        {},
        usualTrack(),
        {u"spotify:track:"_s, u""_s, 0, QList<SpotifyArtist>{}, false, true, u"episode"_s},
        {u"spotify:local:::Demo:200"_s, u"Ærø ÿ — 東京 🎵"_s, -1, duo, std::nullopt, std::nullopt, u"Track"_s},
        {u"spotify:episode:x"_s, QString(QChar(0xd800)), std::numeric_limits<qint64>::min(),
         QList<SpotifyArtist>{{u"Åsa Lindqvist"_s}, {u""_s}}, std::nullopt, false, std::nullopt},
        {u"Spotify:Track:upper"_s, std::nullopt, std::numeric_limits<qint64>::max(), duo, true, true, u"track"_s},
    };
    // The whole check runs twice: once with no next link and once with one, so both forms of the
    // page's last field are covered.
    for (const std::optional<QString> &next :
         {std::optional<QString>(), std::optional(u"https://api.example/v1/albums/x/tracks?offset=50"_s)}) {
        const SpotifyPage<SpotifyTrack> page{tracks, next};
        const PackedTrackPage packed(page);
        EXPECT_EQ(packed.page(), page);
        EXPECT_EQ(packed.next(), next);
        EXPECT_EQ(packed.toJson(), page.toJson());
        // Parsing the page's JSON must give a value equal to packing the page directly, so the
        // JSON path and the packing path agree.
        EXPECT_EQ(PackedTrackPage::fromJson(page.toJson()), packed);
    }
    EXPECT_EQ(PackedTrackPage().page(), SpotifyPage<SpotifyTrack>{});

    // The tracks that name the same artists are given one list between them.
    const QList<SpotifyTrack> read = PackedTrackPage({tracks, {}}).items();
    // Comparing constData pointers, not contents, shows that the three tracks point at one stored
    // list. artists is optional, so -> reaches the list inside it.
    EXPECT_EQ(read[1].artists->constData(), read[3].artists->constData());
    EXPECT_EQ(read[1].artists->constData(), read[5].artists->constData());
}

// Two pages are equal exactly when their tracks and links are: a change of any one field,
// an absent field against an empty or zero one, tells them apart.
TEST(PackedTrackPage, IsEqualExactlyWhenItsTracksAre)
{
    const SpotifyPage<SpotifyTrack> page{{usualTrack(), usualTrack()}, std::nullopt};
    // Only the last item is changed, so every page built here still shares its first track with
    // the base page.
    const auto changed = [&](auto change) {
        SpotifyPage<SpotifyTrack> other = page;
        change(other.items.back());
        return other;
    };
    // The first entry differs from the usual URI only in the case of its last character, and the
    // type entry only by a capital letter, so comparison must be case-sensitive.
    const QList<SpotifyPage<SpotifyTrack>> others{
        changed([](SpotifyTrack &t) { t.uri = u"spotify:track:4uLU6hMCjMI75M1A2tKUQc"_s; }),
        changed([](SpotifyTrack &t) { t.uri = u"spotify:episode:4uLU6hMCjMI75M1A2tKUQC"_s; }),
        changed([](SpotifyTrack &t) { t.uri.reset(); }),
        changed([](SpotifyTrack &t) { t.name = u""_s; }),
        changed([](SpotifyTrack &t) { t.name.reset(); }),
        changed([](SpotifyTrack &t) { t.durationMs = 0; }),
        changed([](SpotifyTrack &t) { t.durationMs.reset(); }),
        changed([](SpotifyTrack &t) { t.artists = QList<SpotifyArtist>{}; }),
        changed([](SpotifyTrack &t) { t.artists.reset(); }),
        changed([](SpotifyTrack &t) { t.artists = QList<SpotifyArtist>{duo.back(), duo.front()}; }),
        changed([](SpotifyTrack &t) { t.isPlayable = false; }),
        changed([](SpotifyTrack &t) { t.isPlayable.reset(); }),
        changed([](SpotifyTrack &t) { t.isLocal = true; }),
        changed([](SpotifyTrack &t) { t.isLocal.reset(); }),
        changed([](SpotifyTrack &t) { t.type = u"Track"_s; }),
        changed([](SpotifyTrack &t) { t.type.reset(); }),
        SpotifyPage<SpotifyTrack>{page.items, u""_s},
        SpotifyPage<SpotifyTrack>{{usualTrack()}, std::nullopt},
    };
    const PackedTrackPage packed(page);
    // A separately built copy packs equal, so equality is decided by content and not by identity.
    EXPECT_EQ(PackedTrackPage(SpotifyPage<SpotifyTrack>(page)), packed);
    for (qsizetype i = 0; i < others.size(); ++i) {
        // The streamed index names which of the eighteen changes a failure belongs to.
        EXPECT_NE(PackedTrackPage(others[i]), packed) << "change " << i;
        EXPECT_EQ(PackedTrackPage(others[i]).page(), others[i]) << "change " << i;
    }
    // An empty pack and a pack of an empty page count as the same value.
    EXPECT_EQ(PackedTrackPage(), PackedTrackPage(SpotifyPage<SpotifyTrack>{}));
}
