// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/turntable/TurntableLog.h"

namespace velloran {

Q_LOGGING_CATEGORY(turntableLog, "velloran.turntable", QtWarningMsg)

} // namespace velloran
