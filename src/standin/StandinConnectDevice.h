// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Instant.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace velloran::standin {

// A track as a simulated device plays it.
struct DeviceTrack {
    QString uri;
    qint64 durationMs = 0;
};

// A Spotify Connect device simulated by the stand-in (a speaker, a phone). It keeps its own
// position from the instants it is given, so it runs on whatever clock the server reads,
// and it moves on lazily: each call first plays the device forward to `now`. At the end of
// its list it stops on the last track, paused at 0, as the service reports an ended queue;
// with autoplay it goes on to a track that was not in the list and stops at that one's end.
class SimulatedDevice {
public:
    SimulatedDevice(QString id, QString name, QString type);

    const QString &id() const { return m_id; }
    const QString &name() const { return m_name; }
    const QString &type() const { return m_type; }

    bool online = true;
    bool active = false;
    // The track autoplay goes on to after the list, if autoplay is on.
    std::optional<DeviceTrack> autoplay;

    void play(QList<DeviceTrack> tracks, qint64 index, qint64 positionMs, Instant now);
    void pause(Instant now);
    void resume(Instant now);
    void seek(qint64 positionMs, Instant now);

    bool hasTrack(Instant now);
    bool isPlaying(Instant now);
    qint64 positionMs(Instant now);
    std::optional<DeviceTrack> currentTrack(Instant now);
    const QList<DeviceTrack> &tracks() const { return m_tracks; }
    // What the device holds from its current track on, at its place, for a transfer.
    QList<DeviceTrack> remainingTracks(Instant now);

    // The device as GET /v1/me/player/devices lists it.
    QJsonObject deviceJson() const;

private:
    void advance(Instant now);

    QString m_id;
    QString m_name;
    QString m_type;
    QList<DeviceTrack> m_tracks;
    qint64 m_index = 0;
    qint64 m_anchorMs = 0;
    Instant m_anchorAt{};
    bool m_playing = false;
    bool m_autoplayed = false;
};

} // namespace velloran::standin
