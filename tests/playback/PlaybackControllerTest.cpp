// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScriptedEngine.h"
#include "TestSettings.h"

#include "core/ManualClock.h"
#include "playback/PlaybackController.h"

#include <gtest/gtest.h>

using namespace velloran;
using namespace velloran::test;
using namespace Qt::StringLiterals;
using Status = PlaybackController::Status;

namespace {

// Track URIs are built from their index, so tests can name the track the engine should report.
QString uri(int i)
{
    return u"spotify:track:t"_s + QString::number(i);
}

// Two sides of three one-minute tracks: t0 t1 t2 | t3 t4 t5.
Record twoSides(QList<QString> uris = {})
{
    // Six one-minute tracks; a URI given in `uris` replaces the default for that index, the rest
    // keep uri(i).
    QList<Track> tracks;
    for (int i = 0; i < 6; ++i)
        tracks.append({uris.value(i, uri(i)), u"Song %1"_s.arg(i), u"Band"_s, 60'000});
    return Record::make(u"rec"_s, u"spotify:album:rec"_s, Record::Kind::album, u"Record"_s, u"Band"_s, std::nullopt,
                        std::nullopt, tracks);
}

// Members are initialised in declaration order, so the clock, engine and settings exist before the
// controller that takes references to them.
class ControllerTest : public ::testing::Test {
protected:
    ControllerTest() { controller.setRecord(twoSides()); }

    // Starts and confirms a side, leaving the controller playing.
    void playConfirmed(qint64 side, qint64 track, qint64 offset = 0)
    {
        // Reports the side's track as playing at the offset: side 1, track 2 is uri(5).
        controller.start(side, track, offset, false);
        engine.sendState(false, offset, uri(int(side * 3 + track)));
        ASSERT_EQ(controller.status(), Status::playing);
    }

    ManualClock clock;
    ScriptedEngine engine{clock};
    TestSettings settings;
    PlaybackController controller{engine, clock, *settings};
};

} // namespace

TEST_F(ControllerTest, ConfirmedStartPlaysAndExtrapolatesThePosition)
{
    // The engine receives the whole side, its three URIs, with the chosen index and offset.
    controller.start(0, 1, 5000, false);
    EXPECT_EQ(controller.status(), Status::starting);
    ASSERT_EQ(engine.plays.size(), 1u);
    EXPECT_EQ(engine.plays[0].uris, (QStringList{uri(0), uri(1), uri(2)}));
    EXPECT_EQ(engine.plays[0].startIndex, 1);
    EXPECT_EQ(engine.plays[0].positionMs, 5000);

    clock.advanceSeconds(0.5);
    engine.sendState(false, 5200, uri(1));
    EXPECT_EQ(controller.status(), Status::playing);
    EXPECT_EQ(controller.trackIndex(), 1);
    clock.advanceSeconds(2.25);
    // Extrapolated from the last state: 5,200 + 2,250 ms of clock = 7,450.
    EXPECT_EQ(controller.trackPosition(), 7450);
    // The side position adds the one earlier full track: 60,000 + 7,450.
    EXPECT_EQ(controller.sidePosition(), 60'000 + 7450);
    EXPECT_EQ(controller.currentTrack()->uri, uri(1));

    // The engine moves on to the next track of the side.
    engine.sendState(false, 100, uri(2));
    EXPECT_EQ(controller.trackIndex(), 2);
    // A hundred seconds later the extrapolation stops at the track's 60,000 ms.
    clock.advanceSeconds(100);
    EXPECT_EQ(controller.trackPosition(), 60'000) << "never beyond the track's length";
}

TEST_F(ControllerTest, InvalidStartsAreIgnored)
{
    // Side -1, side 2 (there are only two), track 3 (a side holds 0 to 2) and track -1 are all out
    // of range.
    for (auto [side, track] : {std::pair{-1, 0}, {2, 0}, {0, 3}, {1, -1}})
        controller.start(side, track, 0, false);
    EXPECT_EQ(controller.status(), Status::idle);
    EXPECT_TRUE(engine.plays.empty());
}

TEST_F(ControllerTest, AStartOvertakenByANewerOneIgnoresTheOldFailureAndStates)
{
    // Answers are taken in order by the plays: the first fails after 1 s, the second succeeds
    // after 0.5 s.
    engine.answers.push_back({1.0, u"Old request failed"_s});
    engine.answers.push_back({0.5, std::nullopt});
    controller.start(0, 0, 0, false);
    clock.advanceSeconds(0.2);
    controller.start(1, 0, 0, false);

    // At 1.2 s the first play's failure arrives, but it belongs to a start already replaced, so it
    // neither stops the start nor sets an error.
    clock.advanceSeconds(1.0); // the first request fails now
    EXPECT_EQ(controller.status(), Status::starting);
    EXPECT_FALSE(controller.lastError());

    // uri(0) is on side A, so it does not confirm the start of side B.
    engine.sendState(false, 800, uri(0)); // late news of the old side
    EXPECT_EQ(controller.status(), Status::starting);
    EXPECT_EQ(controller.sideIndex(), 1);

    // uri(3) is side B's first track, which confirms the start.
    engine.sendState(false, 300, uri(3));
    EXPECT_EQ(controller.status(), Status::playing);
    EXPECT_EQ(controller.trackIndex(), 0);
}

TEST_F(ControllerTest, TheLatestFailingStartReportsItsMessage)
{
    engine.answers.push_back({0.1, u"Spotify returned 500: oops"_s});
    controller.start(0, 0, 0, false);
    clock.advanceSeconds(0.2);
    // The failure arrives at 0.1 s; by 0.2 s the start has ended paused with the engine's message.
    EXPECT_EQ(controller.status(), Status::paused);
    EXPECT_EQ(controller.lastError(), u"Spotify returned 500: oops"_s);
    // A later state of some other track no longer counts as a start.
    engine.sendState(false, 0, u"spotify:track:elsewhere"_s);
    // Once the start has failed, no state confirms it any more.
    EXPECT_EQ(controller.status(), Status::paused);
}

TEST_F(ControllerTest, PauseWhileStartingEndsPausedAtTheConfirmedPosition)
{
    controller.start(0, 2, 10'000, false);
    clock.advanceSeconds(0.3);
    // Pausing a start that is not yet confirmed pauses at once and sends one pause to the engine.
    controller.pause();
    EXPECT_EQ(controller.status(), Status::paused);
    EXPECT_EQ(engine.pauses, 1);
    engine.sendState(false, 10'400, uri(2)); // the engine started anyway
    EXPECT_EQ(controller.status(), Status::paused);
    EXPECT_EQ(engine.pauses, 2) << "silenced at once";
    // The late state's position is taken and then held, even as the clock runs on.
    EXPECT_EQ(controller.trackPosition(), 10'400);
    clock.advanceSeconds(5);
    EXPECT_EQ(controller.trackPosition(), 10'400);
}

TEST_F(ControllerTest, GivesUpAfterFifteenSecondsWithoutTheSide)
{
    controller.start(0, 0, 0, false);
    clock.advanceSeconds(14.9);
    // At 14.9 s a state of some other track still leaves the start waiting; by the state at 15.1 s
    // the controller has given up, paused the engine and reported.
    engine.sendState(false, 3000, u"spotify:track:before"_s);
    EXPECT_EQ(controller.status(), Status::starting);
    clock.advanceSeconds(0.2);
    engine.sendState(false, 3200, u"spotify:track:before"_s);
    EXPECT_EQ(controller.status(), Status::paused);
    EXPECT_EQ(controller.lastError(), u"Spotify didn't start the side. Try again."_s);
    EXPECT_EQ(engine.pauses, 1);
}

TEST_F(ControllerTest, MatchesRelinkedAndRepeatedTracks)
{
    // Tracks 0 and 2 share one URI; track 1 is x.
    controller.setRecord(twoSides({u"spotify:track:same"_s, u"spotify:track:x"_s, u"spotify:track:same"_s}));
    controller.start(0, 1, 0, false);
    // A state whose second URI is x matches track 1 although its first URI is on no track.
    engine.sendState(false, 0, u"spotify:track:relinked"_s, u"spotify:track:x"_s);
    EXPECT_EQ(controller.status(), Status::playing);
    EXPECT_EQ(controller.trackIndex(), 1);

    engine.sendState(false, 0, u"spotify:track:same"_s);
    // From track 1, the repeated URI resolves to track 2, the next occurrence; a further state of
    // it stays there.
    EXPECT_EQ(controller.trackIndex(), 2) << "the occurrence at or after the current track";
    engine.sendState(false, 500, u"spotify:track:same"_s);
    EXPECT_EQ(controller.trackIndex(), 2);

    controller.start(0, 2, 0, false);
    engine.sendState(false, 0, u"spotify:track:same"_s);
    controller.start(0, 1, 0, false);
    engine.sendState(false, 0, u"spotify:track:x"_s);
    // After the record changes, the URI that was shared is only on track 0; from track 1 no
    // occurrence lies at or after it.
    controller.setRecord(twoSides({u"spotify:track:same"_s, u"spotify:track:x"_s, u"spotify:track:y"_s}));
    engine.sendState(false, 0, u"spotify:track:same"_s);
    EXPECT_EQ(controller.trackIndex(), 0) << "all earlier: the first occurrence";
}

TEST_F(ControllerTest, ACommandedPauseIsRetriedOnceThenTheEngineIsBelieved)
{
    playConfirmed(0, 0);
    clock.advanceSeconds(10);
    controller.pause();
    const qint64 frozen = controller.trackPosition();
    // Ten seconds in, the pause freezes the position at 10,000.
    EXPECT_EQ(frozen, 10'000);

    clock.advanceSeconds(1.0);
    // One second after the pause a playing state is tolerated, with no second pause.
    engine.sendState(false, 11'000, uri(0)); // still playing, within the 2 s check
    EXPECT_EQ(controller.status(), Status::paused);
    EXPECT_EQ(engine.pauses, 1);

    clock.advanceSeconds(1.5);
    // At 2.5 s the pause is sent a second time.
    engine.sendState(false, 12'500, uri(0)); // past 2 s: send the pause again
    EXPECT_EQ(engine.pauses, 2);
    EXPECT_EQ(controller.status(), Status::paused);

    clock.advanceSeconds(2.5);
    // Five seconds after the pause, a playing state is accepted after the retry: status and
    // position follow the engine.
    engine.sendState(false, 15'000, uri(0)); // still playing after the retry: accept it
    EXPECT_EQ(controller.status(), Status::playing);
    EXPECT_EQ(controller.trackPosition(), 15'000);
}

TEST_F(ControllerTest, AConfirmedPauseNearTheFrozenPositionKeepsIt)
{
    playConfirmed(0, 0);
    clock.advanceSeconds(10);
    controller.pause();
    engine.sendState(true, 10'900, uri(0));
    // The engine's paused position is 900 ms from the frozen 10,000, so the frozen one is kept.
    EXPECT_EQ(controller.trackPosition(), 10'000);
    controller.resume();
    EXPECT_EQ(engine.resumes, 1);
    EXPECT_EQ(controller.status(), Status::playing);
    engine.sendState(false, 10'050, uri(0));
    controller.pause();
    // Frozen near 10,050, the engine's 14,000 is 3,950 ms away, so the engine's position replaces
    // it.
    engine.sendState(true, 14'000, uri(0)); // far off: the engine's position wins
    EXPECT_EQ(controller.trackPosition(), 14'000);
}

TEST_F(ControllerTest, TheSideEndsWhenTheEngineLeavesIt)
{
    playConfirmed(0, 2);
    engine.sendState(false, 0, u"spotify:track:autoplay"_s);
    // A track not on the side ends it: the engine is paused, and the side position is three whole
    // tracks, 180,000.
    EXPECT_EQ(controller.status(), Status::sideEnded);
    EXPECT_EQ(engine.pauses, 1);
    EXPECT_EQ(controller.sidePosition(), 180'000);
    // A finished side stays silent.
    engine.sendState(false, 10, uri(2));
    EXPECT_EQ(controller.status(), Status::sideEnded);
    // A state of a side track after the end pauses the engine again rather than reopening the
    // side.
    EXPECT_EQ(engine.pauses, 2);
}

TEST_F(ControllerTest, TheSideEndsWhenTheLastTrackReportsPausedAtZero)
{
    playConfirmed(0, 2, 50'000);
    clock.advanceSeconds(3); // 53 s of 60: not near enough the end
    // With 7 s of the last track left, a paused state at 0 is an ordinary pause.
    engine.sendState(true, 0, uri(2));
    EXPECT_EQ(controller.status(), Status::paused);

    controller.resume();
    engine.sendState(false, 53'000, uri(2));
    clock.advanceSeconds(6.5);
    // At 59.5 s of 60, the same kind of state ends the side.
    engine.sendState(true, 0, uri(2));
    EXPECT_EQ(controller.status(), Status::sideEnded);
    // The needle is at the end of the track, not where the last state before the end put it.
    EXPECT_EQ(controller.trackPosition(), 60'000);
    clock.advanceSeconds(5);
    EXPECT_EQ(controller.trackPosition(), 60'000);
    EXPECT_EQ(controller.sidePosition(), 180'000);
}

TEST_F(ControllerTest, AutoFlipStartsTheNextSideButNeverWraps)
{
    controller.setAutoFlip(true);
    // The setter also writes the flag to the settings under autoFlip.
    EXPECT_TRUE(settings->value(u"autoFlip"_s).toBool());
    playConfirmed(0, 2);
    engine.sendState(false, 0, u"spotify:track:elsewhere"_s);
    // Leaving side A starts side B, whose play begins with uri(3).
    EXPECT_EQ(controller.status(), Status::starting);
    EXPECT_EQ(controller.sideIndex(), 1);
    EXPECT_EQ(engine.plays.back().uris.front(), uri(3));

    engine.sendState(false, 0, uri(3));
    engine.sendState(false, 0, uri(5));
    engine.sendState(false, 0, u"spotify:track:elsewhere"_s);
    // Leaving side B, the last side, ends it without starting side A.
    EXPECT_EQ(controller.status(), Status::sideEnded);
    EXPECT_EQ(controller.sideIndex(), 1);

    // Toggling a finished last side wraps to side A.
    controller.togglePlayPause();
    EXPECT_EQ(controller.sideIndex(), 0);
    EXPECT_EQ(controller.status(), Status::starting);
}

TEST_F(ControllerTest, AutoFlipIsReadFromTheSettings)
{
    settings->setValue(u"autoFlip"_s, true);
    // A second controller on the same settings reads the flag at construction.
    PlaybackController second(engine, clock, *settings);
    EXPECT_TRUE(second.autoFlip());
}

TEST_F(ControllerTest, PreviousAndNextTrack)
{
    struct Case {
        qint64 track;
        double secondsIn;
        // Each case plays a track and waits; the cut between starting the earlier track and
        // seeking back lies between 2.9 and 3.1 s.
        qint64 startedTrack; // -1: a seek back within the track
    };
    // 2.9 s into track 2 starts track 1; 3.1 s in seeks to 0; track 0 has no earlier track, so it
    // seeks to 0 too.
    for (const Case c : {Case{2, 2.9, 1}, Case{2, 3.1, -1}, Case{0, 1.0, -1}}) {
        playConfirmed(0, c.track);
        clock.advanceSeconds(c.secondsIn);
        // The engine's plays and seeks pile up across cases, so each is compared with its count
        // before the call.
        const auto playsBefore = engine.plays.size();
        const auto seeksBefore = engine.seeks.size();
        controller.previousTrack();
        if (c.startedTrack >= 0) {
            ASSERT_EQ(engine.plays.size(), playsBefore + 1);
            EXPECT_EQ(engine.plays.back().startIndex, c.startedTrack);
        } else {
            EXPECT_EQ(engine.plays.size(), playsBefore) << c.track << " " << c.secondsIn;
            ASSERT_EQ(engine.seeks.size(), seeksBefore + 1);
            EXPECT_EQ(engine.seeks.back(), 0);
        }
    }

    playConfirmed(0, 2);
    // Next from side A's last track goes to side B; from side B's last, back to A.
    controller.nextTrack();
    EXPECT_EQ(controller.sideIndex(), 1);
    playConfirmed(1, 2);
    controller.nextTrack();
    EXPECT_EQ(controller.sideIndex(), 0) << "past the last side wraps to A";
}

TEST_F(ControllerTest, SeekWithinATrackOrAcrossTracks)
{
    playConfirmed(0, 0);
    // A target on the current track is sent to the engine as a seek.
    controller.seek(30'000);
    EXPECT_EQ(engine.seeks, std::vector<qint64>{30'000});
    EXPECT_EQ(controller.status(), Status::playing);
    EXPECT_EQ(controller.trackPosition(), 30'000);

    controller.pause();
    // 150,000 ms into the side is track 2 at 30,000 (two tracks of 60,000 before it), so a new
    // play starts there.
    controller.seek(150'000);
    EXPECT_EQ(engine.plays.back().startIndex, 2);
    EXPECT_EQ(engine.plays.back().positionMs, 30'000);
    engine.sendState(false, 30'000, uri(2));
    EXPECT_EQ(controller.status(), Status::paused) << "a seek while paused stays paused";

    controller.seek(10'000'000);
    // Beyond the side, the target is clamped to its last millisecond, 179,999: track 2 at 59,999.
    EXPECT_EQ(controller.trackPosition(), 59'999) << "clamped into the side";
}

TEST_F(ControllerTest, LostConnectionAndClearedFreezeThePosition)
{
    playConfirmed(0, 1);
    clock.advanceSeconds(4);
    // Losing the engine pauses with an error; the position stays at the 4 s reached.
    engine.send(engine_event::NotReady{});
    EXPECT_EQ(controller.status(), Status::paused);
    EXPECT_EQ(controller.lastError(), u"Lost the connection to Spotify."_s);
    clock.advanceSeconds(4);
    EXPECT_EQ(controller.trackPosition(), 4000);
    // Resuming starts a new play at track 1 and 4,000 ms, and clears the error.
    controller.resume(); // the engine lost our track: start again where we were
    EXPECT_EQ(controller.status(), Status::starting);
    EXPECT_EQ(engine.plays.back().startIndex, 1);
    EXPECT_EQ(engine.plays.back().positionMs, 4000);
    EXPECT_FALSE(controller.lastError());

    engine.sendState(false, 4000, uri(1));
    // Cleared pauses without reporting an error.
    engine.send(engine_event::Cleared{});
    EXPECT_EQ(controller.status(), Status::paused);
    EXPECT_FALSE(controller.lastError());

    controller.start(0, 0, 0, false);
    // An engine error during a start pauses and reports its message.
    engine.send(engine_event::Error{u"Playback error: no device"_s});
    EXPECT_EQ(controller.status(), Status::paused);
    EXPECT_EQ(controller.lastError(), u"Playback error: no device"_s);
}

TEST_F(ControllerTest, RemoteActionsRepeatedWithinAThirdOfASecondActOnce)
{
    playConfirmed(0, 0);
    // The first toggle pauses; the repeat 0.1 s later is dropped.
    engine.send(engine_event::Remote{RemoteAction::toggle()});
    EXPECT_EQ(controller.status(), Status::paused);
    clock.advanceSeconds(0.1);
    engine.send(engine_event::Remote{RemoteAction::toggle()});
    EXPECT_EQ(controller.status(), Status::paused);
    clock.advanceSeconds(0.1);
    // play shares toggle's key, so at 0.2 s it is dropped too; at 0.55 s it acts.
    controller.perform(RemoteAction::play()); // same key as toggle
    EXPECT_EQ(controller.status(), Status::paused);
    clock.advanceSeconds(0.35);
    controller.perform(RemoteAction::play());
    EXPECT_EQ(controller.status(), Status::playing);

    controller.perform(RemoteAction::seek(1000));
    // Seeks to different places both act; the repeated 2,000 is dropped, so the target counts in
    // the repeat check.
    controller.perform(RemoteAction::seek(2000));
    controller.perform(RemoteAction::seek(2000));
    EXPECT_EQ(engine.seeks, (std::vector<qint64>{1000, 2000}));

    clock.advanceSeconds(1);
    controller.perform(RemoteAction::play()); // already playing: nothing
    EXPECT_EQ(controller.status(), Status::playing);
    controller.perform(RemoteAction::next());
    // Two nexts in a row move one track, from 0 to 1.
    controller.perform(RemoteAction::next());
    EXPECT_EQ(engine.plays.back().startIndex, 1);
    EXPECT_EQ(controller.trackIndex(), 1);
}

// A controller that goes while the engine is still starting its side: the engine's answer,
// a failure here, finds no controller to tell (and, in the sanitised run, touches nothing freed).
TEST(ControllerLifetime, AStartAnsweredAfterTheControllerWentTellsNoOne)
{
    ManualClock clock;
    ScriptedEngine engine{clock};
    TestSettings settings;
    // A failing answer due 1 s after the play.
    engine.answers.push_back({1, u"Spotify is away."_s, true});
    auto controller = std::make_unique<PlaybackController>(engine, clock, *settings);
    controller->setRecord(twoSides());
    int told = 0;
    // Counts every emission of cannotPlayHere.
    QObject::connect(controller.get(), &PlaybackController::cannotPlayHere, [&] { ++told; });
    controller->start(0, 0, 0, false);
    ASSERT_EQ(engine.plays.size(), 1u);
    // The controller goes before the answer; the 2 s that follow deliver it.
    controller.reset();
    clock.advanceSeconds(2);
    EXPECT_EQ(told, 0);
}
