// SPDX-License-Identifier: GPL-3.0-or-later
// The player side of the stand-in: SDK script, push channel and player commands.

#include "standin/StandinPlayer.h"

#include "standin/StandinConnect.h"
#include "standin/StandinRoutes.h"
#include "standin/StandinServer.h"

#include <QFile>
#include <QJsonArray>
#include <QPointer>
#include <QRandomGenerator>
#include <QWebSocket>
#include <QWebSocketServer>

using namespace Qt::StringLiterals;

namespace velloran::standin {
namespace {

// Play rejects an empty "uris" array, or one longer than this, with a 400 before looking up any
// track, so 801 uris fail even when every one is in the catalogue.
constexpr qsizetype maxTracksPerPlay = 800; // the service's own limit on "uris"
// The path the SDK script is served on: sdkUrl() builds the absolute URL from it and
// registerPlayerRoutes binds the GET route to it, so the two always agree.
const QString sdkPath = u"/standin/sdk/spotify-player.js"_s;

// Fills 20 bytes from the system generator as five 32-bit words (20 / 4) and hex-encodes them,
// giving a 40-character lowercase id for each registration.
QString newDeviceID()
{
    QByteArray bytes(20, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
    return QString::fromLatin1(bytes.toHex());
}

// Sends the message as one compact JSON text frame. Device holds its socket in a QPointer that
// reads null once the socket is destroyed, so callers can pass a device's socket without testing
// it first.
void send(QWebSocket *socket, const QJsonObject &message)
{
    if (socket)
        socket->sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
}

// A blank or whitespace-only body counts as an empty object, so optional fields fall back to their
// defaults. Invalid JSON, or a top level that is not an object (such as an array), gives nullopt,
// which play turns into 400 "Malformed json".
std::optional<QJsonObject> jsonBody(const Request &request)
{
    if (request.body.trimmed().isEmpty())
        return QJsonObject{};
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(request.body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

} // namespace

// A page device registered over the push channel. Because its socket is a QPointer, a device whose
// socket was destroyed reads as gone: deviceFor answers 404, pageDevices leaves it out and
// dropSocket removes it.
struct StandinPlayer::Device {
    QString id;
    QString name;
    QPointer<QWebSocket> socket;
    bool shuffle = false;
    QString repeat = u"off"_s;
};

// The player is a QObject child of the server, so it lives as long as the server and the route
// lambdas can hold its raw pointer. StandinPlayer::of finds it again by its object name.
void registerPlayerRoutes(StandinServer &server)
{
    auto *player = new StandinPlayer(server);
    server.addRoute("GET", sdkPath, [player](const Request &request) { return player->sdkScript(request); });
    server.addRoute("PUT", u"/v1/me/player/play"_s, [player](const Request &request) { return player->play(request); });
    server.addRoute("PUT", u"/v1/me/player/shuffle"_s,
                    [player](const Request &request) { return player->shuffle(request); });
    server.addRoute("PUT", u"/v1/me/player/repeat"_s,
                    [player](const Request &request) { return player->repeat(request); });
}

// The push server listens on loopback with port 0, so the system picks a free port. sdkScript
// reads the chosen port each time it serves the script.
StandinPlayer::StandinPlayer(StandinServer &server)
    : QObject(&server),
      m_server(server),
      m_pushServer(new QWebSocketServer(u"Velloran stand-in player"_s, QWebSocketServer::NonSecureMode, this))
{
    setObjectName(u"standin-player"_s);
    m_pushServer->listen(QHostAddress::LocalHost, 0);
    // One newConnection signal can arrive with several sockets queued, so the loop drains every
    // pending connection.
    connect(m_pushServer, &QWebSocketServer::newConnection, this, [this] {
        while (m_pushServer->hasPendingConnections())
            acceptSocket(m_pushServer->nextPendingConnection());
    });
    // StandinConnect is found only when the connect routes were registered first, as the server's
    // constructor does. When the connect side takes a page device, that device's page gets a
    // "taken" message; ids not registered here are ignored.
    if (StandinConnect *connect = StandinConnect::of(server)) {
        QObject::connect(connect, &StandinConnect::pageDeviceTaken, this, [this](const QString &id) {
            if (const auto found = m_devices.constFind(id); found != m_devices.cend())
                send((*found)->socket, QJsonObject{{u"type"_s, u"taken"_s}});
        });
    }
}

StandinPlayer::~StandinPlayer() = default;

// Searches only the server's direct children for the object name set in the constructor, so the
// result is null when the player routes were never registered.
StandinPlayer *StandinPlayer::of(StandinServer &server)
{
    return server.findChild<StandinPlayer *>(u"standin-player"_s, Qt::FindDirectChildrenOnly);
}

QUrl StandinPlayer::sdkUrl() const
{
    return m_server.urlFor(sdkPath);
}

// Faults queue in call order and receiveFromDevice serves the first until its count runs out. For
// example, times 2 followed by another fault with times 1 makes the next three registrations fail:
// two with the first kind, then one with the second.
void StandinPlayer::failNextRegistration(const QString &kind, const QString &message, int times)
{
    m_registrationFaults.append({kind, message, times});
}

QStringList StandinPlayer::deviceIDs() const
{
    return m_devices.keys();
}

// Devices whose socket is gone but which are not yet dropped are left out, so this list can be
// shorter than deviceIDs(). The order is the hash's order, not registration order.
QList<QPair<QString, QString>> StandinPlayer::pageDevices() const
{
    QList<QPair<QString, QString>> list;
    for (const auto &device : m_devices) {
        if (device->socket)
            list.append({device->id, device->name});
    }
    return list;
}

void StandinPlayer::disconnectAll()
{
    // Iterates a copy because closing a socket can lead to dropSocket erasing entries from
    // m_devices while the loop runs.
    const auto devices = m_devices;
    for (const auto &device : devices) {
        if (device->socket)
            device->socket->close();
    }
}

// Loads the script from the Qt resource and answers 404 text when it cannot be opened. The
// no-store header makes the browser fetch it again, so a new push port or Widevine setting takes
// effect on the next load.
Reply StandinPlayer::sdkScript(const Request &) const
{
    QFile file(u":/standin/StandinSdk.js"_s);
    if (!file.open(QIODevice::ReadOnly))
        return Reply::text(404, u"Not found"_s);
    const QByteArray pushUrl = "ws://127.0.0.1:" + QByteArray::number(m_pushServer->serverPort()) + '/';
    Reply reply;
    // The push URL placeholder becomes the live port's ws URL. The Widevine placeholder is matched
    // together with its surrounding double quotes, so it becomes a bare JavaScript true or false.
    reply.body = file.readAll()
                     .replace(QByteArrayView("@PUSH_URL@"), QByteArrayView(pushUrl))
                     .replace(QByteArrayView("\"@WIDEVINE_MISSING@\""), m_widevineMissing ? "true" : "false");
    return reply.withHeader("Content-Type", "text/javascript; charset=utf-8").withHeader("Cache-Control", "no-store");
}

// Returns the page device named by the device_id query item, or the reply to send instead. The
// bearer refusal comes first, then 404 when the id is unknown or its socket is gone. The pointer
// stays valid only while the device stays in m_devices.
std::variant<StandinPlayer::Device *, Reply> StandinPlayer::deviceFor(const Request &request)
{
    if (auto failure = m_server.accounts().checkBearer(request))
        return *failure;
    const QString id = request.query.queryItemValue(u"device_id"_s, QUrl::FullyDecoded);
    const auto found = m_devices.constFind(id);
    if (found == m_devices.cend() || !(*found)->socket)
        return Reply::apiError(404, u"Device not found"_s);
    return found->get();
}

// True only when a StandinConnect exists, it knows device_id as simulated, and the bearer check
// passes. A simulated id with a bad token therefore gives false, and the caller's deviceFor
// returns the bearer refusal.
bool StandinPlayer::isSimulated(const Request &request) const
{
    const StandinConnect *connect = StandinConnect::of(m_server);
    return connect && connect->simulated(request.query.queryItemValue(u"device_id"_s, QUrl::FullyDecoded))
        && !m_server.accounts().checkBearer(request);
}

// Searches linearly, first album tracks in catalogue order and then each playlist item's "track",
// and the first exact uri match wins. An entry whose duration_ms is not a number does not match,
// so the search continues past it; nullopt makes play reject the uri.
std::optional<qint64> StandinPlayer::trackDuration(const QString &uri) const
{
    const auto durationIn = [&uri](const QJsonValue &track) -> std::optional<qint64> {
        const QJsonObject object = track.toObject();
        if (object.value("uri"_L1).toString() != uri || !object.value("duration_ms"_L1).isDouble())
            return std::nullopt;
        return object.value("duration_ms"_L1).toInteger();
    };
    const Catalogue &catalogue = m_server.catalogue();
    for (const QJsonObject &album : catalogue.albums) {
        for (const QJsonValue &track : album.value("tracks"_L1).toArray()) {
            if (const auto duration = durationIn(track))
                return duration;
        }
    }
    for (const Catalogue::Playlist &playlist : catalogue.playlists) {
        for (const QJsonValue &item : playlist.items) {
            if (const auto duration = durationIn(item.toObject().value("track"_L1)))
                return duration;
        }
    }
    return std::nullopt;
}

Reply StandinPlayer::play(const Request &request)
{
    StandinConnect *connect = StandinConnect::of(m_server);
    SimulatedDevice *simulated =
        connect ? connect->simulated(request.query.queryItemValue(u"device_id"_s, QUrl::FullyDecoded)) : nullptr;
    // For a simulated device the bearer is checked here, and an empty body means resume:
    // connect->play gets an empty list with the last flag true.
    if (simulated) {
        if (auto failure = m_server.accounts().checkBearer(request))
            return *failure;
        if (request.body.trimmed().isEmpty())
            return connect->play(*simulated, {}, 0, 0, true);
    }
    // A simulated device holds a null Device pointer here. It is never dereferenced, because the
    // simulated branch returns before pageDevice is used.
    auto found = simulated ? std::variant<Device *, Reply>(static_cast<Device *>(nullptr)) : deviceFor(request);
    if (auto *failure = std::get_if<Reply>(&found))
        return *failure;
    const std::optional<QJsonObject> body = jsonBody(request);
    if (!body)
        return Reply::apiError(400, u"Malformed json"_s);

    const QJsonValue urisValue = body->value("uris"_L1);
    Device *const pageDevice = std::get<Device *>(found);
    if (!urisValue.isArray() || urisValue.toArray().isEmpty() || urisValue.toArray().size() > maxTracksPerPlay)
        return Reply::apiError(400, u"Expected between 1 and 800 uris"_s);
    QJsonArray tracks;
    for (const QJsonValue &uri : urisValue.toArray()) {
        // Entries that are not strings skip the lookup and fail like unknown uris. For a number,
        // toString() is empty, so the message reads "Invalid track uri: " with nothing after it.
        const std::optional<qint64> duration = uri.isString() ? trackDuration(uri.toString()) : std::nullopt;
        if (!duration)
            return Reply::apiError(400, u"Invalid track uri: "_s + uri.toString());
        tracks.append(QJsonObject{{u"uri"_s, uri.toString()}, {u"duration_ms"_s, *duration}});
    }
    qint64 index = 0;
    // offset.position must be a whole number inside the list. With three tracks, 2 passes, while
    // 3, 1.5 or -1 give 400. An offset that is not an object is ignored and play starts at index
    // 0.
    if (const QJsonValue offset = body->value("offset"_L1); offset.isObject()) {
        const QJsonValue position = offset.toObject().value("position"_L1);
        if (!position.isDouble() || position.toDouble() != double(position.toInteger()) || position.toInteger() < 0
            || position.toInteger() >= tracks.size())
            return Reply::apiError(400, u"Invalid offset"_s);
        index = position.toInteger();
    }
    const QJsonValue positionValue = body->value("position_ms"_L1);
    // A missing or non-numeric position_ms gives 0, and a negative one is clamped to 0. It is not
    // checked against the track's duration.
    const qint64 positionMs = positionValue.isDouble() ? std::max<qint64>(positionValue.toInteger(), 0) : 0;

    if (simulated) {
        QList<DeviceTrack> list;
        for (const QJsonValue &track : tracks)
            list.append({track[u"uri"_s].toString(), track[u"duration_ms"_s].toInteger()});
        return connect->play(*simulated, std::move(list), index, positionMs, false);
    }
    // The page device is marked active on the connect side before the play message goes out to its
    // page.
    if (connect)
        connect->activate(pageDevice->id);
    send(pageDevice->socket, QJsonObject{{u"type"_s, u"play"_s},
                                    {u"tracks"_s, tracks},
                                    {u"index"_s, index},
                                    {u"position_ms"_s, positionMs}});
    return Reply::noContent();
}

// Picks the first device in QHash iteration order, not the earliest registered. It returns false
// only when no device is registered or tracks is empty; position always starts at 0.
bool StandinPlayer::sendToPage(const QJsonArray &tracks, qint64 index, const QString &context)
{
    if (m_devices.isEmpty() || tracks.isEmpty())
        return false;
    const std::shared_ptr<Device> device = *m_devices.cbegin();
    if (StandinConnect *connect = StandinConnect::of(m_server))
        connect->activate(device->id);
    send(device->socket, QJsonObject{{u"type"_s, u"play"_s},
                                     {u"tracks"_s, tracks},
                                     {u"index"_s, index},
                                     {u"position_ms"_s, 0},
                                     {u"context"_s, context}});
    return true;
}

Reply StandinPlayer::shuffle(const Request &request)
{
    // A simulated device takes the setting and plays its list as given all the same.
    const bool simulated = isSimulated(request);
    // Device and bearer errors are answered before the state is validated, so a bad state sent to
    // an unknown device gets 404, not 400.
    auto found = simulated ? std::variant<Device *, Reply>(static_cast<Device *>(nullptr)) : deviceFor(request);
    if (auto *failure = std::get_if<Reply>(&found))
        return *failure;
    const QString state = request.query.queryItemValue(u"state"_s);
    // The match is case-sensitive: only "true" and "false" are accepted, so "TRUE" gives 400.
    if (state != "true"_L1 && state != "false"_L1)
        return Reply::apiError(400, u"Illegal shuffle state"_s);
    if (!simulated)
        std::get<Device *>(found)->shuffle = state == "true"_L1;
    return Reply::noContent();
}

Reply StandinPlayer::repeat(const Request &request)
{
    // A simulated device takes the setting and plays its list as given all the same.
    const bool simulated = isSimulated(request);
    auto found = simulated ? std::variant<Device *, Reply>(static_cast<Device *>(nullptr)) : deviceFor(request);
    if (auto *failure = std::get_if<Reply>(&found))
        return *failure;
    const QString state = request.query.queryItemValue(u"state"_s);
    // Only "off", "track" and "context" are accepted; the value is stored as given on the page
    // device.
    if (state != "off"_L1 && state != "track"_L1 && state != "context"_L1)
        return Reply::apiError(400, u"Illegal repeat state"_s);
    if (!simulated)
        std::get<Device *>(found)->repeat = state;
    return Reply::noContent();
}

void StandinPlayer::acceptSocket(QWebSocket *socket)
{
    // Making the player the socket's parent deletes any remaining sockets with it. The lambdas
    // capture the socket pointer so each message and disconnect is tied to its own connection.
    socket->setParent(this);
    connect(socket, &QWebSocket::textMessageReceived, this,
            [this, socket](const QString &text) { receiveFromDevice(socket, text); });
    connect(socket, &QWebSocket::disconnected, this, [this, socket] { dropSocket(socket); });
}

void StandinPlayer::receiveFromDevice(QWebSocket *socket, const QString &text)
{
    // Text that is not JSON parses to an empty object whose type is empty, so it is ignored, as is
    // any type other than "register".
    const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
    if (message.value("type"_L1).toString() != "register"_L1)
        return;
    // Scripted faults are checked before the token, so a queued fault fails the registration even
    // with a valid token. A fault queued with times 0 or below still fails once and is then
    // removed.
    if (!m_registrationFaults.isEmpty()) {
        RegistrationFault &fault = m_registrationFaults.first();
        send(socket, QJsonObject{{u"type"_s, u"error"_s}, {u"kind"_s, fault.kind}, {u"message"_s, fault.message}});
        if (--fault.remaining <= 0)
            m_registrationFaults.removeFirst();
        return;
    }
    // The SDK signs its connection with the same access token the Web API takes.
    Request signedBy;
    // The token is wrapped in a synthetic request so the same checkBearer as the Web API decides.
    // A missing token becomes "Bearer " with an empty value.
    signedBy.headers.append({"Authorization", "Bearer " + message.value("token"_L1).toString().toUtf8()});
    if (m_server.accounts().checkBearer(signedBy)) {
        send(socket, QJsonObject{{u"type"_s, u"error"_s},
                                 {u"kind"_s, u"authentication_error"_s},
                                 {u"message"_s, u"Invalid token scopes."_s}});
        return;
    }
    // Each register message makes a new device with a fresh id, even on a socket that already
    // registered, so one socket can own several devices. Names are cut to 200 characters.
    auto device = std::make_shared<Device>();
    device->id = newDeviceID();
    device->name = message.value("name"_L1).toString().left(200);
    device->socket = socket;
    m_devices.insert(device->id, device);
    send(socket, QJsonObject{{u"type"_s, u"registered"_s}, {u"device_id"_s, device->id}});
    Q_EMIT deviceRegistered(device->id);
}

void StandinPlayer::dropSocket(QWebSocket *socket)
{
    // Removes every device bound to this socket, plus any whose socket is already destroyed, and
    // emits deviceGone for each one.
    for (auto it = m_devices.begin(); it != m_devices.end();) {
        if ((*it)->socket == socket || !(*it)->socket) {
            const QString id = it.key();
            it = m_devices.erase(it);
            Q_EMIT deviceGone(id);
        } else {
            ++it;
        }
    }
    // deleteLater because this runs inside the socket's own disconnected signal.
    socket->deleteLater();
}

} // namespace velloran::standin
