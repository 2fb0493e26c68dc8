// SPDX-License-Identifier: GPL-3.0-or-later
#include "connect/ConnectEngine.h"

#include "connect/ConnectLog.h"
#include "connect/PlayerLookups.h"
#include "connect/PollSchedule.h"
#include "core/FailureForLog.h"
#include "spotify/APIError.h"

#include <QJsonArray>
#include <QPointer>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace velloran {

namespace {

// Rethrowing is the only way to see the type behind an exception_ptr. Only an HTTP APIError with
// that exact status gives true; any other failure gives false.
bool answeredWith(std::exception_ptr failure, int status)
{
    try {
        std::rethrow_exception(failure);
    } catch (const APIError &error) {
        return error.kind() == APIError::Kind::http && error.status() == status;
    } catch (...) {
        // Only asked what the failure is; its owner still holds it and reports it.
    }
    return false;
}

// The follower looks again at least this often, so a change of what the user sees or of
// the playing takes effect soon; while nothing is to be asked and the window is hidden it
// looks less often.
constexpr double followStepSeconds = 1.0;
// Used while nothing is to be polled and the window is hidden, against one second otherwise.
constexpr double restingStepSeconds = 5.0;

} // namespace

ConnectEngine::ConnectEngine(const SpotifyAPI &api, Clock &clock, const SoundOutputs &outputs, OutputDevice device,
                             QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_clock(clock)
    , m_outputs(outputs)
    , m_device(std::move(device))
{
}

ConnectEngine::~ConnectEngine() = default;

ConnectEngine::Busy::Busy(ConnectEngine *engine)
    : m_engine(engine)
{
    // Counts one request under way for as long as this guard lives.
    ++engine->m_requests;
}

ConnectEngine::Busy::~Busy()
{
    // Decrements only while the engine pointer is set.
    if (m_engine)
        --m_engine->m_requests;
}

QMap<QString, QString> ConnectEngine::addressed(QMap<QString, QString> query) const
{
    // insert replaces any `device_id` already in the query, so each command is addressed to this
    // engine's device.
    query.insert(u"device_id"_s, m_device.id);
    return query;
}

void ConnectEngine::start()
{
    // A second start while already following would begin a second loop, so it returns instead.
    if (m_following)
        return;
    m_following = true;
    follow();
}

void ConnectEngine::stop()
{
    m_following = false;
    // Raising the generation ends a running loop at its next check, even when start is called
    // again before that loop wakes up.
    ++m_followGeneration;
}

QCoro::Task<> ConnectEngine::follow()
{
    QPointer<ConnectEngine> self(this);
    Clock &clock = m_clock;
    // The loop keeps its own generation, so a stop followed by a start leaves exactly the new loop
    // running.
    const quint64 generation = m_followGeneration;
    try {
        while (self && self->m_following && self->m_followGeneration == generation) {
            // Until the deck has given the device a side, what it plays is not the deck's.
            const std::optional<double> every = m_commanded
                ? pollSeconds(m_playing, m_outputs.turntableShown(), m_outputs.windowShown())
                : std::nullopt;
            const double since = secondsBetween(m_lastAsked, clock.now());
            // When a poll is due and none is out, it asks and loops straight back. `m_asking` is
            // now true, so the next pass sleeps instead of asking again.
            if (every && since >= *every && !m_asking) {
                askState();
                continue;
            }
            // Example: polling every 3 s and last asked 2.4 s ago gives min(0.6, 1) = 0.6 s. With
            // nothing to poll it sleeps 1 s when the window is shown and 5 s when it is hidden.
            // The 0.05 s floor stops very short or zero sleeps.
            const double step = !every ? (m_outputs.windowShown() ? followStepSeconds : restingStepSeconds)
                : m_asking             ? followStepSeconds
                                       : std::min(*every - since, followStepSeconds);
            co_await clock.sleepSeconds(std::max(step, 0.05));
        }
    } catch (const ClockStopped &) {
    }
}

void ConnectEngine::askState()
{
    // A request made while one is out is remembered once and sent when the answer comes, so
    // repeated requests collapse into one.
    if (m_asking) {
        m_askAgain = true;
        return;
    }
    ask();
}

void ConnectEngine::ask()
{
    m_asking = true;
    ++m_requests;
    // The time is taken when the request is sent, so the poll interval is measured from the start
    // of each request.
    m_lastAsked = m_clock.now();
    QCoro::connect(askPlayer(m_api, m_clock), this, [this](ServiceAnswer<std::optional<PlayerReading>> answer) {
        Q_ASSERT(m_requests > 0);
        --m_requests;
        // `m_asking` is cleared before the answer is handled, so a follow-up askState sends a new
        // request straight away.
        m_asking = false;
        if (answer.failure)
            emitEvent(engine_event::Error{userFacingText(answer.failure, u"Spotify didn't say what the device plays."_s)});
        else
            take(answer.value);
        if (m_askAgain) {
            m_askAgain = false;
            askState();
        }
    });
}

void ConnectEngine::take(const std::optional<PlayerReading> &reading)
{
    // Readings are ignored until play has given this device a side.
    if (!m_commanded)
        return;
    const bool ours = reading && reading->device && reading->device->id == m_device.id;
    if (!ours) {
        // The playback this device had is gone: ended elsewhere, or taken by another device.
        if (!m_hadPlayback)
            return;
        m_hadPlayback = false;
        m_playing = false;
        // soundWentTo is emitted only when another device is named; a reading with no device just
        // clears the state.
        if (reading && reading->device)
            Q_EMIT soundWentTo(*reading->device);
        emitEvent(engine_event::Cleared{});
        return;
    }
    // Our device with no track leaves the last state as it was.
    if (!reading->hasTrack)
        return;
    m_hadPlayback = true;
    m_playing = !reading->state.paused;
    emitEvent(engine_event::State{reading->state});
}

QCoro::Task<> ConnectEngine::play(QStringList uris, qint64 startIndex, qint64 positionMs)
{
    const QJsonObject body{
        {u"uris"_s, QJsonArray::fromStringList(uris)},
        {u"offset"_s, QJsonObject{{u"position"_s, startIndex}}},
        {u"position_ms"_s, std::max<qint64>(positionMs, 0)},
    };
    QPointer<ConnectEngine> self(this);
    const Busy busy(this);
    // Both flags are set before the first await, so the follower starts polling at the playing
    // rate while the commands are still out.
    m_playing = true;
    m_commanded = true;
    // Shuffle and repeat are switched off before the first play, and again at later plays until
    // that succeeds.
    if (!m_playbackModeSet) {
        auto mode = switchOffShuffleAndRepeat();
        co_await std::move(mode);
        if (!self)
            co_return;
    }
    auto sent = sendPlay(body);
    co_await std::move(sent);
    // A failure in sendPlay propagates out of play, so the state is asked for only after a
    // successful send.
    if (self)
        askState();
}

QCoro::Task<> ConnectEngine::sendPlay(QJsonObject body)
{
    QPointer<ConnectEngine> self(this);
    const Busy busy(this);
    // The API, query and device id are copied before the first await, so the retry needs nothing
    // from the engine if it is destroyed meanwhile.
    const SpotifyAPI api = m_api;
    const QMap<QString, QString> query = addressed();
    const QString id = m_device.id;
    const QString playPath = u"me/player/play"_s;
    bool notFound = false;
    try {
        auto sent = api.request("PUT", playPath, query, body);
        co_await std::move(sent);
    } catch (...) {
        // Only a 404 leads to the transfer and a second try; any other failure goes to the caller
        // unchanged.
        if (!answeredWith(std::current_exception(), 404))
            throw;
        notFound = true;
    }
    if (!notFound || !self)
        co_return;
    // A device asleep is not found by a play command until the playback is sent to it.
    try {
        // The playback is moved with `play` false, and then the same play body is sent again.
        const QJsonObject transfer{{u"device_ids"_s, QJsonArray{id}}, {u"play"_s, false}};
        auto moved = api.request("PUT", u"me/player"_s, {}, transfer);
        co_await std::move(moved);
        auto sent = api.request("PUT", playPath, query, body);
        co_await std::move(sent);
    } catch (...) {
        if (self && answeredWith(std::current_exception(), 404))
            Q_EMIT self->deviceGone();
        throw;
    }
}

QCoro::Task<> ConnectEngine::switchOffShuffleAndRepeat()
{
    QPointer<ConnectEngine> self(this);
    const SpotifyAPI api = m_api;
    const QMap<QString, QString> shuffle = addressed({{u"state"_s, u"false"_s}});
    const QMap<QString, QString> repeat = addressed({{u"state"_s, u"off"_s}});
    try {
        auto shuffled = api.request("PUT", u"me/player/shuffle"_s, shuffle, std::nullopt);
        co_await std::move(shuffled);
        auto repeated = api.request("PUT", u"me/player/repeat"_s, repeat, std::nullopt);
        co_await std::move(repeated);
    } catch (...) {
        // Tried again at the next start.
        qCDebug(connectLog) << "shuffle and repeat stay as they were:" << failureForLog(std::current_exception());
        co_return;
    }
    // The flag is set only when both requests succeeded and the engine still exists.
    if (self)
        m_playbackModeSet = true;
}

QCoro::Task<> ConnectEngine::command(QByteArray method, QString path, QMap<QString, QString> query,
                                     std::optional<QJsonObject> body)
{
    QPointer<ConnectEngine> self(this);
    const SpotifyAPI api = m_api;
    const bool isPause = path == "me/player/pause"_L1;
    std::exception_ptr failure;
    {
        // The guard ends with this block, so the request count drops before any event is emitted
        // or the state is asked for.
        const Busy busy(this);
        try {
            auto sent = api.request(method, path, query, body);
            co_await std::move(sent);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (!self)
        co_return;
    if (failure) {
        // A 404 only reports the device as gone: there is no error event and no state request.
        if (answeredWith(failure, 404)) {
            Q_EMIT deviceGone();
            co_return;
        }
        // Pausing a device that is not playing is refused; it is paused all the same.
        if (!(isPause && answeredWith(failure, 403))) {
            emitEvent(engine_event::Error{userFacingText(failure, u"The device didn't take the command."_s)});
            co_return;
        }
    }
    // Reached on success, or after a refused pause; the new state is then read back from the
    // service.
    askState();
}

void ConnectEngine::pause()
{
    // `m_playing` is set before the command is sent, so the follower's poll rate changes at once
    // whatever the answer.
    m_playing = false;
    command("PUT", u"me/player/pause"_s, addressed(), std::nullopt);
}

void ConnectEngine::resume()
{
    m_playing = true;
    command("PUT", u"me/player/play"_s, addressed(), std::nullopt);
}

void ConnectEngine::seek(qint64 positionMs)
{
    // A negative position is sent as 0. Seeking leaves `m_playing` as it is.
    command("PUT", u"me/player/seek"_s, addressed({{u"position_ms"_s, QString::number(std::max<qint64>(positionMs, 0))}}),
            std::nullopt);
}

} // namespace velloran
