// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/PlaybackController.h"

#include "core/FailureForLog.h"
#include "playback/EngineError.h"
#include "playback/PlaybackLogging.h"
#include "playback/SentPlayback.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace velloran {

namespace {

// Drives one side of a record at a time through the audio engine and folds the engine's
// asynchronous events into the controller's own state. Commands set that state first and only then
// ask the engine. Each start carries a request number, so only the newest answer may report.
// Engine events are re-posted to the controller's thread, and handleState passes each player state
// through a chain of steps, where the first step that settles the state ends the turn. Position is
// an anchor (milliseconds at an instant) that the clock extrapolates while playing, and playback
// another app sent is placed on a found library record or on a plain disc.
const QString lostConnectionMessage = u"Lost the connection to Spotify."_s;
const QString startFailedMessage = u"Spotify didn't start the side. Try again."_s;

// Remote actions that count as repeats of each other within the repeat window.
struct RemoteKey {
    // Play, pause and toggle share group 0, so any two of them within the repeat window count as
    // one press; -1 differs from every named group.
    int group;
    // Only seeks keep their target, so two seeks to different places are both carried out.
    qint64 ms;
    bool operator==(const RemoteKey &) const = default;
};

// Builds the key perform compares; e.g. a seek to 12000 ms gives {3, 12000}, and every next gives
// {1, 0}.
RemoteKey remoteKey(const RemoteAction &action)
{
    switch (action.kind) {
    case RemoteAction::Kind::play:
    case RemoteAction::Kind::pause:
    case RemoteAction::Kind::toggle:
        return {0, 0};
    case RemoteAction::Kind::next:
        return {1, 0};
    case RemoteAction::Kind::previous:
        return {2, 0};
    case RemoteAction::Kind::seek:
        return {3, action.trackMs};
    }
    // Reached only for a kind value outside the enumerators named above.
    return {-1, 0};
}

// Why the engine did not start a side; none when it did.
struct StartFailure {
    QString message;
    // Set when the engine's error is of kind cannotPlay; requestPlay then also emits
    // cannotPlayHere.
    bool cannotPlay = false;
};

// Runs one play request and turns any exception into a StartFailure value. Nothing means the
// engine took the request, not that sound has begun; settlePendingStart confirms that from later
// states.
QCoro::Task<std::optional<StartFailure>> startOn(AudioEngine &engine, QStringList uris, qint64 startIndex,
                                                 qint64 positionMs)
{
    try {
        auto starting = engine.play(std::move(uris), startIndex, positionMs);
        co_await std::move(starting);
    } catch (const EngineError &error) {
        co_return StartFailure{error.message(), error.kind() == EngineError::Kind::cannotPlay};
    } catch (...) {
        // Any other exception gets user-facing text, with the fixed sentence as the fallback;
        // cannotPlay stays false.
        co_return StartFailure{userFacingText(std::current_exception(), u"Playback could not start."_s)};
    }
    co_return std::nullopt;
}

// The record a finder gives, or nothing when it cannot be had.
QCoro::Task<std::optional<Record>> foundOrNothing(PlaybackController::RecordFinder findRecord, QString contextURI)
{
    try {
        // The finder is called inside the try, so a throw from the call itself falls to the catch
        // as well as one from the awaited task.
        auto finding = findRecord(std::move(contextURI));
        std::optional<Record> found = co_await std::move(finding);
        co_return found;
    } catch (...) {
        // Not to be had: the track plays on a plain disc.
        qCDebug(lcPlayback) << "the sent record was not found:" << failureForLog(std::current_exception());
    }
    co_return std::nullopt;
}

// Whole milliseconds between two instants, truncated toward zero by the cast; e.g. 1.2345 s gives
// 1234.
qint64 elapsedMs(Instant from, Instant to)
{
    return static_cast<qint64>(secondsBetween(from, to) * 1000.0);
}

} // namespace

PlaybackController::PlaybackController(AudioEngine &engine, Clock &clock, QSettings &settings, QObject *parent)
    : QObject(parent)
    , m_engine(engine)
    , m_clock(clock)
    , m_settings(settings)
    , m_autoFlip(settings.value(autoFlipKey, false).toBool())
    , m_anchorDate(clock.now())
{
    // The guarded pointer lets both the callback and the invoked lambda drop an event once the
    // controller has been destroyed.
    QPointer<PlaybackController> self(this);
    m_engine.onEvent = [self](const EngineEvent &event) {
        if (!self)
            return;
        // AutoConnection calls directly on the controller's own thread and queues otherwise, so
        // handle always runs on the controller's thread.
        QMetaObject::invokeMethod(
            self.data(), [self, event] {
                if (self)
                    self->handle(event);
            },
            Qt::AutoConnection);
    };
}

PlaybackController::~PlaybackController()
{
    // Clearing the callback stops events from being posted to a controller that is going away.
    m_engine.onEvent = nullptr;
}

void PlaybackController::setRecord(const std::optional<Record> &record)
{
    if (m_record == record)
        return;
    m_record = record;
    Q_EMIT recordChanged(m_record);
}

void PlaybackController::setAutoFlip(bool on)
{
    // The setting is written and synced even when the value is unchanged; only the signal depends
    // on a change.
    m_settings.setValue(autoFlipKey, on);
    m_settings.sync();
    if (m_autoFlip == on)
        return;
    m_autoFlip = on;
    Q_EMIT autoFlipChanged(on);
}

void PlaybackController::setAvailable(bool available)
{
    if (m_available == available)
        return;
    m_available = available;
    if (!available) {
        // Silence first, then forget: a start still waiting for the engine reports nothing,
        // and no state of the old side can bring it back.
        if (isActive() || m_engineHasTrack)
            m_engine.pause();
        // The new request number makes any start failure or record lookup still in flight fail its
        // request check.
        ++m_requestID;
        m_pending.reset();
        m_expectedPause.reset();
        m_pauseWhenStarted = false;
        m_engineHasTrack = false;
        m_lastRemote.reset();
        forgetSent();
        setRecord(std::nullopt);
        setSideIndex(0);
        setTrackIndex(0);
        setAnchor(0, m_clock.now());
        setStatus(Status::idle);
        setLastError(std::nullopt);
    }
    // Emitted both ways, and when the account is taken away, only after the whole reset.
    Q_EMIT availableChanged(available);
}

void PlaybackController::setSideIndex(qint64 value)
{
    if (m_sideIndex == value)
        return;
    m_sideIndex = value;
    Q_EMIT sideIndexChanged(value);
}

void PlaybackController::setTrackIndex(qint64 value)
{
    if (m_trackIndex == value)
        return;
    m_trackIndex = value;
    Q_EMIT trackIndexChanged(value);
}

void PlaybackController::setStatus(Status value)
{
    if (m_status == value)
        return;
    m_status = value;
    Q_EMIT statusChanged(value);
}

void PlaybackController::setLastError(const std::optional<QString> &value)
{
    if (m_lastError == value)
        return;
    m_lastError = value;
    Q_EMIT lastErrorChanged(value);
}

// Always emits, even for equal values, because a new instant alone moves the extrapolated
// position.
void PlaybackController::setAnchor(qint64 ms, Instant at)
{
    m_anchorMs = ms;
    m_anchorDate = at;
    Q_EMIT positionAnchored();
}

const Side *PlaybackController::currentSide() const
{
    // Null when there is no record or the side index lies outside its sides.
    if (!m_record || m_sideIndex < 0 || m_sideIndex >= m_record->sides.size())
        return nullptr;
    return &m_record->sides[m_sideIndex];
}

const Track *PlaybackController::currentTrack() const
{
    const Side *side = currentSide();
    if (!side || m_trackIndex < 0 || m_trackIndex >= side->tracks.size())
        return nullptr;
    return &side->tracks[m_trackIndex];
}

// Extrapolates from the anchor: while playing, the anchor plus the time since it was set;
// otherwise the anchor alone; always clamped to 0..duration. E.g. an anchor of 30000 ms set 2.5 s
// ago gives 32500.
qint64 PlaybackController::trackPosition(Instant at) const
{
    const Track *track = currentTrack();
    if (!track)
        return 0;
    const qint64 d = track->durationMs;
    // A side that ran out ended at the end of its track, wherever the engine last said it was.
    if (m_status == Status::sideEnded)
        return d;
    if (m_status != Status::playing)
        return std::min(std::max(m_anchorMs, qint64{0}), d);
    return std::min(std::max(m_anchorMs + elapsedMs(m_anchorDate, at), qint64{0}), d);
}

qint64 PlaybackController::sidePosition(Instant at) const
{
    const Side *side = currentSide();
    if (!side || side->tracks.isEmpty())
        return 0;
    if (m_status == Status::sideEnded)
        return side->durationMs;
    // The track's start offset plus the place in it; value() gives 0 for an index outside
    // startOffsets.
    return side->startOffsets.value(m_trackIndex) + trackPosition(at);
}

void PlaybackController::start(qint64 side, qint64 track, qint64 offsetMs, bool paused)
{
    // A start is refused without an account, a record, or a valid side and track, and then nothing
    // changes.
    if (!m_available || !m_record || side < 0 || side >= m_record->sides.size())
        return;
    const Side &target = m_record->sides[side];
    if (track < 0 || track >= target.tracks.size())
        return;

    // Internal state first, so that observers never see the new status with the old request.
    const Instant now = m_clock.now();
    forgetSent();
    m_engineHasTrack = false;
    m_pauseWhenStarted = paused;
    m_expectedPause.reset();
    m_pending = Pending{side, track, now};
    // Every start takes a new request number, so in requestPlay an older request's failure is
    // ignored.
    const qint64 request = ++m_requestID;
    setSideIndex(side);
    // Published even when the index is unchanged, which sideIndexChanged would not report.
    Q_EMIT sideIndexPublished(side);
    setTrackIndex(track);
    // Anchored at the requested offset, so the shown position is where the start aims while the
    // status is starting.
    setAnchor(offsetMs, now);
    setStatus(Status::starting);
    setLastError(std::nullopt);

    QStringList uris;
    uris.reserve(target.tracks.size());
    for (const Track &t : target.tracks)
        uris.append(t.uri);
    // The engine gets the whole side as its queue from the chosen track, so its queue ends exactly
    // where the side does.
    requestPlay(std::move(uris), track, offsetMs, request);
}

void PlaybackController::restore(const Record &record, qint64 side, qint64 sideMs)
{
    // Refused without an account, for a side outside the record, or for a side with no tracks.
    if (!m_available || side < 0 || side >= record.sides.size() || record.sides[side].tracks.isEmpty())
        return;
    // locate turns a side position into a track index and an offset within that track.
    const SidePosition place = record.sides[side].locate(sideMs);
    forgetSent();
    m_engineHasTrack = false;
    m_pauseWhenStarted = false;
    m_expectedPause.reset();
    m_pending.reset();
    // Any start or lookup still in flight can no longer report over the restored deck.
    ++m_requestID;
    setRecord(record);
    setSideIndex(side);
    setTrackIndex(place.track);
    setAnchor(place.offsetMs, m_clock.now());
    // Paused with m_engineHasTrack false, so the next resume goes through start at this place.
    setStatus(Status::paused);
    setLastError(std::nullopt);
}

void PlaybackController::requestPlay(QStringList uris, qint64 startIndex, qint64 positionMs, qint64 request)
{
    // The result is handled only when the latest request failed: the pending start is cleared and
    // the deck falls back to paused with the engine's message.
    QCoro::connect(startOn(m_engine, std::move(uris), startIndex, positionMs), this,
                   [this, request](const std::optional<StartFailure> &failure) {
                       // Only the latest request may report; a superseded one fails silently.
                       if (!failure || m_requestID != request)
                           return;
                       m_pending.reset();
                       setStatus(Status::paused);
                       setLastError(failure->message);
                       if (failure->cannotPlay)
                           Q_EMIT cannotPlayHere(failure->message);
                   });
}

void PlaybackController::pause()
{
    if (!isActive())
        return;
    // A pause during a start is remembered so that settlePendingStart pauses the engine once the
    // track is confirmed.
    if (m_status == Status::starting)
        m_pauseWhenStarted = true;
    const Instant now = m_clock.now();
    // The position is frozen at its extrapolation before the status leaves playing, since
    // trackPosition stops adding elapsed time once paused.
    setAnchor(trackPosition(now), now);
    setStatus(Status::paused);
    // The engine's next states are checked against this pause by awaitsCommandedPause.
    m_expectedPause = ExpectedPause{true, now, false};
    m_engine.pause();
}

void PlaybackController::resume()
{
    if (!m_available || m_status != Status::paused)
        return;
    // With no confirmed engine track (after restore, a lost connection or a cleared player),
    // resuming starts the side again at the anchored place.
    if (!m_engineHasTrack) {
        start(m_sideIndex, m_trackIndex, m_anchorMs, false);
        return;
    }
    const Instant now = m_clock.now();
    // Re-anchoring the same milliseconds at now makes the extrapolation count from this moment,
    // not from the pause.
    setAnchor(m_anchorMs, now);
    setStatus(Status::playing);
    m_expectedPause = ExpectedPause{false, now, false};
    m_engine.resume();
}

void PlaybackController::togglePlayPause()
{
    switch (m_status) {
    case Status::paused:
        resume();
        break;
    // Play on an ended side goes to the next side, wrapping to the first after the last.
    case Status::sideEnded:
        nextSide();
        break;
    case Status::starting:
    case Status::playing:
        pause();
        break;
    case Status::idle:
        if (m_record)
            start(m_sideIndex, m_trackIndex, 0, false);
        break;
    }
}

void PlaybackController::nextTrack()
{
    const Side *side = currentSide();
    if (!side)
        return;
    // Past the last track, next goes to the next side; e.g. on index 4 of five tracks, 5 is not
    // below 5, so nextSide runs.
    if (m_trackIndex + 1 >= 0 && m_trackIndex + 1 < side->tracks.size())
        start(m_sideIndex, m_trackIndex + 1, 0, false);
    else
        nextSide();
}

void PlaybackController::previousTrack()
{
    const Side *side = currentSide();
    if (!side || side->tracks.isEmpty())
        return;
    // Within the first 3 s of any track but the first it goes back a track; otherwise it returns
    // to this track's start. E.g. 2500 ms into track 2 starts track 1, and 5000 ms seeks to track
    // 2's offset.
    if (trackPosition() <= 3000 && m_trackIndex != 0)
        start(m_sideIndex, m_trackIndex - 1, 0, false);
    else
        seek(side->startOffsets.value(m_trackIndex));
}

void PlaybackController::nextSide()
{
    if (!m_record || m_record->sides.isEmpty())
        return;
    // The modulo wraps to side 0 after the last; e.g. on side 1 of two sides it starts side 0.
    start((m_sideIndex + 1) % m_record->sides.size(), 0, 0, false);
}

void PlaybackController::seek(qint64 sideMs)
{
    const Side *side = currentSide();
    if (!side || side->tracks.isEmpty())
        return;
    const SidePosition target = side->locate(sideMs);
    // A seek within the confirmed track moves the engine in place; any other seek restarts the
    // side at the target and stays paused if it was paused.
    if (target.track == m_trackIndex && m_engineHasTrack
        && (m_status == Status::playing || m_status == Status::paused)) {
        setAnchor(target.offsetMs, m_clock.now());
        m_engine.seek(target.offsetMs);
        return;
    }
    start(m_sideIndex, target.track, target.offsetMs, m_status == Status::paused);
}

void PlaybackController::finishSide()
{
    m_pending.reset();
    m_pauseWhenStarted = false;
    setStatus(Status::sideEnded);
    // Auto flip goes on only to a following side; after the last side the deck stays ended.
    if (m_autoFlip && m_record && m_sideIndex + 1 < m_record->sides.size())
        start(m_sideIndex + 1, 0, 0, false);
}

void PlaybackController::perform(RemoteAction action)
{
    const Instant now = m_clock.now();
    // A repeat of the same key within remoteRepeatSeconds is dropped; e.g. two toggles 0.1 s apart
    // run once, but a next followed by a previous both run.
    if (m_lastRemote && remoteKey(m_lastRemote->action) == remoteKey(action)
        && secondsBetween(m_lastRemote->at, now) < remoteRepeatSeconds)
        return;
    // Only accepted actions renew the time, so a stream of repeats cannot keep stretching the
    // window.
    m_lastRemote = LastRemote{action, now};
    command(action);
}

void PlaybackController::command(RemoteAction action)
{
    if (!m_available)
        return;
    switch (action.kind) {
    case RemoteAction::Kind::play:
        // Play acts only when the deck is neither playing nor starting, so it never pauses.
        if (!isActive())
            togglePlayPause();
        break;
    case RemoteAction::Kind::pause:
        pause();
        break;
    case RemoteAction::Kind::toggle:
        togglePlayPause();
        break;
    case RemoteAction::Kind::next:
        nextTrack();
        break;
    case RemoteAction::Kind::previous:
        previousTrack();
        break;
    case RemoteAction::Kind::seek:
        // A remote seek is measured within the track, so adding the track's start offset turns it
        // into a side position.
        if (const Side *side = currentSide(); side && !side->tracks.isEmpty() && currentTrack())
            seek(side->startOffsets.value(m_trackIndex) + action.trackMs);
        break;
    }
}

void PlaybackController::freezePosition()
{
    const Instant now = m_clock.now();
    setAnchor(trackPosition(now), now);
}

void PlaybackController::handle(const EngineEvent &event)
{
    if (const auto *state = std::get_if<engine_event::State>(&event)) {
        // Without an account nothing may sound, whatever the engine was last asked.
        if (!m_available) {
            if (!state->state.paused)
                m_engine.pause();
            return;
        }
        handleState(state->state);
    } else if (const auto *error = std::get_if<engine_event::Error>(&event)) {
        // An engine error during a start ends the wait as paused; in any other state only the
        // message changes.
        setLastError(error->message);
        if (m_status == Status::starting) {
            m_pending.reset();
            setStatus(Status::paused);
        }
    } else if (const auto *remote = std::get_if<engine_event::Remote>(&event)) {
        perform(remote->action);
    } else if (std::holds_alternative<engine_event::NotReady>(event)) {
        // The player holds nothing any more, so its track is no longer known, and a playing deck
        // freezes where it stood.
        dropSentState();
        m_engineHasTrack = false;
        if (isActive()) {
            freezePosition();
            setStatus(Status::paused);
        }
        setLastError(lostConnectionMessage);
    } else if (std::holds_alternative<engine_event::Cleared>(event)) {
        dropSentState();
        m_engineHasTrack = false;
        if (isActive()) {
            freezePosition();
            setStatus(Status::paused);
        }
    }
}

// Matches on the track's URI or the URI it was linked from. Where a side repeats a track, the
// first match at or after the current index wins, else the first before it; e.g. matches at 1 and
// 4 with the current index 2 give 4.
std::optional<qint64> PlaybackController::trackIndexMatching(const EngineState &state) const
{
    const Side *side = currentSide();
    if (!side)
        return std::nullopt;
    std::optional<qint64> first;
    for (qsizetype i = 0; i < side->tracks.size(); ++i) {
        const QString &uri = side->tracks[i].uri;
        const bool ours = (state.trackURI && uri == *state.trackURI) || (state.linkedFromURI && uri == *state.linkedFromURI);
        if (!ours)
            continue;
        if (i >= m_trackIndex)
            return i;
        if (!first)
            first = i;
    }
    return first;
}

// An engine state is taken in steps; each step that settles the state ends the turn.
void PlaybackController::handleState(const EngineState &s)
{
    // Sent playback is tested first, since it may replace the record that the later steps read.
    if (sentFromElsewhere(s))
        return;
    const Side *side = currentSide();
    if (!side || side->tracks.isEmpty())
        return;
    const std::optional<qint64> m = trackIndexMatching(s);
    // Only settlePendingStart runs while a start is pending; ranOffTheSide runs only when none is.
    if (m_pending ? settlePendingStart(s, m) : ranOffTheSide(s, m))
        return;
    // From here the state names a track of this side.
    m_engineHasTrack = true;
    // Tried in this order after a match; when none settles, the engine's state is taken as it
    // stands.
    if (lastTrackFinished(s, *side) || holdsTheEndedSide(s) || awaitsCommandedPause(s, *m))
        return;
    setTrackIndex(*m);
    setAnchor(s.positionMs, s.receivedAt);
    setStatus(s.paused ? Status::paused : Status::playing);
}

void PlaybackController::forgetSent()
{
    m_sentState.reset();
    m_sentContext.reset();
    m_sentTrack = false;
}

void PlaybackController::dropSentState()
{
    // The player holds nothing any more: what was sent is not taken when its record is found.
    if (m_sentState) {
        m_sentState.reset();
        // The request number moves on so that placeSent drops a lookup that is still running.
        ++m_requestID;
    }
}

bool PlaybackController::sentFromElsewhere(const EngineState &s)
{
    // While the record of what was sent is looked for, the newest state waits with it.
    if (m_sentState) {
        m_sentState = s;
        return true;
    }
    // Only a playing track that is not on this side, with no start pending, can be taken as sent
    // playback.
    if (!s.trackURI || s.paused || m_pending || trackIndexMatching(s))
        return false;
    const bool chosen = s.contextURI && sent::isChosenContext(*s.contextURI);
    // A record of the library plays by the side's rule: its own context going on past the
    // side is the side's end, not something sent.
    if (currentSide() && !m_sentTrack && (!chosen || s.contextURI == m_sentContext))
        return false;
    // Older lookups and starts become stale, and any awaited pause or pause-on-start is dropped as
    // the sent playback takes over.
    ++m_requestID;
    m_expectedPause.reset();
    m_pauseWhenStarted = false;
    m_sentState = s;
    // Only a chosen context is looked up; any other track goes straight onto a plain disc.
    takeSent(chosen ? s.contextURI : std::nullopt, m_requestID);
    return true;
}

void PlaybackController::takeSent(std::optional<QString> contextURI, qint64 request)
{
    if (!contextURI || !m_findRecord) {
        placeSent(std::nullopt, std::nullopt, request);
        return;
    }
    QCoro::connect(foundOrNothing(m_findRecord, *contextURI), this,
                   [this, contextURI, request](const std::optional<Record> &found) {
                       placeSent(found, contextURI, request);
                   });
}

void PlaybackController::placeSent(const std::optional<Record> &found, const std::optional<QString> &contextURI,
                                   qint64 request)
{
    // Ignored when the lookup is stale or its waiting state was dropped in the meantime.
    if (request != m_requestID || !m_sentState)
        return;
    // Takes the newest state that waited with the lookup and empties the slot in one step.
    const EngineState s = *std::exchange(m_sentState, std::nullopt);
    std::optional<sent::Place> place = found ? sent::placeOf(*found, s) : std::nullopt;
    // A plain disc sets m_sentTrack. The context is kept only when the track was placed on the
    // found record, so sentFromElsewhere can later tell that record's own context.
    m_sentTrack = !place;
    m_sentContext = place ? contextURI : std::nullopt;
    const Record record = place ? *found : sent::plainDisc(s);
    if (!place)
        place = sent::Place{0, 0};
    m_engineHasTrack = true;
    setRecord(record);
    setSideIndex(place->side);
    Q_EMIT sideIndexPublished(place->side);
    setTrackIndex(place->track);
    setAnchor(s.positionMs, s.receivedAt);
    setStatus(s.paused ? Status::paused : Status::playing);
    setLastError(std::nullopt);
}

bool PlaybackController::ranOffTheSide(const EngineState &s, std::optional<qint64> track)
{
    if (track)
        return false;
    // The engine plays something that is not on this side: the side ran out.
    m_engineHasTrack = false;
    // The engine is paused if it is still sounding.
    if (!s.paused)
        m_engine.pause();
    // Only a playing side is finished; a paused or starting deck just loses its engine track.
    if (m_status == Status::playing)
        finishSide();
    return true;
}

bool PlaybackController::settlePendingStart(const EngineState &s, std::optional<qint64> track)
{
    // Seconds since the start was asked, measured on the engine's receipt time.
    const double elapsed = secondsBetween(m_pending->since, s.receivedAt);
    // Within the start window only the requested track, playing, ends the wait.
    if (elapsed <= startWindowSeconds && (!track || *track != m_pending->track || s.paused))
        return true;
    m_pending.reset();
    // Past the window with a track that is not on this side, the start has failed.
    if (!track) {
        m_engineHasTrack = false;
        if (!s.paused)
            m_engine.pause();
        setStatus(Status::paused);
        setLastError(startFailedMessage);
        return true;
    }
    if (m_pauseWhenStarted) {
        m_pauseWhenStarted = false;
        m_engineHasTrack = true;
        setTrackIndex(*track);
        // The engine, which began playing, is paused here because a pause was asked while the
        // start was pending.
        m_engine.pause();
        setAnchor(s.positionMs, s.receivedAt);
        setStatus(Status::paused);
        return true;
    }
    // Otherwise handleState goes on with the state.
    return false;
}

bool PlaybackController::lastTrackFinished(const EngineState &s, const Side &side)
{
    // The engine reports a finished last track as paused at position 0.
    const qint64 last = side.tracks.size() - 1;
    if (m_status != Status::playing || !s.paused || s.positionMs != 0 || m_trackIndex != last)
        return false;
    // The last track must have been played to within 4 s of its end, so a pause at zero early in
    // the track is not taken for the end; e.g. a 180000 ms track needs at least 176000 ms.
    if (trackPosition(s.receivedAt) < side.tracks[last].durationMs - 4000)
        return false;
    finishSide();
    return true;
}

bool PlaybackController::holdsTheEndedSide(const EngineState &s)
{
    if (m_status != Status::sideEnded)
        return false;
    // An ended side stays silent, whatever the engine reports.
    if (!s.paused)
        m_engine.pause();
    return true;
}

bool PlaybackController::awaitsCommandedPause(const EngineState &s, qint64 track)
{
    if (!m_expectedPause)
        return false;
    const ExpectedPause expected = *m_expectedPause;
    // A disagreeing state is ignored for pauseCheckSeconds. After that the command is sent once
    // more, and a second disagreement lets the engine's state through.
    if (s.paused != expected.paused) {
        if (secondsBetween(expected.since, s.receivedAt) < pauseCheckSeconds)
            return true;
        if (!expected.retried) {
            // Asked once more before the engine's word is taken.
            m_expectedPause = ExpectedPause{expected.paused, m_clock.now(), true};
            if (expected.paused)
                m_engine.pause();
            else
                m_engine.resume();
            return true;
        }
        m_expectedPause.reset();
        return false;
    }
    m_expectedPause.reset();
    // A confirmed pause within 1.5 s of the anchor keeps the frozen anchor and status and takes
    // only the track index; a farther position falls through and re-anchors.
    if (expected.paused && m_status == Status::paused && std::abs(s.positionMs - m_anchorMs) < 1500) {
        setTrackIndex(track);
        return true;
    }
    return false;
}

} // namespace velloran
