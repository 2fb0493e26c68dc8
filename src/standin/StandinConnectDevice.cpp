// SPDX-License-Identifier: GPL-3.0-or-later
#include "standin/StandinConnectDevice.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace velloran::standin {

namespace {

qint64 elapsedMs(Instant from, Instant to)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
}

} // namespace

SimulatedDevice::SimulatedDevice(QString id, QString name, QString type)
    : m_id(std::move(id))
    , m_name(std::move(name))
    , m_type(std::move(type))
{
}

void SimulatedDevice::play(QList<DeviceTrack> tracks, qint64 index, qint64 positionMs, Instant now)
{
    m_tracks = std::move(tracks);
    // The index is clamped into the list, so index 7 with 3 tracks plays the third, and an empty
    // list gives 0.
    m_index = std::clamp<qint64>(index, 0, std::max<qint64>(0, m_tracks.size() - 1));
    // A negative position starts at 0. A position past the track's end is not clamped here: the
    // advance below moves on at once, so 250000 ms into a 200000 ms track starts the next one
    // already 50 s in.
    m_anchorMs = std::max<qint64>(positionMs, 0);
    m_anchorAt = now;
    m_playing = !m_tracks.isEmpty();
    // Each new list may autoplay once again.
    m_autoplayed = false;
    advance(now);
}

void SimulatedDevice::pause(Instant now)
{
    // Advancing first makes the position below belong to the track that plays now. The position is
    // read while m_playing is still true, so the time since the anchor counts.
    advance(now);
    m_anchorMs = positionMs(now);
    m_anchorAt = now;
    m_playing = false;
}

void SimulatedDevice::resume(Instant now)
{
    advance(now);
    if (m_tracks.isEmpty())
        return;
    // m_anchorMs keeps the paused position, so re-anchoring at now leaves the paused time out of
    // the count.
    m_anchorAt = now;
    m_playing = true;
}

void SimulatedDevice::seek(qint64 positionMs, Instant now)
{
    advance(now);
    if (m_tracks.isEmpty())
        return;
    // A seek to the track's full duration while playing makes the advance below move on to the
    // next track straight away.
    m_anchorMs = std::clamp<qint64>(positionMs, 0, m_tracks[m_index].durationMs);
    m_anchorAt = now;
    advance(now);
}

bool SimulatedDevice::hasTrack(Instant now)
{
    advance(now);
    return !m_tracks.isEmpty();
}

bool SimulatedDevice::isPlaying(Instant now)
{
    advance(now);
    return m_playing;
}

qint64 SimulatedDevice::positionMs(Instant now)
{
    advance(now);
    if (m_tracks.isEmpty())
        return 0;
    // While playing, the position is the anchor plus the time since the anchor was set. While
    // paused, it is the anchor alone.
    const qint64 at = m_anchorMs + (m_playing ? elapsedMs(m_anchorAt, now) : 0);
    return std::clamp<qint64>(at, 0, m_tracks[m_index].durationMs);
}

std::optional<DeviceTrack> SimulatedDevice::currentTrack(Instant now)
{
    advance(now);
    if (m_tracks.isEmpty())
        return std::nullopt;
    return m_tracks[m_index];
}

QList<DeviceTrack> SimulatedDevice::remainingTracks(Instant now)
{
    advance(now);
    // The current track is included, from m_index on.
    return m_tracks.mid(m_index);
}

void SimulatedDevice::advance(Instant now)
{
    // One call can pass several track ends. Each boundary re-anchors at the exact instant the
    // track ended, not at now, so time left over carries into the next track. Example: 180000 ms
    // tracks anchored at 0 and read 400 s later move on twice (ends at 180 s and 360 s), then stop
    // at 40000 ms into the third.
    while (m_playing && !m_tracks.isEmpty()) {
        const qint64 duration = m_tracks[m_index].durationMs;
        const qint64 left = duration - m_anchorMs;
        if (elapsedMs(m_anchorAt, now) < left)
            return;
        const Instant endedAt = m_anchorAt + std::chrono::milliseconds(left);
        if (m_index + 1 < m_tracks.size()) {
            ++m_index;
        } else if (autoplay && !m_autoplayed) {
            m_tracks.append(*autoplay);
            m_autoplayed = true;
            ++m_index;
        } else {
            // The end of the queue: the last track, paused at 0.
            m_playing = false;
            m_anchorMs = 0;
            m_anchorAt = endedAt;
            return;
        }
        m_anchorMs = 0;
        m_anchorAt = endedAt;
    }
}

QJsonObject SimulatedDevice::deviceJson() const
{
    // The volume is reported as a fixed 60 for every simulated device.
    return {{u"id"_s, m_id},
            {u"is_active"_s, active},
            {u"is_private_session"_s, false},
            {u"is_restricted"_s, false},
            {u"name"_s, m_name},
            {u"type"_s, m_type},
            {u"volume_percent"_s, 60},
            {u"supports_volume"_s, true}};
}

} // namespace velloran::standin
