// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/OwnFolder.h"

#include <QList>
#include <QSet>
#include <QStringList>

namespace velloran {

// The cover files to remove so that the disk cache fits in `budget` bytes: only files whose
// name is not in `inUse`, the least recently used (the oldest change) first, until the rest
// fit. Nothing when they fit already; every unused one when even that is not enough.
QStringList coversToEvict(QList<OwnFolder::File> covers, const QSet<QString> &inUse, qint64 budget);

} // namespace velloran
