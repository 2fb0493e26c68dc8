// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLoggingCategory>

namespace velloran {

// Spotify Connect devices: what their lookups and commands met that the menus do not show.
// Warnings by default; QT_LOGGING_RULES="velloran.connect.*=true" shows the rest.
Q_DECLARE_LOGGING_CATEGORY(connectLog)

} // namespace velloran
