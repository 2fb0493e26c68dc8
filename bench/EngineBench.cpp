// SPDX-License-Identifier: GPL-3.0-or-later
// One page "state" message, from the text the web channel carries to the controller's
// reaction, on the main thread.

#include "core/Clock.h"
#include "playback/PlaybackController.h"
#include "webplayer/WebEngineSetup.h"
#include "webplayer/WebPlaybackEngine.h"

#include <QGuiApplication>
#include <QJsonDocument>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

#include <unistd.h>

using namespace velloran;
using namespace Qt::StringLiterals;

namespace {

// Twelve tracks, bench0 to bench11, each 240,000 long as the state message's duration is, so the
// message's uri and previous entries all name tracks of this record.
Record benchRecord()
{
    QList<Track> tracks;
    for (int i = 0; i < 12; ++i)
        tracks.append({u"spotify:track:bench"_s + QString::number(i), u"Song"_s, u"Band"_s, 240'000});
    return Record::make(u"bench"_s, u"spotify:album:bench"_s, Record::Kind::album, u"Bench"_s, u"Band"_s,
                        std::nullopt, std::nullopt, tracks);
}

// The text of a page "state" message: playing at `position` on bench3, with bench1 and bench2
// before it.
QByteArray stateMessage(qint64 position)
{
    return "{\"type\":\"state\",\"data\":{\"paused\":false,\"position\":" + QByteArray::number(position)
        + ",\"duration\":240000,\"uri\":\"spotify:track:bench3\",\"linkedFrom\":null,"
          "\"previous\":[\"spotify:track:bench1\",\"spotify:track:bench2\"]}}";
}

void BM_PageStateMessage(benchmark::State &state)
{
    // The settings live in a temporary folder, gone with the benchmark.
    QTemporaryDir dir;
    QSettings settings(dir.filePath(u"settings.ini"_s), QSettings::IniFormat);
    WebPlaybackEngine::Services services;
    // Services that answer at once with nothing, so no message waits on the network.
    services.accessToken = [](bool) -> QCoro::Task<QString> { co_return QString(); };
    services.request = [](QByteArray, QString, QMap<QString, QString>, std::optional<QJsonObject>) -> QCoro::Task<> {
        co_return;
    };
    WebPlaybackEngine engine(services, SystemClock::shared());
    PlaybackController controller(engine, SystemClock::shared(), settings);
    controller.setRecord(benchRecord());

    // The page first reports itself ready, then the controller starts.
    engine.receivePageMessage(QJsonDocument::fromJson(R"({"type":"ready","data":{"device_id":"bench"}})").object());
    controller.start(0, 3, 0, false);
    // Lets the start's queued work run before the first state message arrives.
    QCoreApplication::processEvents();
    engine.receivePageMessage(QJsonDocument::fromJson(stateMessage(0)).object());
    // Only a playing controller reacts to the measured messages; otherwise the benchmark stops
    // with an error instead of timing nothing.
    if (controller.status() != PlaybackController::Status::playing) {
        state.SkipWithError("the controller did not start");
        return;
    }

    qint64 position = 0;
    for (auto _ : state) {
        position += 250;
        // The position moves on 250 each message and wraps at 200,000 (after 800 messages), so it
        // always stays inside the track's 240,000.
        const QByteArray text = stateMessage(position % 200'000);
        engine.receivePageMessage(QJsonDocument::fromJson(text).object());
        benchmark::DoNotOptimize(controller.trackIndex());
    }
}
BENCHMARK(BM_PageStateMessage)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Chromium's sandbox cannot start as root, which is how the benchmarks run in CI.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // The web engine's switches are set before the application object exists.
    prepareWebEngine();
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
