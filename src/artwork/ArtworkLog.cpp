// SPDX-License-Identifier: GPL-3.0-or-later
#include "artwork/ArtworkLog.h"

namespace velloran {

Q_LOGGING_CATEGORY(artworkLog, "velloran.artwork", QtWarningMsg)

} // namespace velloran
