// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLoggingCategory>

namespace velloran {

// The turntable screen: what a click on the table could not do.
// Warnings by default; QT_LOGGING_RULES="velloran.turntable.*=true" shows the rest.
Q_DECLARE_LOGGING_CATEGORY(turntableLog)

} // namespace velloran
