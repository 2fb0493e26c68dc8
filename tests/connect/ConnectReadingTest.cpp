// SPDX-License-Identifier: GPL-3.0-or-later
#include "connect/ConnectReading.h"
#include "core/Json.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velloran {
namespace {

TEST(ConnectReadingTest, ReadsThePlayersStateAndLeavesOutWhatIsNotATrack)
{
    // The time is not used by these checks, so a default Instant is enough.
    const Instant at{};
    // An empty body, as a 204 reply carries, means no device is active and gives no state.
    EXPECT_FALSE(readPlayer("", at).has_value()); // 204: nothing active

    // trackURI keeps the played item's uri while linkedFromURI takes the one it was linked from.
    const auto playing = readPlayer(R"({"device":{"id":"d1","name":"Kitchen","type":"Speaker","is_active":true},
        "is_playing":true,"progress_ms":4200,
        "item":{"uri":"spotify:track:b","duration_ms":90000,"linked_from":{"uri":"spotify:track:a"}}})",
                                    at);
    ASSERT_TRUE(playing && playing->device);
    EXPECT_EQ(playing->device->name, u"Kitchen"_s);
    EXPECT_TRUE(playing->hasTrack);
    EXPECT_FALSE(playing->state.paused);
    EXPECT_EQ(playing->state.positionMs, 4200);
    EXPECT_EQ(playing->state.trackURI, u"spotify:track:b"_s);
    EXPECT_EQ(playing->state.linkedFromURI, u"spotify:track:a"_s);

    // A null device and a null progress are accepted; an episode item leaves hasTrack false.
    const auto episode = readPlayer(R"({"device":null,"is_playing":true,"progress_ms":null,
        "item":{"uri":"spotify:episode:e","duration_ms":1}})",
                                    at);
    ASSERT_TRUE(episode);
    EXPECT_FALSE(episode->device);
    EXPECT_FALSE(episode->hasTrack);

    // A top level that is not an object throws rather than giving nothing.
    EXPECT_THROW(readPlayer("[1]", at), DecodeError);
}

TEST(ConnectReadingTest, ListsDevicesThatCanBeCommanded)
{
    // An entry with a null id and the bare number 7 are left out without an error.
    const QList<OutputDevice> devices = readDevices(R"({"devices":[
        {"id":"k","name":"Kitchen","type":"Speaker","is_active":false},
        {"id":null,"name":"Restricted","type":"TV"}, 7,
        {"id":"p","name":"Phone","type":"Smartphone","is_active":true}]})");
    ASSERT_EQ(devices.size(), 2);
    EXPECT_EQ(devices[0], (OutputDevice{u"k"_s, u"Kitchen"_s, u"Speaker"_s, false}));
    EXPECT_TRUE(devices[1].active);
    // A "devices" field that is not an array throws.
    EXPECT_THROW(readDevices(R"({"devices":{}})"), DecodeError);
}

TEST(ConnectReadingTest, PlateWordsForTheKinds)
{
    // Known types map to short words, an unknown type is lowercased, and an empty one becomes
    // "device".
    EXPECT_EQ(outputKindText(u"Speaker"_s), u"speaker"_s);
    EXPECT_EQ(outputKindText(u"Smartphone"_s), u"phone"_s);
    EXPECT_EQ(outputKindText(u"Automobile"_s), u"car"_s);
    EXPECT_EQ(outputKindText(u"Hologram"_s), u"hologram"_s);
    EXPECT_EQ(outputKindText({}), u"device"_s);
}

} // namespace
} // namespace velloran
