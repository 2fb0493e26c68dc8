// SPDX-License-Identifier: GPL-3.0-or-later
// Finding a record by typing, over a library of 18,000 albums and 2,000 playlists.
//
//   build/bin/bench_find
//
// Figures to meet: the index built in 50 ms and held in 20 MB; the matches for one more
// typed character in 5 ms.

#include "../collection/CollectionFixture.h"

#include "model/FindIndex.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <malloc.h>

using namespace Qt::StringLiterals;
using namespace velloran;

namespace {

const QList<ShelfEntry> &entries()
{
    static const QList<ShelfEntry> made = [] {
        const LibrarySnapshot snapshot = bench::generatedSnapshot({18000, 2000, 0});
        QList<SpotifyAlbum> albums;
        albums.reserve(snapshot.saved.size());
        for (const SpotifySavedAlbum &saved : snapshot.saved)
            albums.append(saved.album);
        return Library::makeEntries(albums, snapshot.playlists, {});
    }();
    return made;
}

// The same with an accented word in every title and artist, so every line is decomposed.
const QList<ShelfEntry> &accentedEntries()
{
    static const QList<ShelfEntry> made = [] {
        QList<ShelfEntry> accented = entries();
        for (ShelfEntry &entry : accented) {
            entry.title += u" Café Olé"_s;
            entry.artist += u" & Beyoncé"_s;
        }
        return accented;
    }();
    return made;
}

const FindIndex &index()
{
    static const FindIndex built(entries());
    return built;
}

std::size_t heapInUse()
{
    return mallinfo2().uordblks;
}

void BM_FindIndexBuild(benchmark::State &state)
{
    const QList<ShelfEntry> &source = state.range(0) == 0 ? entries() : accentedEntries();
    for (auto _ : state) {
        FindIndex built(source);
        benchmark::DoNotOptimize(built.size());
    }
    // What one index holds: from its containers' capacities, and from the heap before and
    // after a build (the entries are shared with the library and not counted by either).
    malloc_trim(0);
    const std::size_t before = heapInUse();
    auto *kept = new FindIndex(source);
    const std::size_t after = heapInUse();
    state.counters["entries"] = double(kept->size());
    state.counters["held_MB"] = double(kept->heldBytes()) / 1e6;
    state.counters["heap_MB"] = double(after - before) / 1e6;
    delete kept;
    state.SetLabel(state.range(0) == 0 ? "plain titles" : "accented titles");
}
BENCHMARK(BM_FindIndexBuild)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The query before a character is typed and after it.
struct Keystroke {
    const char *before;
    const char *after;
};

const Keystroke keystrokes[] = {
    {"", "a"},                           // the first character: every album matches
    {"a", "al"},                         // every album matches still, narrowed
    {"album number 1", "album number 12"}, // a word with hundreds of numbers
    {"mix for a", "mix for a r"},          // a fifth word, every playlist
    {"the", "the o"},                     // a dropped leading "the": looked up afresh
    {"stereo", "stereol"},                // an artist with many records
    {"album number 1234", "album number 123"}, // a character deleted: looked up afresh
};

void BM_FindOneMoreCharacter(benchmark::State &state)
{
    const Keystroke &step = keystrokes[state.range(0)];
    const QString before = QString::fromUtf8(step.before);
    const QString after = QString::fromUtf8(step.after);
    FindSearch search(index());
    std::size_t candidates = 0;
    for (auto _ : state) {
        state.PauseTiming();
        search.search(before);
        state.ResumeTiming();
        benchmark::DoNotOptimize(search.search(after).size());
        candidates = search.candidates().size();
    }
    state.counters["matching"] = double(candidates);
    state.SetLabel(std::string("\"") + step.before + "\" -> \"" + step.after + "\"");
}
BENCHMARK(BM_FindOneMoreCharacter)->DenseRange(0, int(std::size(keystrokes)) - 1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
