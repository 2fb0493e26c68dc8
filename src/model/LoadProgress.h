// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

namespace velloran {

// How far a refresh of the library has come: the albums and playlists read so far, of the
// number Spotify says there are.
struct LoadProgress {
    qint64 read = 0;
    qint64 total = 0;

    bool operator==(const LoadProgress &) const = default;
};

} // namespace velloran
