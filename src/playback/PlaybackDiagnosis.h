// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace velloran {

// What is known of whether this computer can play Spotify. Each check is unknown until
// something has looked.
struct PlaybackChecks {
    std::optional<bool> aac;              // the web engine plays AAC audio
    std::optional<bool> mediaSource;      // Media Source Extensions, with AAC
    std::optional<bool> widevineFound;    // a Widevine module found on this computer
    std::optional<bool> widevineAccepted; // the web engine offers the Widevine key system
    std::optional<bool> premium;          // the account is Premium, as far as Spotify has said
    // The player is Spotify's own, which needs AAC, Media Source Extensions and Widevine; the
    // demo's stand-in needs none of them (told to, it fails to start as Spotify's does
    // without Widevine).
    bool realPlayer = true;

    bool operator==(const PlaybackChecks &) const = default;
};

// Why the player did not get ready, when it did not.
enum class PlayerFailure {
    none,
    scriptUnreachable, // the player's script did not load
    initialisation,    // the player would not start (Spotify's player says no more)
    account,           // Spotify refused the account for playback
    timedOut,          // no answer either way within the wait
};

// The one sentence, with its remedy, for the first missing piece that keeps this computer from
// playing; nothing when nothing known is missing. A failure of the player is explained by the
// checks when they explain it (a player that would not start without Widevine).
std::optional<QString> playbackDiagnosis(const PlaybackChecks &checks, PlayerFailure failure = PlayerFailure::none);

// One check as the "Why is there no sound?" dialog lists it.
struct CheckLine {
    QString name;   // "Widevine module"
    QString result; // "not found"
    bool passed = false;
    bool known = false;

    bool operator==(const CheckLine &) const = default;
};

QList<CheckLine> playbackCheckLines(const PlaybackChecks &checks);

// How long a play waits for the player to connect before saying it did not.
inline constexpr int playerReadySeconds = 20;

} // namespace velloran
