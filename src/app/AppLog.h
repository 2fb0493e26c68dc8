// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLoggingCategory>

namespace velloran {

// The program's start: settings and folders carried over from an earlier version.
// Warnings by default; QT_LOGGING_RULES="velloran.app.*=true" shows the rest.
Q_DECLARE_LOGGING_CATEGORY(appLog)

} // namespace velloran
