// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/PlatformChoice.h"

#include <gtest/gtest.h>

using namespace velloran;

// Which platforms the program asks Qt for, session by session.
TEST(PlatformChoice, AWaylandSessionGetsWaylandWithX11BehindIt)
{
    // Each row names a session, gives its SessionDisplays, and the platform list expected back,
    // where std::nullopt means that no list is asked for at all.
    struct Case {
        const char *what;
        SessionDisplays session;
        std::optional<QByteArray> platforms;
    };
    // Going by the rows' labels, the fields are a platform asked for by name, the session type, a
    // Wayland compositor and X11 at hand. With no name, either sign of Wayland gives this list. A
    // name yields std::nullopt unless it is plain "wayland" with X11 present.
    const QByteArray both("wayland;xcb");
    for (const Case &c : {
             Case{"Wayland session", {{}, "wayland", true, true}, both},
             Case{"Wayland compositor without a session type", {{}, {}, true, false}, both},
             Case{"session type alone", {{}, "wayland", false, false}, both},
             Case{"X11 session", {{}, "x11", false, true}, std::nullopt},
             Case{"no display at all", {{}, "tty", false, false}, std::nullopt},
             Case{"Wayland by name, X11 at hand", {"wayland", "wayland", true, true}, both},
             Case{"Wayland by name, no X11", {"wayland", "wayland", true, false}, std::nullopt},
             Case{"X11 by name on Wayland", {"xcb", "wayland", true, true}, std::nullopt},
             Case{"a list of the user's", {"wayland-egl;xcb", "wayland", true, true}, std::nullopt},
             Case{"offscreen", {"offscreen", "wayland", true, true}, std::nullopt},
         })
        EXPECT_EQ(preferredPlatforms(c.session), c.platforms) << c.what;
}
