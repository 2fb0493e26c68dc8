// SPDX-License-Identifier: GPL-3.0-or-later
#include "connect/PollSchedule.h"

namespace velloran {

// Playing with the window hidden, or paused with it shown, falls through to ten seconds. Only
// paused and hidden gives none.
std::optional<double> pollSeconds(bool playing, bool turntableShown, bool windowShown)
{
    if (playing && turntableShown && windowShown)
        return 1.0;
    if (!playing && !windowShown)
        return std::nullopt;
    return 10.0;
}

} // namespace velloran
