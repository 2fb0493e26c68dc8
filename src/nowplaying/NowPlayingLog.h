// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLoggingCategory>

namespace velloran {

// The MPRIS player on the session bus.
// Warnings by default; QT_LOGGING_RULES="velloran.nowplaying.*=true" shows the rest.
Q_DECLARE_LOGGING_CATEGORY(nowPlayingLog)

} // namespace velloran
