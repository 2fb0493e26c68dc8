// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLoggingCategory>

namespace velloran {

// Playback diagnostics: warnings by default; QT_LOGGING_RULES="velloran.playback.*=true"
// shows the rest.
Q_DECLARE_LOGGING_CATEGORY(lcPlayback)

} // namespace velloran
