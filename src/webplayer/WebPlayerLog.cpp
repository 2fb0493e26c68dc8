// SPDX-License-Identifier: GPL-3.0-or-later
#include "webplayer/WebPlayerLog.h"

namespace velloran {

Q_LOGGING_CATEGORY(webPlayerLog, "velloran.webplayer", QtWarningMsg)

} // namespace velloran
