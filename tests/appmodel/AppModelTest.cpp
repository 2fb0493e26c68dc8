// SPDX-License-Identifier: GPL-3.0-or-later
#include "Await.h"
#include "ScriptedAppModel.h"
#include "TemporaryHome.h"
#include "TestSettings.h"

#include "appmodel/AppModel.h"
#include "core/ManualClock.h"
#include "spotify/AuthorizationOpener.h"
#include "spotify/TokenStore.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace velloran;
using namespace velloran::test;
using namespace Qt::StringLiterals;

namespace {

// Four tracks of two minutes each, with URIs built from the id and the track number, so two
// records made with different ids share no track.
Record makeRecord(const QString &id)
{
    QList<Track> tracks;
    for (int i = 0; i < 4; ++i)
        tracks.append({u"spotify:track:%1-%2"_s.arg(id).arg(i), u"Song"_s, u"Band"_s, 120'000});
    return Record::make(id, u"spotify:album:"_s + id, Record::Kind::album, u"Title"_s, u"Band"_s, std::nullopt,
                        std::nullopt, tracks);
}

class AppModelTest : public ::testing::Test {
protected:
    // Passing &engine lets the services fill the pointer. engine is declared above model, so its
    // nullptr initialiser runs before the model is built and cannot overwrite a pointer set then.
    AppModelTest()
        : model(scriptedServices(clock, *settings, network, tokens, opener, unreachableSpotify(), &engine))
    {
    }

    // The engine confirms whatever it was last asked to play.
    void confirm()
    {
        // Takes the newest play call and reports its starting track as playing from 0; settle then
        // lets the model handle that state.
        const auto &call = engine->plays.back();
        engine->sendState(false, 0, call.uris.at(call.startIndex));
        clock.settle();
    }

    // Declared first, so it is destroyed last, after the model and everything the model uses.
    LeftoverWork leftoverWork;
    TemporaryHome home;
    ManualClock clock;
    TestSettings settings;
    QNetworkAccessManager network;
    // A login kept from an earlier run, as the model finds it at the start.
    MemoryTokenStore tokens = [this] {
        MemoryTokenStore store;
        keepLogin(store, clock);
        return store;
    }();
    NoBrowser opener;
    ScriptedEngine *engine = nullptr;
    AppModel model;
};

} // namespace

TEST_F(AppModelTest, APlayedSideIsRecordedOnceAndAgainAfterAFlip)
{
    const Record record = makeRecord(u"one"_s);
    model.putOnTurntable(ShelfEntry::fromRecord(record), record, QRectF(10, 20, 100, 100));
    EXPECT_EQ(model.screen(), AppModel::Screen::turntable);
    // Putting a record on the deck from elsewhere starts a flight from the given rectangle and
    // switches to the turntable.
    ASSERT_TRUE(model.flight());
    EXPECT_EQ(model.flight()->entry.item, ShelfEntry::fromRecord(record).item);

    // 0.75 + 0.15 + 1.6 = 2.5 s, after which exactly one play must have been sent.
    clock.advanceSeconds(0.75 + 0.15 + 1.6); // the sleeve lands, the disc comes out
    ASSERT_NE(engine, nullptr);
    ASSERT_EQ(engine->plays.size(), 1u);
    QSignalSpy recorded(&model.history(), &PlayHistory::entriesChanged);
    // Confirming the play is what records the side in the history.
    confirm();
    ASSERT_EQ(model.history().entries().size(), 1);
    EXPECT_EQ(recorded.count(), 1);
    // Kept to check later that the flip's entry carries a later time.
    const Instant firstPlay = model.history().entries().front().playedAt;

    // A pause, five seconds, a resume and a fresh state for the same play's first track must not
    // add an entry.
    model.controller().pause();
    clock.advanceSeconds(5);
    model.controller().resume();
    engine->sendState(false, 0, engine->plays.back().uris.at(0));
    clock.settle();
    EXPECT_EQ(recorded.count(), 1) << "pausing and resuming the side adds nothing";

    // Flipping sends a new play. Its confirmation records again, but into the same single entry,
    // which now has a later playedAt.
    model.controller().nextSide();
    clock.advanceSeconds(1);
    confirm();
    EXPECT_EQ(recorded.count(), 2) << "the other side is recorded again";
    EXPECT_EQ(model.history().entries().size(), 1);
    EXPECT_GT(model.history().entries().front().playedAt, firstPlay);

    const Record other = makeRecord(u"two"_s);
    // The flight is cleared by hand before the next record goes on.
    model.setFlight(std::nullopt);
    model.putOnTurntable(ShelfEntry::fromRecord(other), other, QRectF());
    // Ten seconds is more than the 2.5 s the first record needed to reach the platter.
    clock.advanceSeconds(10);
    confirm();
    ASSERT_EQ(model.history().entries().size(), 2);
    // The newest entry comes first, so the second record stands before the first.
    EXPECT_EQ(model.history().entries().front().item.id, u"two"_s);
}

TEST_F(AppModelTest, TheRecordAlreadyOnTheDeckSwitchesScreensWithoutAFlight)
{
    const Record record = makeRecord(u"one"_s);
    model.putOnTurntable(ShelfEntry::fromRecord(record), record, QRectF(0, 0, 50, 50));
    clock.advanceSeconds(5);
    model.setFlight(std::nullopt);
    model.setScreen(AppModel::Screen::shelf);

    // The same record a second time only switches the screen: there is no flight and nothing
    // incoming.
    model.putOnTurntable(ShelfEntry::fromRecord(record), record, QRectF(0, 0, 50, 50));
    EXPECT_EQ(model.screen(), AppModel::Screen::turntable);
    EXPECT_FALSE(model.flight());
    EXPECT_FALSE(model.turntable().incoming());
}

TEST_F(AppModelTest, LoggingOutStopsTheSideClearsTheDeckAndRefusesEveryCommand)
{
    // The kept login makes the controller available from the start.
    ASSERT_TRUE(model.auth().isLoggedIn());
    ASSERT_TRUE(model.controller().isAvailable());
    const Record record = makeRecord(u"one"_s);
    model.putOnTurntable(ShelfEntry::fromRecord(record), record, QRectF(0, 0, 50, 50));
    clock.advanceSeconds(5);
    confirm();
    ASSERT_EQ(model.controller().status(), PlaybackController::Status::playing);
    ASSERT_TRUE(model.turntable().record());

    // Logging out pauses the engine once and returns the deck, the controller and the screen to
    // their empty states.
    model.logOut();
    clock.settle();
    EXPECT_FALSE(model.controller().isAvailable());
    EXPECT_EQ(engine->pauses, 1);
    EXPECT_EQ(model.controller().status(), PlaybackController::Status::idle);
    EXPECT_FALSE(model.controller().record());
    EXPECT_FALSE(model.turntable().record());
    EXPECT_FALSE(model.turntable().power());
    EXPECT_FALSE(model.turntable().motor());
    EXPECT_EQ(model.turntable().place(), Turntable::Place::sleeve);
    EXPECT_EQ(model.screen(), AppModel::Screen::shelf);
    EXPECT_FALSE(model.flight());

    // The desktop's commands, the page's own media keys and the deck's gestures: none plays.
    const std::size_t plays = engine->plays.size();
    // Each command arrives both through the controller and as a media-key event from the engine.
    // Together with the deck's START·STOP and arm drop after them, none may play or resume.
    for (const RemoteAction action : {RemoteAction::play(), RemoteAction::toggle(), RemoteAction::next()}) {
        model.controller().command(action);
        engine->send(engine_event::Remote{action});
    }
    model.turntable().startStop();
    model.turntable().releaseArm(25);
    clock.advanceSeconds(5);
    EXPECT_EQ(engine->plays.size(), plays);
    EXPECT_EQ(engine->resumes, 0);
    // An engine that goes on playing anyway is paused again.
    engine->sendState(false, 1000, record.sides.front().tracks.front().uri);
    clock.settle();
    EXPECT_EQ(engine->pauses, 2);
    EXPECT_EQ(model.controller().status(), PlaybackController::Status::idle);
    // The one entry recorded before the logout stays.
    EXPECT_EQ(model.history().entries().size(), 1);

    // Connected again, the deck plays as before.
    model.auth().logOut(); // a second logout changes nothing
    // Fresh tokens valid for an hour, restored as a new start would restore them, make the
    // controller available again.
    tokens.setData(Tokens{u"access"_s, u"refresh"_s, clock.now() + std::chrono::hours(1)}.toJson());
    test::await(model.auth().restoreTokens());
    ASSERT_TRUE(model.controller().isAvailable());
    model.putOnTurntable(ShelfEntry::fromRecord(record), record, QRectF(0, 0, 50, 50));
    clock.advanceSeconds(5);
    // The same record now leads to exactly one more play.
    EXPECT_EQ(engine->plays.size(), plays + 1);
}

namespace {

// Two sides of two tracks of 15 minutes.
Record twoSidedRecord()
{
    // Four tracks of 900'000 ms; the test below expects them on two sides.
    QList<Track> tracks;
    for (int i = 0; i < 4; ++i)
        tracks.append({u"spotify:track:kept-%1"_s.arg(i), u"Song"_s, u"Band"_s, 900'000});
    return Record::make(u"kept"_s, u"spotify:album:kept"_s, Record::Kind::album, u"Kept"_s, u"Band"_s, std::nullopt,
                        std::nullopt, tracks);
}

// What a model with a kept login runs on: a home, the clock, settings, and the stored tokens.
struct KeptLogin {
    // The login is stored before any model exists, so a model built from services() starts logged
    // in.
    KeptLogin() { keepLogin(tokens, clock); }
    AppModel::Services services(ScriptedEngine **engine)
    {
        return scriptedServices(clock, *settings, network, tokens, opener, unreachableSpotify(), engine);
    }

    LeftoverWork leftoverWork;
    TemporaryHome home;
    ManualClock clock;
    TestSettings settings;
    QNetworkAccessManager network;
    MemoryTokenStore tokens;
    NoBrowser opener;
};

} // namespace

// At a start the record of the last run is back on the platter, paused at its side and place
// with the arm at rest, and nothing sounds until Play, which goes on from that place: by the
// deck's START·STOP or by the desktop's Play.
TEST(AppModelResume, TheDeckOfTheLastRunIsBackAndPlayGoesOnFromItsPlace)
{
    const Record record = twoSidedRecord();
    ASSERT_EQ(record.sides.size(), 2);
    const Side &sideB = record.sides[1];
    // kept is a position within side B, counted from the side's start. Play splits it back into
    // track 1 and 300'000 ms into that track, as the checks on the play call expect.
    const qint64 kept = sideB.startOffsets[1] + 300'000; // five minutes into B's second track
    QStringList sideBURIs;
    for (const Track &track : sideB.tracks)
        sideBURIs.append(track.uri);

    // Both ways of pressing Play run against a fresh login and model.
    for (const bool byTheDesktop : {false, true}) {
        SCOPED_TRACE(byTheDesktop ? "the desktop's Play" : "START·STOP");
        KeptLogin login;
        ManualClock &clock = login.clock;
        // The deck is written to the settings before the model is built, because the model reads
        // it at its start.
        KeptDeck{LibraryItem::of(record), 1, kept}.write(*login.settings);

        ScriptedEngine *engine = nullptr;
        AppModel::Services services = login.services(&engine);
        // The stored library holds the record, so the kept item can be turned back into a full
        // record.
        services.storedLibrary = [&record] {
            LibraryContents contents;
            contents.records.insert(LibraryItem::of(record), record);
            return contents;
        };
        AppModel model(services);
        // After one second the stored login has been read and the deck is already restored.
        clock.advanceSeconds(1); // the stored login is read

        const Turntable &deck = model.turntable();
        ASSERT_TRUE(deck.record());
        EXPECT_EQ(deck.record()->id, record.id);
        EXPECT_EQ(deck.place(), Turntable::Place::platter);
        EXPECT_TRUE(deck.settled());
        EXPECT_EQ(deck.faceUp(), 1);
        EXPECT_TRUE(deck.armParked());
        EXPECT_FALSE(deck.motor());
        EXPECT_TRUE(deck.isOnCurrentSide());
        const PlaybackController &controller = model.controller();
        EXPECT_EQ(controller.status(), PlaybackController::Status::paused);
        EXPECT_EQ(controller.trackIndex(), 1);
        EXPECT_EQ(controller.sidePosition(), kept);

        // Two minutes later there is still no play or resume: restoring makes no sound.
        clock.advanceSeconds(120);
        EXPECT_TRUE(engine->plays.empty()) << "a start makes no sound by itself";
        EXPECT_EQ(engine->resumes, 0);

        if (byTheDesktop)
            model.controller().command(RemoteAction::play());
        else
            model.turntable().startStop();
        clock.settle();
        ASSERT_EQ(engine->plays.size(), 1u);
        EXPECT_EQ(engine->plays[0].uris, sideBURIs);
        EXPECT_EQ(engine->plays[0].startIndex, 1);
        EXPECT_EQ(engine->plays[0].positionMs, 300'000);
        // Confirming the play from 300'000 ms turns the status to playing and lifts the arm off
        // its rest.
        engine->sendState(false, 300'000, sideBURIs[1]);
        clock.settle();
        EXPECT_EQ(controller.status(), PlaybackController::Status::playing);
        EXPECT_FALSE(deck.armParked());
    }
}

// Where this computer cannot play, the sentence that says why has the output plate under it
// offer the account's other devices; any other failure leaves the plate as it was.
TEST(AppModelOutputs, ASideThatCannotPlayHereOffersTheOtherDevices)
{
    const Record record = twoSidedRecord();
    for (const bool cannotPlayHere : {true, false}) {
        SCOPED_TRACE(cannotPlayHere ? "cannot play here" : "another failure");
        KeptLogin login;
        ManualClock &clock = login.clock;
        ScriptedEngine *engine = nullptr;
        AppModel model(login.services(&engine));
        clock.advanceSeconds(1);
        ASSERT_TRUE(model.controller().isAvailable());
        EXPECT_EQ(model.outputs().plateText(), u"This computer"_s);

        // Two sentences: one saying this computer cannot play, and one ordinary failure.
        const QString why = cannotPlayHere ? u"This computer can't play Spotify: no Widevine module was found."_s
                                           : u"Spotify isn't answering."_s;
        // The engine answers the next play with this failure, and the third field carries whether
        // it is the cannot-play-here kind.
        engine->answers.push_back({0, why, cannotPlayHere});
        model.putOnTurntable(ShelfEntry::fromRecord(record), record, QRectF(0, 0, 50, 50));
        clock.advanceSeconds(5);
        ASSERT_EQ(engine->plays.size(), 1u);
        EXPECT_EQ(model.controller().lastError(), why);
        // Only the cannot-play-here failure changes the plate's text.
        EXPECT_EQ(model.outputs().plateText(), cannotPlayHere ? u"Play on another device…"_s : u"This computer"_s);
    }
}

namespace {

// A state of the engine for playback another app sent here.
EngineState sentState(const Clock &clock, const QString &track, std::optional<QString> context, QString title = {},
                      QString artist = {})
{
    // Playing, one second into a 200-second track, stamped with the clock's now so that later
    // readings count on from it.
    EngineState state;
    state.paused = false;
    state.positionMs = 1'000;
    state.durationMs = 200'000;
    state.trackURI = track;
    state.contextURI = std::move(context);
    state.trackTitle = std::move(title);
    state.trackArtist = std::move(artist);
    state.receivedAt = clock.now();
    return state;
}

} // namespace

// Another app sends an album of the library to this program's device: that record comes onto
// the deck at the side and track playing, turning, and its side's end still stops it.
TEST(AppModelSentHere, AnAlbumOfTheLibraryComesOnTheDeckAtItsSideAndKeepsTheSidesRule)
{
    const Record record = twoSidedRecord();
    const Side &sideA = record.sides[0];
    const Side &sideB = record.sides[1];
    ASSERT_GE(sideB.tracks.size(), 2);
    struct Case {
        const char *name;
        QString sent;
        qint64 side;
        qint64 track;
        QString next; // the album going on
        bool sideEnds;
    };
    // Side B's first track is followed by its second on the same side, so playing goes on. Side
    // A's last track is followed by side B's first, which crosses sides, so the side ends and the
    // engine is paused once.
    for (const Case &c : {Case{"side B's first track", sideB.tracks[0].uri, 1, 0, sideB.tracks[1].uri, false},
                          Case{"side A's last track", sideA.tracks.back().uri, 0, sideA.tracks.size() - 1,
                               sideB.tracks[0].uri, true}}) {
        SCOPED_TRACE(c.name);
        KeptLogin login;
        ManualClock &clock = login.clock;
        ScriptedEngine *engine = nullptr;
        AppModel::Services services = login.services(&engine);
        // The album is listed in the library and its record is known, so a state naming the
        // album's URI as context can be matched to it.
        services.storedLibrary = [&record] {
            LibraryContents contents;
            SpotifyAlbum album;
            album.id = record.id;
            album.uri = record.uri;
            album.name = record.title;
            contents.albums.append(album);
            contents.records.insert(LibraryItem::of(record), record);
            return contents;
        };
        AppModel model(services);
        clock.advanceSeconds(1);

        // The engine reports playback that this program never sent.
        engine->send(engine_event::State{sentState(clock, c.sent, record.uri)});
        clock.advanceSeconds(5); // the disc comes out of its sleeve and down on the platter
        const PlaybackController &controller = model.controller();
        ASSERT_TRUE(controller.record());
        EXPECT_EQ(controller.record()->id, record.id);
        EXPECT_FALSE(controller.holdsSentTrack());
        EXPECT_EQ(controller.sideIndex(), c.side);
        EXPECT_EQ(controller.trackIndex(), c.track);
        EXPECT_EQ(controller.status(), PlaybackController::Status::playing);
        // The 1'000 ms that was sent plus the 5 s on the clock since it arrived gives 6'000,
        // within 50 ms.
        EXPECT_NEAR(double(controller.trackPosition()), 6'000.0, 50.0) << "the readout follows the other app's place";
        const Turntable &deck = model.turntable();
        ASSERT_TRUE(deck.record());
        EXPECT_EQ(deck.record()->id, record.id);
        EXPECT_EQ(deck.place(), Turntable::Place::platter);
        EXPECT_TRUE(deck.settled());
        EXPECT_EQ(deck.faceUp(), c.side);
        EXPECT_TRUE(deck.motor());
        EXPECT_FALSE(deck.armParked());
        EXPECT_EQ(engine->pauses, 0) << "what was sent plays on";
        EXPECT_TRUE(engine->plays.empty()) << "nothing is sent back to the engine";

        // The other app moves on to the album's next track.
        engine->send(engine_event::State{sentState(clock, c.next, record.uri)});
        clock.settle();
        EXPECT_EQ(controller.sideIndex(), c.side);
        EXPECT_EQ(controller.status(),
                  c.sideEnds ? PlaybackController::Status::sideEnded : PlaybackController::Status::playing);
        EXPECT_EQ(engine->pauses, c.sideEnds ? 1 : 0);
    }
}

// A track from outside the library plays on a plain disc named after it, which the deck's
// controls pause and seek, and which follows the other app's next track.
TEST(AppModelSentHere, ATrackFromOutsideTheLibraryPlaysOnAPlainDiscNamedAfterIt)
{
    // Three contexts: none, an album missing from the library, and a context that is not an album.
    // Each of them must give a plain disc.
    struct Case {
        const char *name;
        std::optional<QString> context;
    };
    for (const Case &c : {Case{"a track alone", std::nullopt}, Case{"an album not in the library", u"spotify:album:elsewhere"_s},
                          Case{"an artist's page", u"spotify:artist:someone"_s}}) {
        SCOPED_TRACE(c.name);
        KeptLogin login;
        ManualClock &clock = login.clock;
        ScriptedEngine *engine = nullptr;
        AppModel model(login.services(&engine));
        clock.advanceSeconds(1);

        // The sent title and artist name the disc, which has no artwork and a single side.
        engine->send(engine_event::State{
            sentState(clock, u"spotify:track:far1"_s, c.context, u"Harbour Lights"_s, u"Ada Quist, Bo Lind"_s)});
        clock.advanceSeconds(5);
        const PlaybackController &controller = model.controller();
        ASSERT_TRUE(controller.record());
        EXPECT_TRUE(controller.holdsSentTrack());
        EXPECT_EQ(controller.record()->title, u"Harbour Lights"_s);
        EXPECT_EQ(controller.record()->artist, u"Ada Quist, Bo Lind"_s);
        EXPECT_FALSE(controller.record()->artworkURL);
        ASSERT_EQ(controller.record()->sides.size(), 1);
        EXPECT_EQ(controller.status(), PlaybackController::Status::playing);
        const Turntable &deck = model.turntable();
        ASSERT_TRUE(deck.record());
        EXPECT_EQ(deck.record()->title, u"Harbour Lights"_s);
        EXPECT_TRUE(deck.settled());
        EXPECT_TRUE(deck.motor());

        // The deck's seek and pause reach the engine as they would for any record.
        model.controller().seek(60'000);
        ASSERT_EQ(engine->seeks.size(), 1u);
        EXPECT_EQ(engine->seeks[0], 60'000);
        model.controller().pause();
        EXPECT_EQ(engine->pauses, 1);
        EXPECT_EQ(controller.status(), PlaybackController::Status::paused);
        // Plays of a plain disc add nothing to the history.
        EXPECT_TRUE(model.history().entries().isEmpty()) << "a plain disc is no record of the library";

        // The other app goes on to its next track: the disc is named after that one.
        engine->send(engine_event::State{sentState(clock, u"spotify:track:far2"_s, c.context, u"Low Tide"_s)});
        // The next track replaces the disc with one named after it, playing again, with no further
        // pause from this program.
        clock.advanceSeconds(5);
        ASSERT_TRUE(controller.record());
        EXPECT_EQ(controller.record()->title, u"Low Tide"_s);
        EXPECT_EQ(controller.status(), PlaybackController::Status::playing);
        EXPECT_EQ(engine->pauses, 1) << "what the other app sends plays on";
    }
}
