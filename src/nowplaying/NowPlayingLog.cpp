// SPDX-License-Identifier: GPL-3.0-or-later
#include "nowplaying/NowPlayingLog.h"

namespace velloran {

Q_LOGGING_CATEGORY(nowPlayingLog, "velloran.nowplaying", QtWarningMsg)

} // namespace velloran
