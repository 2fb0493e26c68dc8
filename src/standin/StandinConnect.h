// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "standin/StandinConnectDevice.h"
#include "standin/StandinHttp.h"

#include <QObject>

#include <variant>

#include <memory>
#include <vector>

namespace velloran::standin {

class StandinServer;

// The account's Spotify Connect side: besides the page's devices (the SDK stand-in's, kept
// by StandinPlayer) it lists two simulated devices, the speaker "Kitchen" and the "Phone",
// and answers GET /v1/me/player/devices, GET /v1/me/player, the transfer PUT /v1/me/player
// and PUT /v1/me/player/pause and seek. Play, shuffle and repeat for a simulated device
// come through StandinPlayer's routes. POST /standin/connect scripts it: "autoplay" (the
// speaker goes on past its list), "kitchenOnline" (the speaker is listed or gone) and
// "takeTo": "Phone" (the phone takes the playback away from whichever device has it) and
// "sendHere": {"context", "track"} (another app sends an album or playlist of the catalogue,
// from one of its tracks, or a track alone, to the page's device).
class StandinConnect : public QObject {
    Q_OBJECT

public:
    static inline const QString kitchenID = QStringLiteral("5e7a9d1c0kitchen0speaker000000000000001");
    static inline const QString phoneID = QStringLiteral("5e7a9d1c0phone000000000000000000000000002");

    explicit StandinConnect(StandinServer &server);
    ~StandinConnect() override;

    static StandinConnect *of(StandinServer &server);

    // A simulated device by id, online or not; null for any other id.
    SimulatedDevice *simulated(const QString &id) const;
    SimulatedDevice &kitchen() const { return *m_devices[0]; }
    SimulatedDevice &phone() const { return *m_devices[1]; }

    // Autoplay on the simulated devices: past its list a device goes on to a track not in it.
    void setAutoplay(bool on);
    // The phone takes the playback from the device that has it.
    void takeToPhone();

    // Which device plays now, simulated or a page's; empty when none.
    const QString &activeID() const { return m_activeID; }
    // A device became the active one (a play command, a transfer); the one before stops.
    void activate(const QString &id);

    // PUT /v1/me/player/play for a simulated device: tracks already checked.
    Reply play(SimulatedDevice &device, QList<DeviceTrack> tracks, qint64 index, qint64 positionMs, bool resume);

    Reply devices(const Request &request) const;
    Reply state(const Request &request) const;
    Reply transfer(const Request &request);
    Reply pause(const Request &request);
    Reply seek(const Request &request);
    Reply control(const Request &request);

Q_SIGNALS:
    // A page's device lost the playback to another device.
    void pageDeviceTaken(const QString &deviceID);

private:
    Instant now() const;
    std::variant<SimulatedDevice *, Reply> onlineDevice(const Request &request) const;

    StandinServer &m_server;
    std::vector<std::unique_ptr<SimulatedDevice>> m_devices;
    QString m_activeID;
    bool m_autoplay = false;
};

} // namespace velloran::standin
