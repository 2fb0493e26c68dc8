// SPDX-License-Identifier: GPL-3.0-or-later
#include "paint/PaintLog.h"

namespace velloran {

Q_LOGGING_CATEGORY(paintLog, "velloran.paint", QtWarningMsg)

} // namespace velloran
