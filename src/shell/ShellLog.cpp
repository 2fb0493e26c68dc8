// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/ShellLog.h"

namespace velloran {

Q_LOGGING_CATEGORY(shellLog, "velloran.shell", QtWarningMsg)

} // namespace velloran
