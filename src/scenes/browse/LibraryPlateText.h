// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Instant.h"
#include "model/LoadProgress.h"

#include <QLocale>
#include <QString>

#include <optional>

namespace velloran {

// The library's state as the browsing scenes' plate reads it.
struct LibraryState {
    bool hasEntries = false;
    bool isLoading = false;
    std::optional<LoadProgress> progress;
    std::optional<Instant> waitUntil;
    std::optional<QString> error;
    // What the scene has to say of its own work, when the library has nothing to say.
    std::optional<QString> sceneNote;
    // When a failed refresh starts again by itself.
    std::optional<Instant> retryAt = std::nullopt;
    // The running refresh is a try again, after a failure or a wait.
    bool retrying = false;
    // Why the account must be connected again; the records stay in view meanwhile.
    std::optional<QString> sessionEnded = std::nullopt;
};

struct PlateText {
    // What the plate's button does, if it shows one.
    enum class Action { none, tryAgain, tryAgainNow, connect };

    QString text;
    Action action = Action::none;

    bool offersAction() const { return action != Action::none; }
    bool operator==(const PlateText &) const = default;
};

// The words on the plate's button.
QString plateActionLabel(PlateText::Action action);

// What the plate says, if anything: a session Spotify ended first, with Connect; then a wait
// Spotify asked for (nothing else moves until it ends); "Trying again…" while a try again
// runs; a failed refresh, with when it is tried again by itself and "Try again now", or
// "Try again" for one that will not pass by itself; then the progress of a first load with
// nothing saved; then the scene's note. A refresh over saved records says nothing while it
// runs; the records are in view. No time already past is ever shown.
std::optional<PlateText> libraryPlateText(const LibraryState &state, Instant now);

// "1,250" in English, "1.250" in German: a count grouped as the user's language groups digits
// (English for the C locale).
QString groupedCount(qint64 count, const QLocale &locale = QLocale());

} // namespace velloran
