// SPDX-License-Identifier: GPL-3.0-or-later
// How often the deck asks a Spotify Connect device for its state: ten minutes of a record
// playing on the stand-in's "Kitchen" speaker, on a manual clock, with the turntable shown,
// with it hidden and with the window hidden at rest. It counts the stand-in's GET
// /v1/me/player requests; time passes a second at a time, each second's answers awaited.

#include "connect/OutputRouter.h"
#include "core/ManualClock.h"
#include "playback/PlaybackController.h"
#include "spotify/SpotifyConfig.h"
#include "standin/StandinConnect.h"
#include "standin/StandinServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

using namespace Qt::StringLiterals;
using namespace velloran;

namespace {

// This computer's player, unused here: the sound goes to the Connect device.
class UnusedEngine final : public AudioEngine {
public:
    // Every method does nothing, and play finishes at once, so this computer's player never plays
    // sound or gives a position.
    void start() override {}
    QCoro::Task<> play(QStringList, qint64, qint64) override { co_return; }
    void pause() override {}
    void resume() override {}
    void seek(qint64) override {}
};

// Runs the event loop until busy returns false or 30 s of real time pass, so a stuck request
// cannot hang the run; after the cap the count is still taken. Each turn waits at most 5 ms for
// events, so busy is checked often.
void waitWhile(const std::function<bool()> &busy)
{
    QElapsedTimer waited;
    waited.start();
    while (busy() && waited.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

// The catalogue must hold at least one album. Only the tracks' URIs, names and durations are
// taken; the artist is fixed, and there is no artwork or year.
Record firstAlbum(const standin::Catalogue &catalogue)
{
    const QJsonObject album = catalogue.albums.first();
    QList<Track> tracks;
    for (const QJsonValue &value : album.value("tracks"_L1).toArray()) {
        const QJsonObject track = value.toObject();
        tracks.append({track.value("uri"_L1).toString(), track.value("name"_L1).toString(), u"Band"_s,
                       track.value("duration_ms"_L1).toInteger()});
    }
    return Record::make(u"bench"_s, album.value("uri"_L1).toString(), Record::Kind::album, u"Record"_s, u"Band"_s,
                        std::nullopt, std::nullopt, tracks);
}

// When playing is false the record is paused after it starts, so the rest periods are measured
// with it stopped.
struct Scene {
    const char *name;
    bool turntableShown;
    bool windowShown;
    bool playing;
};

int countStateRequests(const Scene &scene, int seconds)
{
    // The server and the client share this manual clock, so neither sees time pass until the loop
    // below advances it.
    ManualClock clock;
    standin::StandinServer server(standin::Catalogue::sample(), clock);
    // A server that cannot listen gives -1, which is printed in that scene's row.
    if (!server.listenOnLoopback())
        return -1;
    // 2,592,000, thirty days in seconds, is far beyond the 600 simulated seconds, so the single
    // token issued here lasts the whole run.
    server.accounts().expiresIn = 30 * 24 * 3600;
    const QString token = server.accounts().issueTokens().access;
    QNetworkAccessManager network;
    const SpotifyConfig config = SpotifyConfig::forServer(server.baseUrl());
    // The provider ignores its flag and always returns the same token.
    SpotifyAPI api([token](bool) -> QCoro::Task<QString> { co_return QString(token); }, config.apiBase, &network,
                   clock);
    // Settings live in a temporary folder, so the run neither reads nor changes the user's own.
    QTemporaryDir folder;
    QSettings settings(folder.filePath(u"settings.ini"_s), QSettings::IniFormat);
    settings.setValue(PlaybackController::autoFlipKey, true);
    SoundOutputs outputs;
    OutputRouter router(std::make_unique<UnusedEngine>(), api, clock, settings, outputs);
    PlaybackController controller(router, clock, settings);
    controller.setRecord(firstAlbum(server.catalogue()));

    // The router's startup requests must finish before the Kitchen speaker is chosen and the scene
    // is set.
    router.start();
    waitWhile([&] { return router.isBusy(); });
    outputs.choose(standin::StandinConnect::kitchenID);
    outputs.setTurntableShown(scene.turntableShown);
    outputs.setWindowShown(scene.windowShown);
    controller.start(0, 0, 0, false);
    waitWhile([&] { return router.isBusy(); });
    if (!scene.playing) {
        controller.pause();
        waitWhile([&] { return router.isBusy(); });
    }
    // Requests made while setting up are excluded: only the difference across the timed loop is
    // returned.
    const int before = server.faults().count(u"/v1/me/player"_s);
    for (int second = 0; second < seconds; ++second) {
        // Each simulated second is followed by a wait for that second's requests, so none spill
        // into the next.
        clock.advanceSeconds(1.0);
        waitWhile([&] { return router.isBusy(); });
    }
    return server.faults().count(u"/v1/me/player"_s) - before;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    constexpr int tenMinutes = 600;
    const Scene scenes[] = {
        {"playing, turntable shown", true, true, true},
        {"playing, another room shown", false, true, true},
        {"at rest, window shown", true, true, false},
        {"at rest, window hidden", true, false, false},
    };
    std::printf("GET /v1/me/player over 10 minutes on the Kitchen speaker (manual clock)\n");
    // Each scene builds its own clock, server and router, so no count carries over from the scene
    // before it.
    for (const Scene &scene : scenes)
        std::printf("  %-28s %4d\n", scene.name, countStateRequests(scene, tenMinutes));
    return 0;
}
