// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLoggingCategory>

namespace velloran {

// Painting's resources: the fonts the program draws with.
// Warnings by default; QT_LOGGING_RULES="velloran.paint.*=true" shows the rest.
Q_DECLARE_LOGGING_CATEGORY(paintLog)

} // namespace velloran
