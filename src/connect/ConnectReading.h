// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Instant.h"
#include "playback/AudioEngine.h"
#include "playback/SoundOutputs.h"

#include <QByteArray>
#include <QList>

#include <optional>

namespace velloran {

// The answer of GET /v1/me/player: the device that has the playback and its player.
struct PlayerReading {
    std::optional<OutputDevice> device;
    EngineState state;
    bool hasTrack = false; // an item that is a track
};

// GET /v1/me/player/devices. A device without an id (a restricted one the service cannot
// command) is left out, as is an entry that cannot be read. Throws DecodeError on a frame
// that is not a device list.
QList<OutputDevice> readDevices(const QByteArray &body);

// GET /v1/me/player, read at `at`; none for an empty answer (204: nothing active). Throws
// DecodeError when the answer is not a player object.
std::optional<PlayerReading> readPlayer(const QByteArray &body, Instant at);

} // namespace velloran
