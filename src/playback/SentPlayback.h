// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/Record.h"
#include "playback/AudioEngine.h"

#include <optional>

namespace velloran {

// What another app sent to play on this program's device, as the deck shows it.
namespace sent {

// Whether a player's context is one another app chose: an album, a playlist, an artist, a
// show or a user's collection. This program hands the player a list of tracks, which has no
// context; the service's own continuations (stations, recommendations) are not a choice.
bool isChosenContext(const QString &uri);

// Where the state's track lies on `record`: its side and its place on that side.
struct Place {
    qint64 side = 0;
    qint64 track = 0;
    bool operator==(const Place &) const = default;
};
std::optional<Place> placeOf(const Record &record, const EngineState &state);

// A plain disc named after the state's track: one side holding that track alone, no cover.
Record plainDisc(const EngineState &state);
// Whether `record` is such a plain disc rather than a record of the library.
bool isPlainDisc(const Record &record);

} // namespace sent

} // namespace velloran
