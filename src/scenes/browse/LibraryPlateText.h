#pragma once

#include "core/Instant.h"
#include "model/LoadProgress.h"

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
};

struct PlateText {
    QString text;
    // The plate offers "Try again", which loads the library anew.
    bool offersRetry = false;

    bool operator==(const PlateText &) const = default;
};

// What the plate says, if anything: a wait Spotify asked for first (nothing else moves until
// it ends), then a failed refresh, then the progress of a first load with nothing saved. A
// refresh over saved records says nothing while it runs; the records are in view.
std::optional<PlateText> libraryPlateText(const LibraryState &state, Instant now);

// "1,250", whatever the system's language: the plate's words are English.
QString groupedCount(qint64 count);

} // namespace velloran
