// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Clock.h"
#include "paint/FrameClock.h"
#include "scenes/turntable/StagePoses.h"

#include <optional>

namespace velloran {

// The record turning over on the stage, one of its animations: it moves from the moment the
// turntable begins a flip until the turntable says the flip is over, and is drawn at
// `FlipPose::at` the time since it began. With motion off the record is simply turned.
class FlipMotion final : public Animation {
public:
    FlipMotion(FrameSubscription &frames, const Clock &clock);

    // Begins a flip now, or ends the one under way.
    void follow(bool flipping);
    // The record's pose now: at rest when nothing flips.
    FlipPose pose() const;

    bool isMoving() const override { return m_start.has_value(); }
    void finish() override { m_start.reset(); }

private:
    const Clock &m_clock;
    std::optional<Instant> m_start;
};

} // namespace velloran
