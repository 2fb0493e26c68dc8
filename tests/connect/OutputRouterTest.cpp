// SPDX-License-Identifier: GPL-3.0-or-later
#include "ConnectFixture.h"

using namespace Qt::StringLiterals;
using velloran::standin::StandinConnect;
using Status = velloran::PlaybackController::Status;

namespace velloran::test {
namespace {

const QString playPath = u"/v1/me/player/play"_s;
const QString statePath = u"/v1/me/player"_s;

class OutputRouterTest : public ConnectFixture {};

TEST_F(OutputRouterTest, ListsTheDevicesAndKeepsTheChoiceAcrossARestart)
{
    // Before the router starts, the plate names this computer.
    EXPECT_EQ(outputs.plateText(), u"This computer"_s);
    router->start();
    settle();
    ASSERT_EQ(outputs.devices().size(), 2);
    EXPECT_EQ(outputs.devices()[0].name, u"Kitchen"_s);
    EXPECT_EQ(outputs.devices()[1].type, u"Smartphone"_s);

    outputs.choose(StandinConnect::kitchenID);
    ASSERT_NE(router->remote(), nullptr);
    EXPECT_EQ(outputs.plateText(), u"Kitchen · speaker"_s);
    EXPECT_EQ(&router->current(), router->remote());

    // A second router over the same settings reads the saved choice in its constructor, before any
    // start().
    SoundOutputs later;
    OutputRouter restarted(std::make_unique<ScriptedEngine>(clock), api, clock, *settings, later);
    ASSERT_TRUE(later.chosen().has_value());
    EXPECT_EQ(later.chosen()->id, StandinConnect::kitchenID);
    EXPECT_EQ(later.plateText(), u"Kitchen · speaker"_s);

    outputs.chooseThisComputer();
    EXPECT_EQ(router->remote(), nullptr);
    // Choosing this computer removes the saved device key, so a restart starts on this computer.
    EXPECT_FALSE(settings->contains(OutputRouter::deviceKey));
}

TEST_F(OutputRouterTest, TheDeckCommandsTheDeviceWithTheSidesURIsOffsetAndPosition)
{
    startOnKitchen();
    // Side 0, track index 1, 5000 ms into it; the play body carries these as offset position 1 and
    // position_ms 5000.
    controller->start(0, 1, 5000, false);
    settle();
    EXPECT_EQ(lastDevice(playPath), StandinConnect::kitchenID);
    const QJsonObject body = lastBody(playPath);
    EXPECT_EQ(body[u"uris"_s].toArray().toVariantList(), QVariant(sideURIs(0)).toList());
    EXPECT_EQ(body[u"offset"_s][u"position"_s].toInteger(), 1);
    EXPECT_EQ(body[u"position_ms"_s].toInteger(), 5000);
    EXPECT_EQ(controller->status(), Status::playing);
    EXPECT_EQ(kitchen().currentTrack(clock.now())->uri, sideURIs(0)[1]);

    // Three seconds on from 5000 ms: the device is at 8000 and the controller within 100 ms of it.
    run(3);
    EXPECT_EQ(kitchen().positionMs(clock.now()), 8000);
    EXPECT_NEAR(double(controller->trackPosition()), 8000.0, 100.0);

    controller->pause();
    settle();
    EXPECT_FALSE(kitchen().isPlaying(clock.now()));
    EXPECT_EQ(controller->status(), Status::paused);

    controller->resume();
    settle();
    EXPECT_TRUE(kitchen().isPlaying(clock.now()));

    const Side &side = controller->record()->sides[0];
    // The side offset of track 1 plus 20000 ms seeks to 20000 ms within that track on the device.
    controller->seek(side.startOffsets[1] + 20000);
    settle();
    EXPECT_EQ(lastDevice(u"/v1/me/player/seek"_s), StandinConnect::kitchenID);
    EXPECT_EQ(kitchen().positionMs(clock.now()), 20000);

    // The next side is sent as a new play request with side 1's URIs.
    controller->nextSide();
    settle();
    EXPECT_EQ(lastBody(playPath)[u"uris"_s].toArray().toVariantList(), QVariant(sideURIs(1)).toList());
    EXPECT_EQ(controller->sideIndex(), 1);
    EXPECT_EQ(controller->status(), Status::playing);
}

TEST_F(OutputRouterTest, AsksTheStateAsOftenAsWhatTheUserSeesNeeds)
{
    // The range of state requests expected over 60 seconds for each combination of what is shown
    // and whether it plays.
    struct Case {
        const char *name;
        bool turntableShown;
        bool windowShown;
        bool playing;
        int fewest;
        int most;
    };
    // Playing on a shown turntable asks about once a second (58 to 62 a minute); most other cases
    // about every ten seconds; at rest with the window hidden, never.
    const Case cases[] = {
        {"playing on the turntable", true, true, true, 58, 62},
        {"playing, the turntable not shown", false, true, true, 5, 7},
        {"playing, the window hidden", true, false, true, 5, 7},
        {"at rest, the window shown", true, true, false, 5, 7},
        {"at rest, the window hidden", false, false, false, 0, 0},
    };
    startOnKitchen();
    controller->start(0, 0, 0, false);
    settle();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.playing)
            controller->resume();
        else
            controller->pause();
        outputs.setTurntableShown(c.turntableShown);
        outputs.setWindowShown(c.windowShown);
        settle();
        // Ten seconds first, so requests still running from the previous case are not counted in
        // this one.
        run(10); // what was asked for the previous case is behind
        const int before = requests(statePath);
        run(60);
        const int asked = requests(statePath) - before;
        EXPECT_GE(asked, c.fewest);
        EXPECT_LE(asked, c.most);
    }
}

TEST_F(OutputRouterTest, TheSidesEndOnTheDeviceLiftsTheRecordWithOrWithoutAutoplay)
{
    for (const bool autoplay : {false, true}) {
        SCOPED_TRACE(autoplay ? "autoplay" : "the list's end");
        connect().setAutoplay(autoplay);
        startOnKitchen();
        outputs.setTurntableShown(true);
        const Side &side = controller->record()->sides[0];
        const qint64 last = side.tracks.size() - 1;
        // Starts 3 seconds before the side's last track ends, so the six seconds below run past
        // the end.
        controller->start(0, last, side.tracks[last].durationMs - 3000, false);
        settle();
        ASSERT_EQ(controller->status(), Status::playing);
        const int pausesBefore = requests(u"/v1/me/player/pause"_s);
        run(6);
        EXPECT_EQ(controller->status(), Status::sideEnded);
        EXPECT_FALSE(kitchen().isPlaying(clock.now()));
        // Past the list the program itself has to stop the device.
        EXPECT_EQ(requests(u"/v1/me/player/pause"_s) - pausesBefore, autoplay ? 1 : 0);
        if (autoplay) {
            EXPECT_FALSE(sideURIs(0).contains(kitchen().currentTrack(clock.now())->uri));
        }
    }
}

TEST_F(OutputRouterTest, SaysWhereTheSoundWentAndTakesItBack)
{
    startOnKitchen();
    outputs.setTurntableShown(true);
    controller->start(0, 0, 0, false);
    settle();
    run(2);
    // The router notices the move at its next state request, which comes each second while the
    // turntable is shown.
    connect().takeToPhone();
    run(2);
    ASSERT_TRUE(outputs.soundWentTo().has_value());
    EXPECT_EQ(outputs.plateText(), u"Playing on Phone"_s);
    EXPECT_EQ(controller->status(), Status::paused);

    outputs.takeSoundBack();
    settle();
    EXPECT_FALSE(outputs.soundWentTo().has_value());
    EXPECT_EQ(connect().activeID(), StandinConnect::kitchenID);
    EXPECT_EQ(controller->status(), Status::playing);

    // This computer's player loses the playback in the same way.
    run(1);
    outputs.chooseThisComputer();
    settle();
    // One play on this computer's engine: the side went on here at its place.
    ASSERT_EQ(page->plays.size(), 1u); // the side went on here at its place
    // Reports the engine at the play's starting position and track, so the controller counts it as
    // playing.
    page->sendState(false, page->plays[0].positionMs, page->plays[0].uris[page->plays[0].startIndex]);
    ASSERT_EQ(controller->status(), Status::playing);
    connect().takeToPhone();
    // The engine losing the playback makes the router ask the service where the sound went.
    page->send(engine_event::Cleared{});
    settle();
    ASSERT_TRUE(outputs.soundWentTo().has_value());
    EXPECT_EQ(outputs.soundWentTo()->name, u"Phone"_s);
    EXPECT_EQ(controller->status(), Status::paused);

    run(1);
    // Following the sound sends the next play to the phone and makes it the chosen output.
    outputs.followSound();
    settle();
    EXPECT_EQ(lastDevice(playPath), StandinConnect::phoneID);
    EXPECT_EQ(outputs.plateText(), u"Phone · phone"_s);
}

TEST_F(OutputRouterTest, ADeviceThatIsGoneFallsBackToThisComputerAndSaysSo)
{
    startOnKitchen();
    // The kitchen is offline while the first router still has it chosen.
    kitchen().online = false;

    // Found gone by the list at the next start.
    SoundOutputs later;
    OutputRouter restarted(std::make_unique<ScriptedEngine>(clock), api, clock, *settings, later);
    restarted.start();
    // The restarted router's device list lacks the kitchen, so it drops the choice and the saved
    // key.
    ASSERT_TRUE(waitUntil([&] { return !restarted.isBusy(); }));
    EXPECT_FALSE(later.chosen().has_value());
    EXPECT_EQ(later.plateText(), u"Kitchen isn't available · This computer"_s);
    EXPECT_FALSE(settings->contains(OutputRouter::deviceKey));

    // Found gone by a command.
    controller->start(0, 0, 0, false);
    settle();
    EXPECT_EQ(router->remote(), nullptr);
    EXPECT_EQ(outputs.plateText(), u"Kitchen isn't available · This computer"_s);
    EXPECT_EQ(controller->status(), Status::paused);
    EXPECT_TRUE(controller->lastError().has_value());
}

TEST_F(OutputRouterTest, ARouterGoneBeforeTheServiceAnswersIsNotTold)
{
    router->start();
    settle();
    // This computer sounded and lost the playback: the router asks where it went, and for
    // the devices, and is gone before either answer comes back.
    page->sendState(false, 0, sideURIs(0)[0]);
    // Cleared makes the router ask for the player state, and lookForDevices asks for the device
    // list.
    page->send(engine_event::Cleared{});
    outputs.lookForDevices();
    ASSERT_TRUE(router->isBusy());
    // The controller goes first, as it was built over the router.
    controller.reset();
    router.reset();

    // The answers come back to nobody; a new router over the same outputs reads the list.
    ASSERT_TRUE(waitUntil([this] { return requests(statePath) == 1; }));
    makeRouter();
    outputs.lookForDevices();
    settle();
    // Three device requests: one from start(), the one left without a router, and the new
    // router's.
    EXPECT_EQ(requests(u"/v1/me/player/devices"_s), 3);
    EXPECT_EQ(outputs.devices().size(), 2);
    EXPECT_FALSE(outputs.soundWentTo().has_value());
}

} // namespace
} // namespace velloran::test
