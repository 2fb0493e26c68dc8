// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/turntable/FlipMotion.h"

namespace velloran {

FlipMotion::FlipMotion(FrameSubscription &frames, const Clock &clock)
    : Animation(frames)
    , m_clock(clock)
{
}

void FlipMotion::follow(bool flipping)
{
    if (!flipping) {
        // Clearing the start makes isMoving false and pose the rest pose.
        m_start.reset();
        return;
    }
    // Following true again during a flip restarts its time from now.
    m_start = m_clock.now();
    began();
}

FlipPose FlipMotion::pose() const
{
    return FlipPose::at(m_start ? std::optional(secondsBetween(*m_start, m_clock.now())) : std::nullopt);
}

} // namespace velloran
