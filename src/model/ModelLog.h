// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLoggingCategory>

namespace velloran {

// The library's loading and saving, and failures the model handles without telling the user.
// Warnings by default; QT_LOGGING_RULES="velloran.model.*=true" shows the rest.
Q_DECLARE_LOGGING_CATEGORY(modelLog)

} // namespace velloran
