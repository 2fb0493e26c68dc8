// SPDX-License-Identifier: GPL-3.0-or-later
// The Connect side of the stand-in: the simulated devices and the player's state.

#include "standin/StandinConnect.h"

#include "core/Json.h"
#include "standin/StandinPlayer.h"
#include "standin/StandinRoutes.h"
#include "standin/StandinServer.h"

#include <QJsonArray>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace velloran::standin {

namespace {

// The first catalogue track that is not in `tracks`: what autoplay goes on to.
std::optional<DeviceTrack> trackNotIn(const Catalogue &catalogue, const QList<DeviceTrack> &tracks)
{
    // Walks the albums and their tracks in catalogue order and returns the first track with a
    // non-empty URI that is not already queued. The result is nullopt when the catalogue is empty
    // or every track is listed.
    for (const QJsonObject &album : catalogue.albums) {
        for (const QJsonValue &value : album.value("tracks"_L1).toArray()) {
            const QJsonObject track = value.toObject();
            const QString uri = track.value("uri"_L1).toString();
            const bool listed = std::any_of(tracks.cbegin(), tracks.cend(),
                                            [&uri](const DeviceTrack &t) { return t.uri == uri; });
            if (!uri.isEmpty() && !listed)
                return DeviceTrack{uri, track.value("duration_ms"_L1).toInteger()};
        }
    }
    return std::nullopt;
}

// The id is the last colon-separated part, so "spotify:track:abc" gives "abc". The name repeats
// the URI because a DeviceTrack carries no title.
QJsonObject trackJson(const DeviceTrack &track)
{
    return {{u"uri"_s, track.uri},
            {u"id"_s, track.uri.section(u':', -1)},
            {u"name"_s, track.uri},
            {u"type"_s, u"track"_s},
            {u"duration_ms"_s, track.durationMs}};
}

// What another app sends to play: the tracks of the catalogue's album or playlist `context`
// and the place of `track` among them, or `track` alone when there is no context.
std::optional<std::pair<QJsonArray, qint64>> sentTracks(const Catalogue &catalogue, const QString &context,
                                                        const QString &track)
{
    // Without a context, this collects every album track whose URI equals `track`. With a context,
    // the last album with that URI replaces the list, and a matching playlist then appends only
    // the items whose track is an object, skipping null items and null tracks.
    QJsonArray tracks;
    if (context.isEmpty()) {
        for (const QJsonObject &album : catalogue.albums) {
            for (const QJsonValue &value : album.value("tracks"_L1).toArray()) {
                if (value.toObject().value("uri"_L1).toString() == track)
                    tracks.append(value);
            }
        }
    } else {
        for (const QJsonObject &album : catalogue.albums) {
            if (album.value("uri"_L1).toString() == context)
                tracks = album.value("tracks"_L1).toArray();
        }
        for (const Catalogue::Playlist &playlist : catalogue.playlists) {
            if (playlist.playlist.value("uri"_L1).toString() != context)
                continue;
            for (const QJsonValue &item : playlist.items) {
                if (const QJsonValue inner = item.toObject().value("track"_L1); inner.isObject())
                    tracks.append(inner);
            }
        }
    }
    if (tracks.isEmpty())
        return std::nullopt;
    // The last position holding `track`. It stays 0 when no track is given or the track is not
    // found, so playback starts at the first track.
    qint64 index = 0;
    for (qsizetype i = 0; i < tracks.size(); ++i) {
        if (!track.isEmpty() && tracks.at(i).toObject().value("uri"_L1).toString() == track)
            index = i;
    }
    return std::pair{tracks, index};
}

} // namespace

void registerConnectRoutes(StandinServer &server)
{
    // The StandinConnect is parented to the server, so the server owns and deletes it. The raw
    // pointer in each handler lives exactly as long as the server.
    auto *connect = new StandinConnect(server);
    server.addRoute("GET", u"/v1/me/player/devices"_s,
                    [connect](const Request &request) { return connect->devices(request); });
    server.addRoute("GET", u"/v1/me/player"_s, [connect](const Request &request) { return connect->state(request); });
    server.addRoute("PUT", u"/v1/me/player"_s,
                    [connect](const Request &request) { return connect->transfer(request); });
    server.addRoute("PUT", u"/v1/me/player/pause"_s,
                    [connect](const Request &request) { return connect->pause(request); });
    server.addRoute("PUT", u"/v1/me/player/seek"_s, [connect](const Request &request) { return connect->seek(request); });
    server.addRoute("POST", u"/standin/connect"_s,
                    [connect](const Request &request) { return connect->control(request); });
}

StandinConnect::StandinConnect(StandinServer &server)
    : QObject(&server)
    , m_server(server)
{
    // of() finds this object by this name.
    setObjectName(u"standin-connect"_s);
    m_devices.push_back(std::make_unique<SimulatedDevice>(kitchenID, u"Kitchen"_s, u"Speaker"_s));
    m_devices.push_back(std::make_unique<SimulatedDevice>(phoneID, u"Phone"_s, u"Smartphone"_s));
}

StandinConnect::~StandinConnect() = default;

StandinConnect *StandinConnect::of(StandinServer &server)
{
    // Returns nullptr when registerConnectRoutes was never called for this server.
    return server.findChild<StandinConnect *>(u"standin-connect"_s, Qt::FindDirectChildrenOnly);
}

Instant StandinConnect::now() const
{
    return m_server.clock().now();
}

SimulatedDevice *StandinConnect::simulated(const QString &id) const
{
    for (const auto &device : m_devices) {
        if (device->id() == id)
            return device.get();
    }
    return nullptr;
}

// Each device's next autoplay track is recomputed against its own queue. Turning autoplay off
// clears it.
void StandinConnect::setAutoplay(bool on)
{
    m_autoplay = on;
    for (const auto &device : m_devices)
        device->autoplay = on ? trackNotIn(m_server.catalogue(), device->tracks()) : std::nullopt;
}

// Does nothing when the id is already active. Otherwise it pauses the previously active simulated
// device and marks only the device with the new id as active, so an empty id deactivates all of
// them. If the previous device was not simulated (a page's device), pageDeviceTaken tells the
// page.
void StandinConnect::activate(const QString &id)
{
    if (m_activeID == id)
        return;
    const QString before = m_activeID;
    m_activeID = id;
    for (const auto &device : m_devices) {
        if (device->id() == before && device->active)
            device->pause(now());
        device->active = device->id() == id;
    }
    if (!before.isEmpty() && !simulated(before))
        Q_EMIT pageDeviceTaken(before);
}

void StandinConnect::takeToPhone()
{
    SimulatedDevice &to = phone();
    QList<DeviceTrack> tracks;
    qint64 position = 0;
    // Carries the place and the remaining queue over from an active simulated device other than
    // the phone.
    if (SimulatedDevice *from = simulated(m_activeID); from && from != &to) {
        position = from->positionMs(now());
        tracks = from->remainingTracks(now());
    }
    // When nothing was carried over, the phone plays the first catalogue track instead.
    if (tracks.isEmpty()) {
        if (auto other = trackNotIn(m_server.catalogue(), {}))
            tracks.append(*other);
    }
    // Activating before play means activate pauses the old device rather than the phone that is
    // about to start.
    activate(to.id());
    to.autoplay = m_autoplay ? trackNotIn(m_server.catalogue(), tracks) : std::nullopt;
    to.play(tracks, 0, position, now());
}

// An offline device answers 404 before anything changes. When resuming, the tracks, index and
// position are ignored.
Reply StandinConnect::play(SimulatedDevice &device, QList<DeviceTrack> tracks, qint64 index, qint64 positionMs,
                           bool resume)
{
    if (!device.online)
        return Reply::apiError(404, u"Device not found"_s);
    activate(device.id());
    if (resume) {
        device.resume(now());
        return Reply::noContent();
    }
    device.autoplay = m_autoplay ? trackNotIn(m_server.catalogue(), tracks) : std::nullopt;
    device.play(std::move(tracks), index, positionMs, now());
    return Reply::noContent();
}

// Lists the page's devices first, marking the active one, and then the online simulated devices.
// Offline devices are left out.
Reply StandinConnect::devices(const Request &request) const
{
    if (auto failure = m_server.accounts().checkBearer(request))
        return *failure;
    QJsonArray list;
    if (const StandinPlayer *player = StandinPlayer::of(m_server)) {
        for (const auto &[id, name] : player->pageDevices()) {
            list.append(QJsonObject{{u"id"_s, id},
                                    {u"is_active"_s, id == m_activeID},
                                    {u"is_private_session"_s, false},
                                    {u"is_restricted"_s, false},
                                    {u"name"_s, name},
                                    {u"type"_s, u"Computer"_s},
                                    {u"volume_percent"_s, 100},
                                    {u"supports_volume"_s, true}});
        }
    }
    for (const auto &device : m_devices) {
        if (device->online)
            list.append(device->deviceJson());
    }
    return Reply::json({{u"devices"_s, list}});
}

Reply StandinConnect::state(const Request &request) const
{
    if (auto failure = m_server.accounts().checkBearer(request))
        return *failure;
    // 204 with no body when no device is active.
    if (m_activeID.isEmpty())
        return Reply::noContent();
    QJsonObject answer{{u"repeat_state"_s, u"off"_s},
                       {u"shuffle_state"_s, false},
                       {u"context"_s, QJsonValue::Null},
                       {u"currently_playing_type"_s, u"track"_s},
                       {u"timestamp"_s, qint64(toReferenceSeconds(now()) * 1000.0)}};
    if (SimulatedDevice *device = simulated(m_activeID)) {
        const Instant at = now();
        answer.insert(u"device"_s, device->deviceJson());
        answer.insert(u"is_playing"_s, device->isPlaying(at));
        answer.insert(u"progress_ms"_s, device->positionMs(at));
        const std::optional<DeviceTrack> track = device->currentTrack(at);
        answer.insert(u"item"_s, track ? QJsonValue(trackJson(*track)) : QJsonValue(QJsonValue::Null));
        return Reply::json(answer);
    }
    // A page's device keeps its place in the page; the service's answer names it only.
    QString name;
    if (const StandinPlayer *player = StandinPlayer::of(m_server)) {
        for (const auto &[id, deviceName] : player->pageDevices()) {
            if (id == m_activeID)
                name = deviceName;
        }
    }
    answer.insert(u"device"_s, QJsonObject{{u"id"_s, m_activeID},
                                           {u"is_active"_s, true},
                                           {u"name"_s, name},
                                           {u"type"_s, u"Computer"_s}});
    answer.insert(u"is_playing"_s, false);
    answer.insert(u"progress_ms"_s, QJsonValue::Null);
    answer.insert(u"item"_s, QJsonValue::Null);
    return Reply::json(answer);
}

// Falls back to the active device when no device_id is given. Page devices are not simulated, so
// they answer 404 here.
std::variant<SimulatedDevice *, Reply> StandinConnect::onlineDevice(const Request &request) const
{
    if (auto failure = m_server.accounts().checkBearer(request))
        return *failure;
    const QString id = request.query.queryItemValue(u"device_id"_s, QUrl::FullyDecoded);
    const QString target = id.isEmpty() ? m_activeID : id;
    SimulatedDevice *device = simulated(target);
    if (!device || !device->online)
        return Reply::apiError(404, u"Device not found"_s);
    return device;
}

Reply StandinConnect::transfer(const Request &request)
{
    if (auto failure = m_server.accounts().checkBearer(request))
        return *failure;
    try {
        const JsonReader reader(parseJson(request.body), {});
        const QJsonArray ids = reader.array("device_ids"_L1);
        // Requires exactly one string id. Only online simulated devices can take the playback, so
        // a page's device answers 404.
        if (ids.size() != 1 || !ids.first().isString())
            return Reply::apiError(400, u"Exactly one device id is expected"_s);
        const QString id = ids.first().toString();
        SimulatedDevice *device = simulated(id);
        if (!device || !device->online)
            return Reply::apiError(404, u"Device not found"_s);
        // The playback moves with its place; "play" asks it to sound, else it keeps its state.
        SimulatedDevice *from = simulated(m_activeID);
        const bool play = reader.optionalBool("play"_L1).value_or(false);
        if (from && from != device) {
            const Instant at = now();
            const bool wasPlaying = from->isPlaying(at);
            // The target starts the source's remaining tracks from index 0 at the source's
            // position. It is paused again only when neither "play" was asked nor the source was
            // playing.
            device->play(from->remainingTracks(at), 0, from->positionMs(at), at);
            if (!play && !wasPlaying)
                device->pause(at);
        } else if (play) {
            device->resume(now());
        }
        // Activation comes last, so activate pauses the source after its place was copied.
        activate(id);
        return Reply::noContent();
    } catch (const DecodeError &error) {
        return Reply::apiError(400, error.message());
    }
}

Reply StandinConnect::pause(const Request &request)
{
    auto found = onlineDevice(request);
    if (auto *failure = std::get_if<Reply>(&found))
        return *failure;
    SimulatedDevice &device = *std::get<SimulatedDevice *>(found);
    // Pausing a device that is not playing is refused with 403, as a restriction.
    if (!device.isPlaying(now()))
        return Reply::apiError(403, u"Player command failed: Restriction violated"_s);
    device.pause(now());
    return Reply::noContent();
}

Reply StandinConnect::seek(const Request &request)
{
    auto found = onlineDevice(request);
    if (auto *failure = std::get_if<Reply>(&found))
        return *failure;
    bool ok = false;
    const qint64 position = request.query.queryItemValue(u"position_ms"_s).toLongLong(&ok);
    // position_ms must parse as a non-negative integer. A missing value fails to parse and is
    // refused.
    if (!ok || position < 0)
        return Reply::apiError(400, u"Invalid position_ms"_s);
    std::get<SimulatedDevice *>(found)->seek(position, now());
    return Reply::noContent();
}

// Applies the keys in this order: autoplay, kitchenOnline, takeTo, sendHere. If a later key fails
// with 400, the earlier keys have already taken effect.
Reply StandinConnect::control(const Request &request)
{
    try {
        const JsonReader reader(parseJson(request.body), {});
        if (const auto autoplay = reader.optionalBool("autoplay"_L1))
            setAutoplay(*autoplay);
        if (const auto online = reader.optionalBool("kitchenOnline"_L1)) {
            kitchen().online = *online;
            // Deactivates the kitchen directly instead of through activate, so no pageDeviceTaken
            // signal is emitted and no device stays active.
            if (!*online && m_activeID == kitchenID) {
                kitchen().pause(now());
                kitchen().active = false;
                m_activeID.clear();
            }
        }
        if (const auto takeTo = reader.optionalString("takeTo"_L1)) {
            if (*takeTo != "Phone"_L1)
                return Reply::apiError(400, u"Only the Phone takes the playback"_s);
            takeToPhone();
        }
        if (reader.has("sendHere"_L1)) {
            const JsonReader sendHere(reader.value("sendHere"_L1), reader.childPath("sendHere"_L1));
            const QString context = sendHere.optionalString("context"_L1).value_or(QString());
            const QString track = sendHere.optionalString("track"_L1).value_or(QString());
            const auto sent = sentTracks(m_server.catalogue(), context, track);
            if (!sent)
                return Reply::apiError(400, u"Nothing in the catalogue to send"_s);
            StandinPlayer *player = StandinPlayer::of(m_server);
            // 404 both when there is no player and when the player finds no page to send to.
            if (!player || !player->sendToPage(sent->first, sent->second, context))
                return Reply::apiError(404, u"No page device to send to"_s);
        }
        return Reply::noContent();
    } catch (const DecodeError &error) {
        return Reply::apiError(400, error.message());
    }
}

} // namespace velloran::standin
