// SPDX-License-Identifier: GPL-3.0-or-later
#include "connect/ConnectLog.h"

namespace velloran {

Q_LOGGING_CATEGORY(connectLog, "velloran.connect", QtWarningMsg)

} // namespace velloran
