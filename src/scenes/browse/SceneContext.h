// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/Record.h"
#include "model/ShelfEntry.h"

#include <QRectF>

#include <functional>

class QSettings;

namespace velloran {

class ArtworkStore;
class Clock;
class LibraryAccess;
class Navigation;
class PlayHistory;

// What the program hands its browsing scenes, the same for each: the library and the plays
// they show, the settings they keep their choices in, the clock their motion runs on, the
// store their covers come from, where the user is, and the way a record goes to the
// turntable. Made once by whoever builds the rooms and passed down as it is; everything it
// refers to outlives the scenes.
struct SceneContext {
    // Hands the record to the turntable; `from` is the sleeve's rectangle in window
    // coordinates, where its flight begins.
    using PutOnTurntable = std::function<void(const ShelfEntry &entry, const Record &record, const QRectF &from)>;

    LibraryAccess &library;
    PlayHistory &history;
    QSettings &settings;
    Clock &clock;
    ArtworkStore &store;
    Navigation &navigation;
    PutOnTurntable putOnTurntable;
};

} // namespace velloran
