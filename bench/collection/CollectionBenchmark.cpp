// SPDX-License-Identifier: GPL-3.0-or-later
// How long the collection's main-thread work takes on a large library.
//
//   build/bin/bench_collection
//
// Figures to meet: constructing the library from its snapshot 60 ms (250 ms with 20,000
// entries), the shelf entries 10 ms, each sort 15 ms, scheduling a save 5 ms, the colour of
// one cover 2 ms.

#include "CollectionFixture.h"

#include "artwork/ArtworkDecoding.h"
#include "artwork/ArtworkStore.h"
#include "core/ManualClock.h"
#include "model/AtomicFile.h"
#include "model/RegularFile.h"
#include "model/SupportDirectory.h"
#include "scenes/browse/ShelfOrder.h"
#include "spotify/SpotifyAPI.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImageWriter>
#include <QJsonDocument>
#include <QLinearGradient>
#include <QNetworkAccessManager>
#include <QPainter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThreadPool>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;
using namespace velloran;

namespace {

// A client that is never asked for anything: the library only reads its snapshot here.
SpotifyAPI &idleApi()
{
    static QNetworkAccessManager network;
    static SpotifyAPI api([](bool) -> QCoro::Task<QString> { co_return QString(); }, QUrl(u"http://127.0.0.1:1/v1/"_s),
                          &network, SystemClock::shared());
    return api;
}

// The library's file as a collection of `size` writes it; written again only when the size
// asked for changes.
void writeSnapshot(bench::CollectionSize size = {})
{
    static std::optional<int> written;
    const int entries = size.albums + size.playlists;
    if (written == entries)
        return;
    const QByteArray bytes = QJsonDocument(bench::generatedSnapshot(size).toJson()).toJson(QJsonDocument::Compact);
    writeFileAtomically(supportPath(Library::fileName()), bytes);
    written = entries;
}

Library &library()
{
    writeSnapshot();
    static ManualClock clock;
    static Library library(idleApi(), clock);
    return library;
}

// The collection of the other benchmarks (5,000 albums, 1,000 playlists, 2,000 records), or
// one of 20,000 entries in the same proportions.
bench::CollectionSize sizeWithEntries(int entries)
{
    if (entries == 6000)
        return {};
    return {entries * 5 / 6, entries / 6, entries / 3};
}

void BM_LibraryFromSnapshot(benchmark::State &state)
{
    const int entries = int(state.range(0));
    writeSnapshot(sizeWithEntries(entries));
    ManualClock clock;
    qsizetype albums = 0;
    for (auto _ : state) {
        Library loaded(idleApi(), clock);
        albums = loaded.albums().size();
        benchmark::DoNotOptimize(albums);
    }
    state.counters["albums"] = double(albums);
    state.counters["entries"] = double(entries);
    // The other benchmarks read the usual collection.
    writeSnapshot();
}
// Processor time counts every thread: the file is read on more than one.
BENCHMARK(BM_LibraryFromSnapshot)->Arg(6000)->Arg(20000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The two halves of that load: the file's bytes parsed, and the parsed document read.
void BM_SnapshotParse(benchmark::State &state)
{
    writeSnapshot();
    const QByteArray bytes = *readRegularFile(supportPath(Library::fileName()), Library::snapshotSizeLimit);
    for (auto _ : state)
        benchmark::DoNotOptimize(parseJson(bytes));
}
BENCHMARK(BM_SnapshotParse)->Unit(benchmark::kMillisecond);

void BM_SnapshotDecode(benchmark::State &state)
{
    writeSnapshot();
    const QJsonValue parsed = parseJson(*readRegularFile(supportPath(Library::fileName()), Library::snapshotSizeLimit));
    for (auto _ : state)
        benchmark::DoNotOptimize(LibrarySnapshot::fromJson(parsed));
}
BENCHMARK(BM_SnapshotDecode)->Unit(benchmark::kMillisecond);

// Both halves as the library does them, the file in pieces on every core.
void BM_SnapshotRead(benchmark::State &state)
{
    writeSnapshot();
    const QByteArray bytes = *readRegularFile(supportPath(Library::fileName()), Library::snapshotSizeLimit);
    for (auto _ : state)
        benchmark::DoNotOptimize(LibrarySnapshot::read(bytes));
}
BENCHMARK(BM_SnapshotRead)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_Entries(benchmark::State &state)
{
    for (auto _ : state) {
        QList<ShelfEntry> entries = library().entries();
        benchmark::DoNotOptimize(entries);
    }
    state.counters["entries"] = double(library().entries().size());
}
BENCHMARK(BM_Entries)->Unit(benchmark::kMillisecond);

// What a change of the lists costs: the whole list of entries built anew.
void BM_EntriesBuild(benchmark::State &state)
{
    const Library &source = library();
    for (auto _ : state)
        benchmark::DoNotOptimize(Library::makeEntries(source.albums(), source.playlists(), source.addedAt()));
}
BENCHMARK(BM_EntriesBuild)->Unit(benchmark::kMillisecond);

void BM_Sort(benchmark::State &state)
{
    const auto sort = ShelfSort(state.range(0));
    const QList<ShelfEntry> entries = library().entries();
    // Every second cover has a known colour.
    QHash<QString, CodableColour> colours;
    for (qsizetype i = 0; i < entries.size(); i += 2)
        colours.insert(entries.at(i).artworkURL->toString(), {double(i % 17) / 17, double(i % 5) / 5, 0.4});
    const KnownColour known = [&colours](const QUrl &url) -> std::optional<CodableColour> {
        const auto it = colours.constFind(url.toString());
        return it == colours.constEnd() ? std::nullopt : std::optional(*it);
    };
    for (auto _ : state)
        benchmark::DoNotOptimize(sorted(sort, entries, known));
    state.SetLabel(rawValue(sort).toStdString());
}
BENCHMARK(BM_Sort)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_ScheduleSave(benchmark::State &state)
{
    ManualClock clock;
    Library loaded(idleApi(), clock);
    int scheduled = 0;
    for (auto _ : state) {
        loaded.scheduleSave();
        if (++scheduled % 1000 == 0) {
            state.PauseTiming();
            clock.advanceSeconds(1);
            fileWriterPool().waitForDone();
            state.ResumeTiming();
        }
    }
    clock.advanceSeconds(1);
    fileWriterPool().waitForDone();
}
// Each thousandth request lets the delay pass, so that the writes of the whole library
// compete with the scheduling as they would in use.
BENCHMARK(BM_ScheduleSave)->Iterations(20000)->Unit(benchmark::kMicrosecond);

QByteArray coverBytes(const char *format)
{
    QImage image(640, 640, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 640, 640);
    gradient.setColorAt(0, QColor(200, 40, 60));
    gradient.setColorAt(1, QColor(30, 60, 160));
    painter.fillRect(image.rect(), gradient);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, format).write(image);
    return bytes;
}

// The covers the service hands out are JPEG; a PNG cannot be decoded at a reduced size.
void BM_CoverColour(benchmark::State &state)
{
    const char *format = state.range(0) == 0 ? "JPEG" : "PNG";
    const QByteArray bytes = coverBytes(format);
    for (auto _ : state)
        benchmark::DoNotOptimize(representativeColour(bytes));
    state.SetLabel(std::string("640 px ") + format);
}
BENCHMARK(BM_CoverColour)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    QStandardPaths::setTestModeEnabled(true);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fileWriterPool().waitForDone();
    return 0;
}
