// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/sleeveback/SleeveBackLog.h"

namespace velloran {

Q_LOGGING_CATEGORY(sleeveBackLog, "velloran.sleeveback", QtWarningMsg)

} // namespace velloran
