// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/ModelLog.h"

namespace velloran {

Q_LOGGING_CATEGORY(modelLog, "velloran.model", QtWarningMsg)

} // namespace velloran
