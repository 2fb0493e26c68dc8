// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/SentPlayback.h"

#include <gtest/gtest.h>

using namespace velloran;
using namespace Qt::StringLiterals;

// Only a context another app chose counts as sent: the program's own lists of tracks have
// none, and the service's own continuations are not a choice.
TEST(SentPlayback, AContextCountsAsChosenByItsKind)
{
    const struct {
        QString uri;
        bool chosen;
    } cases[] = {
        {u"spotify:album:4aawyAB9vmqN3uQ7FjRGTy"_s, true},
        {u"spotify:playlist:37i9dQZF1DXcBWIGoYBM5M"_s, true},
        {u"spotify:user:ada:playlist:5x2"_s, true},
        {u"spotify:user:ada:collection"_s, true},
        {u"spotify:artist:0OdUWJ0sBjDrqHygGUXeCF"_s, true},
        {u"spotify:show:5CfCWKI5pZ28U0uOzXkDHe"_s, true},
        {u"spotify:station:track:6rqhFgbbKwnb9MLmUQDhG6"_s, false},
        {u"spotify:internal:recs"_s, false},
        {u"spotify:track:6rqhFgbbKwnb9MLmUQDhG6"_s, false},
        {u"spotify:album"_s, false},
        {u"album:4aawyAB9vmqN3uQ7FjRGTy"_s, false},
        {QString(), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(sent::isChosenContext(c.uri), c.chosen) << c.uri.toStdString();
}

// A plain disc holds the track alone under its names; a track without a title is named by
// its id, and a length no track has is bounded.
TEST(SentPlayback, APlainDiscIsNamedAfterItsTrack)
{
    EngineState state;
    state.trackURI = u"spotify:track:abc123"_s;
    state.trackTitle = u"  Low Tide "_s;
    state.trackArtist = u"Ada Quist"_s;
    state.durationMs = 215'000;
    const Record disc = sent::plainDisc(state);
    EXPECT_EQ(disc.title, u"Low Tide"_s);
    EXPECT_EQ(disc.artist, u"Ada Quist"_s);
    EXPECT_FALSE(disc.artworkURL);
    ASSERT_EQ(disc.sides.size(), 1);
    ASSERT_EQ(disc.sides[0].tracks.size(), 1);
    EXPECT_EQ(disc.sides[0].tracks[0].uri, u"spotify:track:abc123"_s);
    EXPECT_EQ(disc.sides[0].durationMs, 215'000);
    EXPECT_EQ(sent::placeOf(disc, state), (sent::Place{0, 0}));

    state.trackTitle.clear();
    state.durationMs = -4;
    const Record untitled = sent::plainDisc(state);
    EXPECT_EQ(untitled.title, u"abc123"_s);
    EXPECT_EQ(untitled.sides[0].durationMs, 0);
    EXPECT_NE(untitled.id, u"abc123"_s) << "a disc's id never meets an album's";

    state.trackURI = u"spotify:track:elsewhere"_s;
    EXPECT_FALSE(sent::placeOf(disc, state));
    state.linkedFromURI = u"spotify:track:abc123"_s;
    EXPECT_EQ(sent::placeOf(disc, state), (sent::Place{0, 0})) << "a relinked track is found by its first URI";
}
