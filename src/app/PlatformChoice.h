// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <optional>

namespace velloran {

// What the session offers, as its environment says.
struct SessionDisplays {
    QByteArray requested;   // QT_QPA_PLATFORM as the user set it, if at all
    QByteArray sessionType; // XDG_SESSION_TYPE
    bool wayland = false;   // WAYLAND_DISPLAY is set
    bool x11 = false;       // DISPLAY is set

    static SessionDisplays fromEnvironment();
};

// The platforms Qt is to try in order, when they differ from what it would pick itself: on a
// Wayland session Wayland first, and X11 (through XWayland) after it, so that a computer
// without Qt's Wayland plugin starts on X11 instead of failing. A choice the user made of some
// other platform, or of a list, stands.
std::optional<QByteArray> preferredPlatforms(const SessionDisplays &session);

} // namespace velloran
