// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/PlaybackLogging.h"

namespace velloran {

Q_LOGGING_CATEGORY(lcPlayback, "velloran.playback", QtWarningMsg)

} // namespace velloran
