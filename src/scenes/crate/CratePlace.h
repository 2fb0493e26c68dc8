// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/LibraryItem.h"

#include <optional>

class QSettings;

namespace velloran::crate {

// The record the crate was left at, kept in the program's settings by the item it stands for,
// so a new crate (after a room switch or a restart) opens at it again.
std::optional<LibraryItem> storedPlace(const QSettings &settings);
void storePlace(QSettings &settings, const LibraryItem &item);

} // namespace velloran::crate
