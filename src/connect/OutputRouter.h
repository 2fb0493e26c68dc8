// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "connect/ConnectEngine.h"
#include "core/Clock.h"
#include "playback/AudioEngine.h"
#include "playback/SoundOutputs.h"
#include "spotify/SpotifyAPI.h"

#include <QObject>
#include <QSettings>

#include <memory>

namespace velloran {

// The engine the controller drives: this computer's (the page's player) or a Connect
// device of the account (a ConnectEngine), as chosen in the SoundOutputs it fills in and
// listens to. The choice is kept in the settings by device id; a device the service no
// longer lists, or no longer finds, gives the sound back to this computer and says so.
//
// A change of output while the deck sounds pauses the old output and has the controller
// start the side again, at its place, on the new one. When another app takes the sound
// away (the page's player is cleared while it played, or the device's state shows another
// device), the outputs say where it went.
class OutputRouter : public QObject, public AudioEngine {
    Q_OBJECT

public:
    static inline const QString deviceKey = QStringLiteral("output/deviceID");
    static inline const QString deviceNameKey = QStringLiteral("output/deviceName");
    static inline const QString deviceTypeKey = QStringLiteral("output/deviceType");

    OutputRouter(std::unique_ptr<AudioEngine> page, const SpotifyAPI &api, Clock &clock, QSettings &settings,
                 SoundOutputs &outputs, QObject *parent = nullptr);
    ~OutputRouter() override;

    AudioEngine &page() const { return *m_page; }
    // The Connect device's engine while one is chosen.
    ConnectEngine *remote() const { return m_remote.get(); }
    AudioEngine &current() const;
    bool isBusy() const;

    void start() override;
    QCoro::Task<> play(QStringList uris, qint64 startIndex, qint64 positionMs) override;
    void pause() override;
    void resume() override;
    void seek(qint64 positionMs) override;
    std::optional<QString> connectDeviceID() const override { return m_page->connectDeviceID(); }

    // Asks the service for the account's devices; a chosen one no longer listed falls back.
    void lookForDevices();
    // Plays on a device of the list (empty: this computer). With `resume`, or when the deck
    // sounds, the side goes on there at its place.
    void choose(const QString &deviceID, bool resume = false);

private:
    void forward(const AudioEngine *from, const EngineEvent &event);
    void useRemote(const std::optional<OutputDevice> &device);
    void fallBack();
    void takeDevices(QList<OutputDevice> devices);
    void findWhereSoundWent();
    void lookupAnswered();

    std::unique_ptr<AudioEngine> m_page;
    std::unique_ptr<ConnectEngine> m_remote;
    SpotifyAPI m_api;
    Clock &m_clock;
    QSettings &m_settings;
    SoundOutputs &m_outputs;
    bool m_started = false;
    bool m_sounding = false;
    int m_lookups = 0;
};

} // namespace velloran
