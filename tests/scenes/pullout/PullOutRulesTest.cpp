// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/pullout/PullOutRules.h"

#include "ScriptedLibrary.h"

#include <gtest/gtest.h>

using namespace velloran;
using namespace velloran::test;
using namespace Qt::StringLiterals;

namespace {

ShelfEntry albumEntry(std::optional<QString> year)
{
    ShelfEntry entry;
    entry.item = LibraryItem::album(u"a1"_s);
    entry.title = u"Harbour Lights"_s;
    entry.artist = u"The Quiet Hours"_s;
    // The year is optional so the facts line can be checked with and without it.
    entry.year = std::move(year);
    return entry;
}

ShelfEntry playlistEntry()
{
    ShelfEntry entry;
    entry.item = LibraryItem::playlist(u"p1"_s);
    entry.title = u"Sunday Kitchen"_s;
    entry.artist = u"Mara"_s;
    return entry;
}

// A record of `tracks` tracks of ten minutes, cut into sides of half an hour.
Record recordOf(int tracks)
{
    QList<Track> list;
    for (int i = 0; i < tracks; ++i)
        list.append({u"spotify:track:t%1"_s.arg(i), u"Track"_s, u"Artist"_s, 600'000});
    return Record::make(u"a1"_s, u"spotify:album:a1"_s, Record::Kind::album, u"Harbour Lights"_s, u"Artist"_s,
                        std::nullopt, u"1971"_s, list);
}

} // namespace

TEST(PullOutRules, SceneSizeIsTheSmallestOfWidthHeightAndLimit)
{
    const struct {
        QSizeF space;
        double size;
    } cases[] = {
        {{1600, 500}, 250},  // wide and low: half the height
        {{600, 900}, 252},   // narrow: 0.42 of the width
        {{3000, 2000}, 360}, // large: the limit
        {{0, 0}, 0},
    };
    // The size is the least of half the height, 0.42 of the width and 360: 1600 by 500 gives
    // min(250, 672, 360) = 250, and 600 by 900 gives min(450, 252, 360) = 252.
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(pullout::sceneSize(c.space), c.size) << c.space.width() << "x" << c.space.height();
}

TEST(PullOutRules, FactsLine)
{
    const Record two = recordOf(6); // 60 minutes: two sides
    ASSERT_EQ(two.sides.size(), 2);
    const Record one = recordOf(1);
    ASSERT_EQ(one.sides.size(), 1);
    const struct {
        ShelfEntry entry;
        std::optional<Record> record;
        QString line;
    } cases[] = {
        {albumEntry(u"1971"_s), two, u"LP \u00B7 1971 \u00B7 6 tracks \u00B7 2 sides"_s},
        {albumEntry(u"1971"_s), std::nullopt, u"LP \u00B7 1971"_s},
        {albumEntry(std::nullopt), std::nullopt, u"LP"_s},
        {albumEntry(std::nullopt), one, u"LP \u00B7 1 track \u00B7 1 side"_s},
        {playlistEntry(), two, u"Playlist \u00B7 6 tracks \u00B7 2 sides"_s},
        {playlistEntry(), std::nullopt, u"Playlist"_s},
    };
    // Parts are joined by a middle dot: LP for an album or Playlist for a playlist, the year only
    // for an album that has one, then track and side counts only once the record is known,
    // singular for one.
    for (const auto &c : cases)
        EXPECT_EQ(pullout::factsLine(c.entry, c.record), c.line);
}

TEST(PullOutRules, RecordNoticeSaysWhyTheRecordIsNotHere)
{
    const Instant now = fromReferenceSeconds(8.0e8);
    const Record record = sampleRecord(u"a1"_s, u"Harbour Lights"_s);
    const QString failure = u"Spotify only lets this app read playlists you own or collaborate on."_s;
    const Instant later = now + std::chrono::minutes(30);
    // The record here says nothing, whatever else is true; a failure outranks a wait.
    EXPECT_FALSE(pullout::recordNotice(record, failure, later, now));
    // Without a record, a failure is said even while a wait is set too.
    EXPECT_EQ(pullout::recordNotice(std::nullopt, failure, later, now), failure);
    EXPECT_TRUE(pullout::recordNotice(std::nullopt, std::nullopt, later, now)
                    ->startsWith(u"Spotify asks Velloran to wait until "_s));
    // A wait that ends now, or no wait, says nothing.
    EXPECT_FALSE(pullout::recordNotice(std::nullopt, std::nullopt, now, now));
    EXPECT_FALSE(pullout::recordNotice(std::nullopt, std::nullopt, std::nullopt, now));
}

TEST(PullOutRules, ArtistLineNamesWhoAPlaylistWasPressedFor)
{
    // A playlist's artist field names who it was pressed for; an album's artist is shown as it
    // stands.
    EXPECT_EQ(pullout::artistLine(playlistEntry()), u"Pressed for Mara"_s);
    EXPECT_EQ(pullout::artistLine(albumEntry(std::nullopt)), u"The Quiet Hours"_s);
}

TEST(PullOutRules, LayoutPlacesSleeveLeftAndDiscSlidingRight)
{
    const pullout::Layout l = pullout::layout({1600, 1000}, {});
    // 1600 by 1000 gives min(500, 672, 360) = 360, and the stage is 1.6 of that, 576.
    EXPECT_DOUBLE_EQ(l.size, 360);
    EXPECT_DOUBLE_EQ(l.stage.width(), 576);
    // The sleeve and the disc inside it centre 0.28 S left of the middle, at 699.2; fully out, the
    // disc centres 0.28 S right, at 900.8.
    EXPECT_DOUBLE_EQ(l.sleeve.center().x(), 800 - 0.28 * 360);
    EXPECT_DOUBLE_EQ(l.discIn.center().x(), 800 - 0.28 * 360);
    EXPECT_DOUBLE_EQ(l.discAt(1).center().x(), 800 + 0.28 * 360);
    EXPECT_DOUBLE_EQ(l.discIn.width(), 0.96 * 360);
    // The column is centred: as much room above the stage as below the buttons.
    const double below = 1000 - (l.buttonsTop + pullout::TextHeights{}.buttons);
    // With default text heights the stage's top margin equals the room left under the buttons.
    EXPECT_NEAR(l.stage.top(), below, 1e-9);
}

TEST(PullOutRules, DiscReadsEightyDegreesAsTheSlideEnds)
{
    // The disc reads 80 degrees at 0 and 110 at 2.
    EXPECT_DOUBLE_EQ(pullout::spinAngle(0), 80);
    EXPECT_DOUBLE_EQ(pullout::spinAngle(2), 110);
    EXPECT_DOUBLE_EQ(pullout::slideOutCurve().valueForProgress(1), 1);
    // The slide-out curve is past 0.5 at 30 percent of its time; the slide-in curve is still under
    // 0.2 there.
    EXPECT_GT(pullout::slideOutCurve().valueForProgress(0.3), 0.5); // out fast, settling gently
    EXPECT_LT(pullout::slideInCurve().valueForProgress(0.3), 0.2);  // back in slowly, then home
}
