// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLoggingCategory>

namespace velloran {

// The drawer's panel: what a pick from the library could not do.
// Warnings by default; QT_LOGGING_RULES="velloran.sleeveback.*=true" shows the rest.
Q_DECLARE_LOGGING_CATEGORY(sleeveBackLog)

} // namespace velloran
