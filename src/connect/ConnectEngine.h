// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "connect/ConnectReading.h"
#include "core/Clock.h"
#include "playback/AudioEngine.h"
#include "playback/SoundOutputs.h"
#include "spotify/SpotifyAPI.h"

#include <QObject>
#include <QPointer>

#include <optional>

namespace velloran {

// An audio engine that is a Spotify Connect device of the account, commanded through the
// Web API: a side goes out as PUT /v1/me/player/play with its URIs, offset and position,
// addressed to the device; pause, resume and seek likewise. The device says nothing by
// itself, so the engine asks GET /v1/me/player as often as `pollSeconds` says for what the
// user can see, and once more after each command, and reports each answer as a state;
// between answers the controller moves the position on. A 429 holds these asks like every
// request of the client.
class ConnectEngine : public QObject, public AudioEngine {
    Q_OBJECT

public:
    ConnectEngine(const SpotifyAPI &api, Clock &clock, const SoundOutputs &outputs, OutputDevice device,
                  QObject *parent = nullptr);
    ~ConnectEngine() override;

    const OutputDevice &device() const { return m_device; }
    // Whether the device is taken to be playing (its last state, or a command since).
    bool isPlaying() const { return m_playing; }
    // A request of the engine is under way.
    bool isBusy() const { return m_requests > 0; }

    void start() override;
    QCoro::Task<> play(QStringList uris, qint64 startIndex, qint64 positionMs) override;
    void pause() override;
    void resume() override;
    void seek(qint64 positionMs) override;
    std::optional<QString> connectDeviceID() const override { return m_device.id; }

    // Stops following the device's state and leaves it as it is.
    void stop();
    // Asks the device's state now (also after an ask already under way).
    void askState();

Q_SIGNALS:
    // Another device has the playback that this one had.
    void soundWentTo(const velloran::OutputDevice &device);
    // The service does not know the device any more.
    void deviceGone();

private:
    // Counts a request of the engine while it runs.
    class Busy {
    public:
        explicit Busy(ConnectEngine *engine);
        ~Busy();
        Busy(const Busy &) = delete;
        Busy &operator=(const Busy &) = delete;

    private:
        QPointer<ConnectEngine> m_engine;
    };

    QCoro::Task<> follow();
    void ask();
    QCoro::Task<> command(QByteArray method, QString path, QMap<QString, QString> query,
                          std::optional<QJsonObject> body);
    QCoro::Task<> sendPlay(QJsonObject body);
    QCoro::Task<> switchOffShuffleAndRepeat();
    void take(const std::optional<PlayerReading> &reading);
    QMap<QString, QString> addressed(QMap<QString, QString> query = {}) const;

    SpotifyAPI m_api;
    Clock &m_clock;
    const SoundOutputs &m_outputs;
    OutputDevice m_device;
    bool m_following = false;
    bool m_playing = false;
    bool m_commanded = false;
    bool m_hadPlayback = false;
    bool m_asking = false;
    bool m_askAgain = false;
    bool m_playbackModeSet = false;
    int m_requests = 0;
    Instant m_lastAsked{};
    quint64 m_followGeneration = 0;
};

} // namespace velloran
