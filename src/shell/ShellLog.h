// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLoggingCategory>

namespace velloran {

// The window's content: why a login failed.
// Warnings by default; QT_LOGGING_RULES="velloran.shell.*=true" shows the rest.
Q_DECLARE_LOGGING_CATEGORY(shellLog)

} // namespace velloran
