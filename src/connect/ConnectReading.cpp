// SPDX-License-Identifier: GPL-3.0-or-later
#include "connect/ConnectReading.h"

#include "core/Json.h"

using namespace Qt::StringLiterals;

namespace velloran {

namespace {

// Reads one device, from an entry of the devices list or from the player's "device". A value that
// is not an object, or has no id, gives none. The name is cut to 200 characters and the type to
// 40.
std::optional<OutputDevice> readDevice(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const QString id = object.value("id"_L1).toString();
    if (id.isEmpty())
        return std::nullopt;
    return OutputDevice{id, object.value("name"_L1).toString().left(200), object.value("type"_L1).toString().left(40),
                        object.value("is_active"_L1).toBool()};
}

} // namespace

QList<OutputDevice> readDevices(const QByteArray &body)
{
    const JsonReader reader(parseJson(body), {});
    QList<OutputDevice> devices;
    // Each entry is read on its own, and one that gives none is skipped, so a single bad entry
    // leaves the rest of the list.
    for (const QJsonValue &entry : reader.array("devices"_L1)) {
        if (auto device = readDevice(entry))
            devices.append(*device);
    }
    return devices;
}

std::optional<PlayerReading> readPlayer(const QByteArray &body, Instant at)
{
    // A body that is empty or only whitespace reads as nothing active, before any JSON is parsed.
    if (body.trimmed().isEmpty())
        return std::nullopt;
    const JsonReader reader(parseJson(body), {});
    PlayerReading reading;
    reading.device = readDevice(reader.value("device"_L1));
    // A missing "is_playing" counts as paused. A missing or negative "progress_ms" gives 0, so
    // -300 becomes 0.
    reading.state.paused = !reader.optionalBool("is_playing"_L1).value_or(false);
    reading.state.positionMs = std::max<qint64>(reader.optionalInteger("progress_ms"_L1).value_or(0), 0);
    reading.state.receivedAt = at;
    const QJsonValue item = reader.value("item"_L1);
    // Only an item whose uri starts with "spotify:track:" sets hasTrack and the track fields. Any
    // other item leaves them at their defaults, while the device and position still come through.
    if (item.isObject()) {
        const QJsonObject track = item.toObject();
        const QString uri = track.value("uri"_L1).toString();
        if (uri.startsWith("spotify:track:"_L1)) {
            reading.hasTrack = true;
            reading.state.trackURI = uri;
            reading.state.durationMs = std::max<qint64>(track.value("duration_ms"_L1).toInteger(), 0);
            // linkedFromURI is set only when "linked_from" has a uri, and otherwise keeps its
            // default.
            const QString linked = track.value("linked_from"_L1).toObject().value("uri"_L1).toString();
            if (!linked.isEmpty())
                reading.state.linkedFromURI = linked;
        }
    }
    return reading;
}

} // namespace velloran
