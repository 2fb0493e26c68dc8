// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/deck/DeckTargets.h"

#include "playback/Turntable.h"
#include "scenes/deck/DeckGeometry.h"

#include <algorithm>

namespace velloran {

// Reads everything at the one instant `at`. When the controller has no current side, both side
// fields keep their defaults: the duration stays empty, so deckInputs sends the arm to its rest.
DeckSnapshot DeckSnapshot::of(const Turntable &turntable, Instant at)
{
    const PlaybackController &controller = turntable.controller();
    DeckSnapshot s;
    s.motor = turntable.motor();
    s.at45 = turntable.at45();
    s.pitch = turntable.pitch();
    s.dragAngle = turntable.dragAngle();
    s.onCurrentSide = turntable.isOnCurrentSide();
    s.armParked = turntable.armParked();
    if (const Side *side = controller.currentSide()) {
        s.sideDurationMs = side->durationMs;
        s.sidePositionMs = controller.sidePosition(at);
    }
    s.status = controller.status();
    return s;
}

DeckInputs deckInputs(const DeckSnapshot &s)
{
    using Status = PlaybackController::Status;
    DeckInputs in;
    in.motor = s.motor;
    // Pitch is a percentage: at 45 with a pitch of 8, the target is 45 × 1.08 = 48.6 rpm.
    in.targetRPM = (s.at45 ? rpm45 : rpm33) * (1 + s.pitch / 100);
    // A drag wins over playback. The arm is marked resting and lifted, so when the drag ends, the
    // next inputs decide its goal again.
    if (s.dragAngle) {
        in.drag = s.dragAngle;
        in.rest = true;
        in.lifted = true;
        in.armTarget = 0;
        return in;
    }
    // A missing or zero duration would divide by zero. The clamp keeps a position past the side's
    // end at fraction 1, the innermost groove.
    if (s.onCurrentSide && !s.armParked && s.sideDurationMs && *s.sideDurationMs > 0) {
        const double fraction = std::clamp(double(s.sidePositionMs) / double(*s.sideDurationMs), 0.0, 1.0);
        in.armTarget = armAngle(deck::grooveRadius(fraction));
        switch (s.status) {
        case Status::starting:
        case Status::playing:
            in.rest = false;
            in.lifted = false;
            // Starting or playing drives the platter even if the deck's motor is off.
            in.motor = true;
            break;
        case Status::paused:
            in.rest = false;
            // Paused keeps the arm over its groove but raised.
            in.lifted = true;
            break;
        case Status::idle:
        case Status::sideEnded:
            in.rest = true;
            in.lifted = false;
            in.armTarget = 0;
            break;
        }
        return in;
    }
    // No playable side here, or the arm is parked, so the arm is lowered onto its rest.
    in.rest = true;
    in.lifted = false;
    in.armTarget = 0;
    return in;
}

} // namespace velloran
