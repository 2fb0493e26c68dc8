// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLoggingCategory>

namespace velloran {

// Covers and their caches: files that could not be read back.
// Warnings by default; QT_LOGGING_RULES="velloran.artwork.*=true" shows the rest.
Q_DECLARE_LOGGING_CATEGORY(artworkLog)

} // namespace velloran
