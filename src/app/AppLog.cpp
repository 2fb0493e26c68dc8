// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AppLog.h"

namespace velloran {

Q_LOGGING_CATEGORY(appLog, "velloran.app", QtWarningMsg)

} // namespace velloran
