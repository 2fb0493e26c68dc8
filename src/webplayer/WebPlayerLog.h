// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLoggingCategory>

namespace velloran {

// The player page: its console, what it was refused, and why the player did not get ready.
// Warnings by default; QT_LOGGING_RULES="velloran.webplayer.*=true" shows the rest.
Q_DECLARE_LOGGING_CATEGORY(webPlayerLog)

} // namespace velloran
