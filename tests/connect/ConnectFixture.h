// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The deck's controller over an output router, the stand-in's Connect devices on the same
// manual clock, and a scripted engine as this computer's player.

#include "Await.h"
#include "Loopback.h"
#include "ScriptedEngine.h"
#include "TestSettings.h"

#include "connect/OutputRouter.h"
#include "playback/PlaybackController.h"
#include "standin/StandinConnect.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace velloran::test {

class ConnectFixture : public Loopback {
protected:
    ConnectFixture()
    {
        server.accounts().expiresIn = 30 * 24 * 3600;
        token = server.accounts().issueTokens().access;
        makeRouter();
        controller = std::make_unique<PlaybackController>(*router, clock, *settings);
        controller->setRecord(firstAlbum());
    }

    ~ConnectFixture() override
    {
        controller.reset();
        router.reset();
    }

    // A new router over the same settings, as after a restart.
    void makeRouter()
    {
        auto scripted = std::make_unique<ScriptedEngine>(clock);
        page = scripted.get();
        router = std::make_unique<OutputRouter>(std::move(scripted), api, clock, *settings, outputs);
    }

    // The first album of the stand-in's catalogue as a record.
    Record firstAlbum()
    {
        const QJsonObject album = server.catalogue().albums.first();
        QList<Track> tracks;
        for (const QJsonValue &value : album.value(QStringLiteral("tracks")).toArray()) {
            const QJsonObject track = value.toObject();
            tracks.append({track.value(QStringLiteral("uri")).toString(), track.value(QStringLiteral("name")).toString(),
                           QStringLiteral("Band"), track.value(QStringLiteral("duration_ms")).toInteger()});
        }
        return Record::make(QStringLiteral("rec"), album.value(QStringLiteral("uri")).toString(), Record::Kind::album,
                            QStringLiteral("Record"), QStringLiteral("Band"), std::nullopt, std::nullopt, tracks);
    }

    QStringList sideURIs(qint64 side) const
    {
        QStringList uris;
        for (const Track &track : controller->record()->sides[side].tracks)
            uris.append(track.uri);
        return uris;
    }

    // Lets every request of the router come back.
    void settle() { ASSERT_TRUE(waitUntil([this] { return !router->isBusy(); })); }

    // Time passing a second at a time, with the answers of what was asked meanwhile.
    void run(double seconds)
    {
        for (double passed = 0; passed < seconds; passed += 1.0) {
            clock.advanceSeconds(std::min(1.0, seconds - passed));
            settle();
        }
    }

    void startOnKitchen()
    {
        router->start();
        settle();
        outputs.choose(standin::StandinConnect::kitchenID);
    }

    QJsonObject lastBody(const QString &path) const
    {
        const standin::Request *request = server.lastRequest(path);
        return request ? QJsonDocument::fromJson(request->body).object() : QJsonObject{};
    }

    QString lastDevice(const QString &path) const
    {
        const standin::Request *request = server.lastRequest(path);
        return request ? request->query.queryItemValue(QStringLiteral("device_id")) : QString();
    }

    standin::StandinConnect &connect() { return *standin::StandinConnect::of(server); }
    standin::SimulatedDevice &kitchen() { return connect().kitchen(); }

    QString token;
    SpotifyAPI api{[this](bool) -> QCoro::Task<QString> { co_return QString(token); }, config.apiBase, &network, clock};
    TestSettings settings;
    SoundOutputs outputs;
    ScriptedEngine *page = nullptr;
    std::unique_ptr<OutputRouter> router;
    std::unique_ptr<PlaybackController> controller;
};

} // namespace velloran::test
