// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/Turntable.h"

#include "playback/StageGeometry.h"

#include <QPointer>

#include <cmath>
#include <numbers>

namespace velloran {

namespace {

// Two absent records count as the same, and two present ones are compared by id alone, so a record
// whose other fields differ but whose id matches still counts as the same.
bool sameID(const std::optional<Record> &a, const std::optional<Record> &b)
{
    return (!a && !b) || (a && b && a->id == b->id);
}

std::chrono::nanoseconds toNanoseconds(double seconds)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(std::max(seconds, 0.0)));
}

} // namespace

// The m_seen* fields start at the controller's current values, so a later queued signal that only
// repeats them is dropped by the follow handlers. The speed switch starts from the stored setting,
// or false when none is stored.
Turntable::Turntable(PlaybackController &controller, Clock &clock, QSettings &settings, QObject *parent)
    : QObject(parent)
    , m_controller(controller)
    , m_clock(clock)
    , m_settings(settings)
    , m_at45(settings.value(at45Key, false).toBool())
    , m_seenStatus(controller.status())
    , m_seenRecordID(controller.record() ? std::optional(controller.record()->id) : std::nullopt)
    , m_seenSideIndex(controller.sideIndex())
{
    // Queued connections make the follow handlers run on a later turn of the event loop, not
    // inside the controller's emit. So a signal caused by the deck's own setRecord or start call
    // arrives after that call has returned.
    connect(&controller, &PlaybackController::statusChanged, this, &Turntable::followStatus, Qt::QueuedConnection);
    connect(&controller, &PlaybackController::recordChanged, this, &Turntable::followRecord, Qt::QueuedConnection);
    connect(&controller, &PlaybackController::sideIndexChanged, this, &Turntable::followSide, Qt::QueuedConnection);
}

// Writes and emits only when the value differs, so assigning the same value twice emits once. The
// signal receives the stored value.
template<typename T, typename Signal>
void Turntable::assign(T &field, const T &value, Signal signal)
{
    if (field == value)
        return;
    field = value;
    Q_EMIT(this->*signal)(field);
}

void Turntable::setDragAngle(std::optional<double> angle)
{
    assign(m_dragAngle, angle, &Turntable::dragAngleChanged);
}

void Turntable::setPitch(double pitch)
{
    assign(m_pitch, pitch, &Turntable::pitchChanged);
}

void Turntable::setTargetLight(bool on)
{
    assign(m_targetLight, on, &Turntable::targetLightChanged);
}

// The setting is written and synced even when the value did not change, while the signal fires
// only on a change.
void Turntable::setAt45(bool value)
{
    assign(m_at45, value, &Turntable::at45Changed);
    m_settings.setValue(at45Key, value);
    m_settings.sync();
}

// 33⅓ or 45 rpm scaled by the pitch percentage. For example, pitch 6 at 33⅓ gives 33.33 × 1.06 ≈
// 35.33, and pitch -8 at 45 gives 41.4.
double Turntable::rpm() const
{
    return (m_at45 ? 45.0 : 100.0 / 3.0) * (m_pitch / 100.0 + 1.0);
}

// True only when the disc is down and not mid-flip, the controller holds the deck's record (by
// id), and the controller's side is the face that is up.
bool Turntable::isOnCurrentSide() const
{
    return m_settled && !m_flipping && sameID(m_controller.record(), m_record) && m_controller.sideIndex() == m_faceUp;
}

// At 0 degrees the stylus sits at (pivot x, pivot y + armLength). At 90 degrees it sits at (pivot
// x − armLength, pivot y), so positive angles swing it toward smaller x.
std::pair<double, double> Turntable::stylusPosition(double angleDegrees)
{
    const double theta = angleDegrees * std::numbers::pi / 180.0;
    return {stage::tonearmPivot.x() - stage::armLength * std::sin(theta),
            stage::tonearmPivot.y() + stage::armLength * std::cos(theta)};
}

// Waiting and the generation check.

QCoro::Task<> Turntable::wait(double seconds, qint64 generation)
{
    // The QPointer tells, after the sleep, whether the deck was destroyed meanwhile. Gone is
    // thrown then instead of touching members, and it passes through the handlers below, which
    // catch only Cancelled.
    QPointer<Turntable> self(this);
    co_await m_clock.sleep(toNanoseconds(seconds));
    if (!self)
        throw Gone{};
    // Any nextGeneration call during the sleep makes this choreography stop here.
    if (m_generation != generation)
        throw Cancelled{};
}

// A superseded choreography finishes its current move before it notices; a new one that
// needs the disc waits for that move to end, so both agree on where the disc is.
QCoro::Task<> Turntable::waitForRunningMove(qint64 generation)
{
    // With no move recorded, this returns without suspending and without checking the generation.
    if (!m_discMove)
        co_return;
    // Sleeps only for what is left of the move. For example, a 1.6 s move begun 1.0 s ago costs
    // 0.6 s.
    const Instant end = m_discMove->end();
    const Instant now = m_clock.now();
    if (end <= now)
        co_return;
    QPointer<Turntable> self(this);
    co_await m_clock.sleep(std::chrono::duration_cast<std::chrono::nanoseconds>(end - now));
    if (!self)
        throw Gone{};
    if (m_generation != generation)
        throw Cancelled{};
}

// Each call takes a new token and gives it to the coroutine, which then applies its value only if
// no later call (or clear) has taken a newer one.
void Turntable::setSleeveEmptyLater(bool empty, double delaySeconds)
{
    // Only the latest request lands, so a stale one cannot empty a sleeve its disc went back into.
    const qint64 token = ++m_sleeveEmptyToken;
    QPointer<Turntable> self(this);
    // The values are passed as coroutine parameters, so they are stored in the coroutine's frame
    // rather than referring to this call's locals. The clock is still held by reference.
    [](Clock &clock, QPointer<Turntable> turntable, bool value, double delay, qint64 ticket) -> QCoro::Task<> {
        co_await clock.sleep(toNanoseconds(delay));
        if (turntable && turntable->m_sleeveEmptyToken == ticket)
            turntable->assign(turntable->m_sleeveEmpty, value, &Turntable::sleeveEmptyChanged);
    }(m_clock, self, empty, delaySeconds, token);
}

// The disc's moves.

QCoro::Task<> Turntable::seatDisc(qint64 generation)
{
    // Waits out a move begun by an older choreography first. If the disc is already on the platter
    // afterwards, seating does nothing.
    co_await waitForRunningMove(generation);
    if (m_place != Place::sleeve)
        co_return;
    // The place switches to platter as the move starts, not when it ends, while settled stays
    // false until the disc is down.
    assign(m_settled, false, &Turntable::settledChanged);
    const DiscMove move{DiscMove::Kind::out, m_clock.now(), outSeconds};
    assign(m_discMove, std::optional(move), &Turntable::discMoveChanged);
    assign(m_place, Place::platter, &Turntable::placeChanged);
    // The sleeve turns empty partway through the 1.6 s move, at the landing fraction of the out
    // move.
    setSleeveEmptyLater(true, landingFraction(DiscMove::Kind::out) * outSeconds);
    try {
        // The wait throws only after its full sleep, so on Cancelled the move has already run its
        // length. If no later move replaced this one, it is finished here before rethrowing so the
        // caller stops too.
        co_await wait(outSeconds, generation);
    } catch (const Cancelled &) {
        // The move ran its whole length before the cancellation was seen: the disc is down.
        if (m_discMove == move) {
            assign(m_discMove, std::optional<DiscMove>(), &Turntable::discMoveChanged);
            assign(m_settled, true, &Turntable::settledChanged);
        }
        throw;
    }
    assign(m_settled, true, &Turntable::settledChanged);
    assign(m_discMove, std::optional<DiscMove>(), &Turntable::discMoveChanged);
}

// Does nothing unless the disc is on the platter. With parkFirst, the arm is parked and the motor
// stopped, then 0.9 s pass before the disc moves.
QCoro::Task<> Turntable::stowDisc(bool parkFirst, qint64 generation)
{
    if (m_place != Place::platter)
        co_return;
    if (parkFirst) {
        parkAndStop();
        co_await wait(parkSeconds, generation);
    }
    co_await waitForRunningMove(generation);
    // Checked again because an older choreography's move, waited out just above, may already have
    // put the disc into the sleeve.
    if (m_place != Place::platter)
        co_return;
    assign(m_settled, false, &Turntable::settledChanged);
    // Unlike seating, the place stays platter for the whole 1.36 s and only becomes sleeve in
    // intoSleeve.
    const DiscMove move{DiscMove::Kind::in, m_clock.now(), inSeconds};
    assign(m_discMove, std::optional(move), &Turntable::discMoveChanged);
    setSleeveEmptyLater(false, landingFraction(DiscMove::Kind::in) * inSeconds);
    // Clears sleeveEmpty directly as well, so the sleeve shows full even if the delayed request
    // has not landed.
    const auto intoSleeve = [this] {
        assign(m_place, Place::sleeve, &Turntable::placeChanged);
        assign(m_discMove, std::optional<DiscMove>(), &Turntable::discMoveChanged);
        assign(m_sleeveEmpty, false, &Turntable::sleeveEmptyChanged);
    };
    try {
        co_await wait(inSeconds, generation);
    } catch (const Cancelled &) {
        if (m_discMove == move)
            intoSleeve();
        throw;
    }
    // The face is reset to 0 only on a completed stow; a cancelled stow keeps the face that was
    // up.
    assign(m_faceUp, qint64{0}, &Turntable::faceUpChanged);
    intoSleeve();
}

// Two halves of 0.462 s each, with the face changed at the midpoint, for 0.924 s in all. A
// cancellation during the first half leaves the face unchanged, and flipping is cleared on either
// path.
QCoro::Task<> Turntable::flip(qint64 toFace, qint64 generation)
{
    assign(m_flipping, true, &Turntable::flippingChanged);
    try {
        co_await wait(flipHalfSeconds, generation);
        assign(m_faceUp, toFace, &Turntable::faceUpChanged);
        co_await wait(flipHalfSeconds, generation);
    } catch (const Cancelled &) {
        assign(m_flipping, false, &Turntable::flippingChanged);
        throw;
    }
    assign(m_flipping, false, &Turntable::flippingChanged);
}

// The arm is lowered even when the record has no first side or no tracks on it. In that case
// nothing is started. The arrival flags are cleared once play is under way.
QCoro::Task<> Turntable::playSideA(qint64 generation)
{
    if (m_faceUp != 0)
        co_await flip(0, generation);
    assign(m_armParked, false, &Turntable::armParkedChanged);
    if (m_record && !m_record->sides.isEmpty() && !m_record->sides.front().tracks.isEmpty()) {
        m_controller.setRecord(m_record);
        m_controller.start(0, 0, 0, false);
    }
    if (m_incoming) {
        assign(m_incoming, std::optional<Incoming>(), &Turntable::incomingChanged);
        assign(m_sleeveArriving, false, &Turntable::sleeveArrivingChanged);
    }
}

// Power is left on. The controller is paused only if it is active.
void Turntable::parkAndStop()
{
    assign(m_armParked, true, &Turntable::armParkedChanged);
    if (m_controller.isActive())
        m_controller.pause();
    assign(m_motor, false, &Turntable::motorChanged);
}

// Gestures.

void Turntable::load(const Record &record, bool arriving)
{
    // The coroutine is started and not awaited, and the new generation stops any older
    // choreography at its next wait.
    runLoad(record, arriving, nextGeneration());
}

QCoro::Task<> Turntable::runLoad(Record record, bool arriving, qint64 generation)
{
    try {
        // The same record again: no stow and no sleeve change, just switches on, seat the disc if
        // it is in the sleeve, and play side A.
        if (m_record && m_record->id == record.id) {
            assign(m_sideOver, std::optional<qint64>(), &Turntable::sideOverChanged);
            assign(m_power, true, &Turntable::powerChanged);
            assign(m_motor, true, &Turntable::motorChanged);
            co_await seatDisc(generation);
            co_await playSideA(generation);
            co_return;
        }
        // Decided before stowing, because it chooses both the incoming state and whether the old
        // sleeve is sent away.
        const bool heldAnother = m_record.has_value();
        // The arrival is shown as holding while another record must leave first, and as landing at
        // once otherwise.
        if (arriving) {
            m_arrivalOwner = generation;
            assign(m_incoming, std::optional(heldAnother ? Incoming::holding : Incoming::landing),
                   &Turntable::incomingChanged);
        }
        co_await stowDisc(true, generation);
        if (heldAnother) {
            m_sleeveAwayOwner = generation;
            assign(m_sleeveAway, true, &Turntable::sleeveAwayChanged);
            co_await wait(sleeveAwaySeconds, generation);
        }
        // The record changes only after the old sleeve has been away for 0.45 s, and the new
        // record starts with face 0.
        assign(m_record, std::optional(record), &Turntable::recordChanged);
        assign(m_faceUp, qint64{0}, &Turntable::faceUpChanged);
        if (arriving) {
            assign(m_sleeveArriving, true, &Turntable::sleeveArrivingChanged);
            assign(m_sleeveAway, false, &Turntable::sleeveAwayChanged);
            assign(m_incoming, std::optional(Incoming::landing), &Turntable::incomingChanged);
            // An arriving sleeve lands over 0.75 s, then there is a 0.15 s pause; a sleeve that is
            // not arriving waits 0.3 s instead.
            co_await wait(0.75, generation);
            assign(m_sleeveArriving, false, &Turntable::sleeveArrivingChanged);
            assign(m_incoming, std::optional<Incoming>(), &Turntable::incomingChanged);
            co_await wait(0.15, generation);
        } else {
            assign(m_sleeveAway, false, &Turntable::sleeveAwayChanged);
            co_await wait(0.3, generation);
        }
        assign(m_sideOver, std::optional<qint64>(), &Turntable::sideOverChanged);
        assign(m_power, true, &Turntable::powerChanged);
        assign(m_motor, true, &Turntable::motorChanged);
        co_await seatDisc(generation);
        co_await playSideA(generation);
    } catch (const Cancelled &) {
        // Clears only the arrival flags this generation still owns, so flags taken over by the
        // newer choreography stay.
        releaseArrival(generation);
    }
}

void Turntable::restore(const Record &record, qint64 side, qint64 sideMs)
{
    // Requires an empty deck, an available controller and a side in range. For example, a
    // two-sided record accepts side 0 or 1 and rejects 2.
    if (m_record || !m_controller.isAvailable() || side < 0 || side >= record.sides.size())
        return;
    // Cancels any choreography under way before the deck is set directly, with no waits.
    nextGeneration();
    // The deck first, so that following the controller's record and side finds them in place.
    assign(m_record, std::optional(record), &Turntable::recordChanged);
    assign(m_faceUp, side, &Turntable::faceUpChanged);
    assign(m_place, Place::platter, &Turntable::placeChanged);
    assign(m_settled, true, &Turntable::settledChanged);
    assign(m_sleeveEmpty, true, &Turntable::sleeveEmptyChanged);
    assign(m_armParked, true, &Turntable::armParkedChanged);
    m_controller.restore(record, side, sideMs);
}

// Owners are generation numbers. Generations start at 1 after the first increment, so the 0 that
// clear() stores matches no choreography.
void Turntable::releaseArrival(qint64 generation)
{
    // Whatever superseded this choreography did not take the arrival over: no sleeve is on
    // its way any more, and the old one stays on the table.
    if (m_arrivalOwner == generation) {
        assign(m_incoming, std::optional<Incoming>(), &Turntable::incomingChanged);
        assign(m_sleeveArriving, false, &Turntable::sleeveArrivingChanged);
    }
    if (m_sleeveAwayOwner == generation)
        assign(m_sleeveAway, false, &Turntable::sleeveAwayChanged);
}

void Turntable::place(const Record &record)
{
    // Returns without a new generation, so a choreography already under way keeps running.
    if (m_record && m_record->id == record.id)
        return;
    runPlace(record, nextGeneration());
}

// Stows the current disc and swaps the record without seating or playing it. The old sleeve goes
// away only when a different record was held.
QCoro::Task<> Turntable::runPlace(Record record, qint64 generation)
{
    try {
        co_await stowDisc(true, generation);
        if (m_record && m_record->id != record.id) {
            m_sleeveAwayOwner = generation;
            assign(m_sleeveAway, true, &Turntable::sleeveAwayChanged);
            co_await wait(sleeveAwaySeconds, generation);
        }
        assign(m_record, std::optional(record), &Turntable::recordChanged);
        assign(m_faceUp, qint64{0}, &Turntable::faceUpChanged);
        assign(m_sideOver, std::optional<qint64>(), &Turntable::sideOverChanged);
        assign(m_sleeveAway, false, &Turntable::sleeveAwayChanged);
    } catch (const Cancelled &) {
        releaseArrival(generation);
    }
}

// Unlike the other gestures, this one can be awaited. A superseded stow ends normally because
// Cancelled is swallowed.
QCoro::Task<> Turntable::putAway()
{
    const qint64 generation = nextGeneration();
    try {
        co_await stowDisc(true, generation);
    } catch (const Cancelled &) {
    }
}

void Turntable::play(qint64 side, bool useFaceUp, qint64 track)
{
    if (!m_record)
        return;
    // With useFaceUp, the side is the face up when play is called, not when the disc is seated.
    runPlay(useFaceUp ? m_faceUp : side, track, nextGeneration());
}

QCoro::Task<> Turntable::runPlay(qint64 side, qint64 track, qint64 generation)
{
    try {
        assign(m_sideOver, std::optional<qint64>(), &Turntable::sideOverChanged);
        assign(m_power, true, &Turntable::powerChanged);
        assign(m_motor, true, &Turntable::motorChanged);
        co_await seatDisc(generation);
        if (m_faceUp != side)
            co_await flip(side, generation);
        assign(m_armParked, false, &Turntable::armParkedChanged);
        // An out-of-range side or track leaves the disc seated and the arm lowered, with nothing
        // started.
        if (m_record && side >= 0 && side < m_record->sides.size() && track >= 0
            && track < m_record->sides[side].tracks.size()) {
            m_controller.setRecord(m_record);
            m_controller.start(side, track, 0, false);
        }
    } catch (const Cancelled &) {
    }
}

// Switching on only sets power and cancels nothing. Switching off cancels choreographies, parks
// the arm, stops the motor, then cuts power.
void Turntable::togglePower()
{
    if (!m_power) {
        assign(m_power, true, &Turntable::powerChanged);
        return;
    }
    nextGeneration();
    parkAndStop();
    assign(m_power, false, &Turntable::powerChanged);
}

void Turntable::startStop()
{
    // A running motor means stop, whatever is playing.
    if (m_motor) {
        nextGeneration();
        parkAndStop();
        return;
    }
    if (!m_record)
        return;
    // A paused side that is already on the platter and up resumes where it paused. Every other
    // case plays the face-up side from its first track.
    if (m_place == Place::platter && isOnCurrentSide() && m_controller.status() == PlaybackController::Status::paused) {
        nextGeneration();
        assign(m_power, true, &Turntable::powerChanged);
        assign(m_motor, true, &Turntable::motorChanged);
        assign(m_armParked, false, &Turntable::armParkedChanged);
        m_controller.resume();
        return;
    }
    play(0, true, 0);
}

void Turntable::cue()
{
    // Only with a disc on the platter. Pausing lifts playback but leaves the arm and motor as they
    // are; resuming needs a paused current side with the arm down.
    if (m_place != Place::platter)
        return;
    if (m_controller.isActive()) {
        m_controller.pause();
        return;
    }
    if (isOnCurrentSide() && m_controller.status() == PlaybackController::Status::paused && !m_armParked) {
        assign(m_power, true, &Turntable::powerChanged);
        assign(m_motor, true, &Turntable::motorChanged);
        m_controller.resume();
    }
}

void Turntable::releaseArm(double angleDegrees)
{
    setDragAngle(std::nullopt);
    const auto [x, y] = stylusPosition(angleDegrees);
    // Distance of the stylus from the platter centre; the drop counts as landing on the grooves
    // only between the inner and outer groove limits.
    const double r = std::hypot(x - stage::platterCentre.x(), y - stage::platterCentre.y());
    // Every release cancels running choreographies, even one that ends with the arm parked.
    nextGeneration();

    const bool onGrooves = m_place == Place::platter && m_settled && m_record && m_faceUp >= 0
        && m_faceUp < m_record->sides.size() && r >= stage::grooveInnerLimit && r <= stage::grooveOuterLimit;
    // Off the grooves, or with no settled disc, the arm parks and playback pauses. The motor is
    // left running.
    if (!onGrooves) {
        assign(m_armParked, true, &Turntable::armParkedChanged);
        if (m_controller.isActive())
            m_controller.pause();
        return;
    }

    const Side &side = m_record->sides[m_faceUp];
    const double f = stage::sideFraction(r);
    // The radius becomes a fraction of the side's length. For example, f = 0.25 on a 1,200,000 ms
    // side gives 300,000 ms.
    const auto sideMs = static_cast<qint64>(f * static_cast<double>(side.durationMs));

    assign(m_sideOver, std::optional<qint64>(), &Turntable::sideOverChanged);
    assign(m_power, true, &Turntable::powerChanged);
    assign(m_motor, true, &Turntable::motorChanged);
    assign(m_armParked, false, &Turntable::armParkedChanged);

    const auto status = m_controller.status();
    const SidePosition target = side.locate(sideMs);
    // Playing on the current side only seeks. A paused side seeks and resumes only when the target
    // track is the one the controller and engine already hold; otherwise the side is started at
    // the target track and offset.
    if (isOnCurrentSide() && status == PlaybackController::Status::playing) {
        m_controller.seek(sideMs);
    } else if (isOnCurrentSide() && status == PlaybackController::Status::paused && target.track == m_controller.trackIndex()
               && m_controller.engineHasTrack()) {
        m_controller.seek(sideMs);
        m_controller.resume();
    } else if (!side.tracks.isEmpty()) {
        // Dropping the needle always plays, also onto another track of a paused side.
        m_controller.setRecord(m_record);
        m_controller.start(m_faceUp, target.track, target.offsetMs, false);
    }
}

void Turntable::clear()
{
    // The tokens are bumped too, so a pending idle-motor timer or delayed sleeve change finds its
    // ticket stale and does nothing.
    nextGeneration();
    ++m_idleMotorToken;
    ++m_sleeveEmptyToken;
    m_arrivalOwner = 0;
    m_sleeveAwayOwner = 0;
    assign(m_incoming, std::optional<Incoming>(), &Turntable::incomingChanged);
    assign(m_sleeveArriving, false, &Turntable::sleeveArrivingChanged);
    assign(m_sleeveAway, false, &Turntable::sleeveAwayChanged);
    assign(m_discMove, std::optional<DiscMove>(), &Turntable::discMoveChanged);
    assign(m_flipping, false, &Turntable::flippingChanged);
    assign(m_place, Place::sleeve, &Turntable::placeChanged);
    assign(m_settled, false, &Turntable::settledChanged);
    assign(m_faceUp, qint64{0}, &Turntable::faceUpChanged);
    assign(m_sleeveEmpty, false, &Turntable::sleeveEmptyChanged);
    assign(m_sideOver, std::optional<qint64>(), &Turntable::sideOverChanged);
    assign(m_dragAngle, std::optional<double>(), &Turntable::dragAngleChanged);
    assign(m_motor, false, &Turntable::motorChanged);
    assign(m_power, false, &Turntable::powerChanged);
    assign(m_armParked, false, &Turntable::armParkedChanged);
    assign(m_record, std::optional<Record>(), &Turntable::recordChanged);
}

// Following the controller.

void Turntable::followStatus(PlaybackController::Status status)
{
    // Repeats are dropped. Any real change bumps the idle token, so a 90 s timer from an earlier
    // pause no longer stops the motor.
    if (status == m_seenStatus)
        return;
    m_seenStatus = status;
    ++m_idleMotorToken;
    switch (status) {
    case PlaybackController::Status::starting:
    case PlaybackController::Status::playing:
        assign(m_power, true, &Turntable::powerChanged);
        assign(m_motor, true, &Turntable::motorChanged);
        assign(m_armParked, false, &Turntable::armParkedChanged);
        assign(m_sideOver, std::optional<qint64>(), &Turntable::sideOverChanged);
        break;
    case PlaybackController::Status::paused:
        runIdleMotor(m_idleMotorToken);
        break;
    // Without auto-flip, the motor stops and sideOver records which side ran out. With auto-flip,
    // nothing changes here.
    case PlaybackController::Status::sideEnded:
        if (!m_controller.autoFlip()) {
            assign(m_motor, false, &Turntable::motorChanged);
            assign(m_sideOver, std::optional(m_controller.sideIndex()), &Turntable::sideOverChanged);
        }
        break;
    case PlaybackController::Status::idle:
        break;
    }
}

// Turns the motor off after 90 s only if the status has not changed since the pause and the
// controller is still paused; power stays on.
QCoro::Task<> Turntable::runIdleMotor(qint64 token)
{
    QPointer<Turntable> self(this);
    co_await m_clock.sleep(toNanoseconds(idleMotorSeconds));
    if (!self || token != m_idleMotorToken)
        co_return;
    if (m_controller.status() == PlaybackController::Status::paused)
        assign(m_motor, false, &Turntable::motorChanged);
}

void Turntable::followRecord(const std::optional<Record> &record)
{
    const std::optional<QString> id = record ? std::optional(record->id) : std::nullopt;
    if (id == m_seenRecordID)
        return;
    m_seenRecordID = id;
    // A controller with no record leaves the deck as it is. A record the deck already holds, such
    // as one it handed over itself in playSideA, is ignored.
    if (!record || sameID(record, m_record))
        return;
    // The side is read when the queued signal is handled, not when it was emitted.
    runAdopt(*record, m_controller.sideIndex(), nextGeneration());
}

QCoro::Task<> Turntable::runAdopt(Record record, qint64 side, qint64 generation)
{
    try {
        // Stows without parking, so the arm and motor are untouched. There is no sleeve-away step
        // before the controller's record takes the deck.
        co_await stowDisc(false, generation);
        assign(m_record, std::optional(record), &Turntable::recordChanged);
        assign(m_faceUp, side, &Turntable::faceUpChanged);
        co_await seatDisc(generation);
    } catch (const Cancelled &) {
    }
}

void Turntable::followSide(qint64 sideIndex)
{
    if (sideIndex == m_seenSideIndex)
        return;
    m_seenSideIndex = sideIndex;
    // Flips only when the deck holds the controller's record with the disc settled on the platter,
    // not already flipping, and the new side is not the one up.
    if (!m_controller.record() || !sameID(m_controller.record(), m_record) || m_place != Place::platter || !m_settled
        || m_flipping || sideIndex == m_faceUp)
        return;
    runFlipTo(sideIndex, nextGeneration());
}

QCoro::Task<> Turntable::runFlipTo(qint64 side, qint64 generation)
{
    try {
        co_await flip(side, generation);
    } catch (const Cancelled &) {
    }
}

} // namespace velloran
