// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Instant.h"

#include <QSettings>
#include <QString>

#include <memory>
#include <optional>

namespace velloran {

// Where QSettings keeps the settings of `application` for the user: the configuration
// folder's "<organisation>/<application>.conf".
QString settingsFilePath(const QString &organisation, const QString &application);

// Makes the settings file's name safe to open before QSettings does: a pipe there would block
// the start for good, and a link would have the next save write through it. A regular file,
// or a link to a regular file of the user's own, stays; anything else (a pipe, a device, a
// folder, a link elsewhere) is renamed aside as an unreadable file is. Gives the name it was
// given, when it was set aside.
std::optional<QString> setAsideUnsafeSettingsFile(const QString &path, Instant now);

} // namespace velloran
