// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScriptedEngine.h"
#include "TestSettings.h"

#include "core/ManualClock.h"
#include "playback/KeptDeck.h"
#include "playback/PlaybackController.h"

#include <gtest/gtest.h>

#include <memory>

using namespace velloran;
using namespace velloran::test;
using namespace Qt::StringLiterals;

namespace {

// Two sides of two tracks of 15 minutes.
Record makeRecord()
{
    // Four tracks of 900,000 ms; Record::make groups them into the two sides the first test
    // asserts.
    QList<Track> tracks;
    for (int i = 0; i < 4; ++i)
        tracks.append({u"spotify:track:k-%1"_s.arg(i), u"Song %1"_s.arg(i), u"Band"_s, 900'000});
    return Record::make(u"kept"_s, u"spotify:album:kept"_s, Record::Kind::album, u"Kept"_s, u"Band"_s, std::nullopt,
                        std::nullopt, tracks);
}

} // namespace

TEST(KeptDeck, ResumesAtItsPlaceOrWherePlayWouldGoOnAfterASide)
{
    const Record record = makeRecord();
    ASSERT_EQ(record.sides.size(), 2);
    const qint64 sideB = record.sides[1].durationMs;
    // Builds a kept deck for this record at a side and a place on it, and asks where playback
    // would resume.
    const auto at = [&](qint64 side, qint64 ms) { return resumePoint({LibraryItem::of(record), side, ms}, record); };
    EXPECT_EQ(at(1, 1'000'000), (ResumePoint{1, 1'000'000}));
    // A place equal to the side's full duration counts as a side that ran out.
    EXPECT_EQ(at(0, record.sides[0].durationMs), (ResumePoint{1, 0})) << "a side that ran out: the next one";
    EXPECT_EQ(at(1, sideB), (ResumePoint{0, 0})) << "after the last side, the first";
    EXPECT_EQ(at(5, 1000), (ResumePoint{0, 0})) << "a side the record no longer has";
    // A copy of the record with no sides gives no resume point at all.
    Record silent = record;
    silent.sides.clear();
    EXPECT_FALSE(resumePoint({LibraryItem::of(record), 0, 0}, silent));
}

TEST(KeptDeck, ReadsWhatItWroteAndRefusesWhatItCannotRead)
{
    TestSettings settings;
    // Settings with nothing written read as nothing kept.
    EXPECT_FALSE(KeptDeck::read(*settings));
    const KeptDeck kept{LibraryItem::playlist(u"p1"_s), 2, 61'000};
    kept.write(*settings);
    EXPECT_EQ(KeptDeck::read(*settings), kept);
    // An unknown kind makes the whole entry unreadable rather than partly read; so does a position
    // that is not a number.
    settings->setValue(KeptDeck::kindKey, u"single"_s);
    EXPECT_FALSE(KeptDeck::read(*settings));
    kept.write(*settings);
    settings->setValue(KeptDeck::positionKey, u"soon"_s);
    EXPECT_FALSE(KeptDeck::read(*settings));
    // forget removes the entry, checked here by its record key.
    KeptDeck::forget(*settings);
    EXPECT_FALSE(settings->contains(KeptDeck::recordKey));
}

// The place is written at a pause, a change of side and at the end, and while a side plays
// only every few seconds of the clock, never per frame.
TEST(KeptDeck, KeepsThePlaceAtAPauseEveryFewSecondsAndAtTheEnd)
{
    ManualClock clock;
    ScriptedEngine engine{clock};
    TestSettings settings;
    PlaybackController controller{engine, clock, *settings};
    // Held in a unique_ptr so the keeper can be destroyed mid-test, which writes the place it has.
    auto keeper = std::make_unique<DeckKeeper>(controller, clock, *settings);
    // A missing entry reads as the default deck's place.
    const auto keptMs = [&] { return KeptDeck::read(*settings).value_or(KeptDeck{}).sideMs; };

    controller.setRecord(makeRecord());
    controller.start(0, 0, 0, false);
    // The engine reports the first URI of the latest play as playing, confirming the start; settle
    // runs the clock's pending work.
    engine.sendState(false, 0, engine.plays.back().uris.at(0));
    clock.settle();
    ASSERT_EQ(controller.status(), PlaybackController::Status::playing);
    // The start itself is written at once: the album, side 0, place 0.
    EXPECT_EQ(KeptDeck::read(*settings), (KeptDeck{LibraryItem::album(u"kept"_s), 0, 0}));

    clock.advanceSeconds(4.9);
    EXPECT_EQ(keptMs(), 0) << "not written while less than the interval passed";
    clock.advanceSeconds(0.2);
    // The place written is 5,000, not 5,100: the write happens as the 5 s interval ends, with the
    // position at that moment.
    EXPECT_EQ(keptMs(), 5'000) << "written as the interval ends";
    clock.advanceSeconds(2);
    controller.pause();
    clock.settle();
    // Two more seconds give 7.1 s in, written at once on the pause.
    EXPECT_EQ(keptMs(), 7'100) << "a pause writes at once";

    controller.nextSide();
    engine.sendState(false, 0, engine.plays.back().uris.at(0));
    clock.settle();
    EXPECT_EQ(KeptDeck::read(*settings)->side, 1);
    clock.advanceSeconds(3);
    // Three seconds into side 1, destroying the keeper writes side 1 at 3,000 ms.
    keeper.reset();
    EXPECT_EQ(KeptDeck::read(*settings), (KeptDeck{LibraryItem::album(u"kept"_s), 1, 3'000})) << "written as it goes";

    DeckKeeper again(controller, clock, *settings);
    // A second keeper sees the controller become unavailable and clears the kept deck.
    controller.setAvailable(false);
    EXPECT_FALSE(KeptDeck::read(*settings)) << "a deck cleared by a logout is not resumed";
}
