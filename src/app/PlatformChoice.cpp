// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/PlatformChoice.h"

#include <QtGlobal>

namespace velloran {

SessionDisplays SessionDisplays::fromEnvironment()
{
    return {qgetenv("QT_QPA_PLATFORM"), qgetenv("XDG_SESSION_TYPE"), qEnvironmentVariableIsSet("WAYLAND_DISPLAY"),
            qEnvironmentVariableIsSet("DISPLAY")};
}

std::optional<QByteArray> preferredPlatforms(const SessionDisplays &session)
{
    if (session.requested.isEmpty()) {
        // Qt itself puts X11 first on some Wayland desktops.
        if (session.sessionType == "wayland" || session.wayland)
            return QByteArray("wayland;xcb");
        return std::nullopt;
    }
    // Wayland asked for by name, with X11 at hand should its plugin be missing.
    if (session.requested == "wayland" && session.x11)
        return QByteArray("wayland;xcb");
    return std::nullopt;
}

} // namespace velloran
