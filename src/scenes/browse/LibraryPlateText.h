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
};

struct PlateText {
    QString text;
    // The plate offers "Try again", which loads the library anew.
    bool offersRetry = false;

    bool operator==(const PlateText &) const = default;
};

// What the plate says, if anything: a wait Spotify asked for first (nothing else moves until
// it ends), then a failed refresh, then the progress of a first load with nothing saved, then
// the scene's note. A refresh over saved records says nothing while it runs; the records are
// in view.
std::optional<PlateText> libraryPlateText(const LibraryState &state, Instant now);

// "1,250" in English, "1.250" in German: a count grouped as the user's language groups digits
// (English for the C locale).
QString groupedCount(qint64 count, const QLocale &locale = QLocale());

} // namespace velloran
