// SPDX-License-Identifier: GPL-3.0-or-later
// The turntable drawer's record list with a big library: opening the drawer on an empty deck
// (the chooser made and first painted), the first key typed into its filter, a key typed and
// the filter cleared again (each with the panel painted after), and a step of scrolling, at 3,000 and
// 20,000 entries (bench_rooms' collection: nine albums to one playlist at 20,000) with covers
// from 64 files.
//
//   build/bin/bench_drawer
//   build/bin/bench_drawer --benchmark_filter='/20000'
//
// Targets at 20,000: the open in 100 ms, a key and its clearing in 30 ms each (the time
// column, real time; the processor column counts every thread of the process). It drives the
// screen only through what every version of the drawer has (the drawer's tab, the panel, the
// filter found as a SearchField), so that it measures older code as it stands.

#include "ScreenFixture.h"
#include "../support/BigCollection.h"

#include "controls/SearchField.h"
#include "scenes/sleeveback/Drawer.h"
#include "scenes/sleeveback/SleeveBack.h"
#include "scenes/turntable/TurntableScreen.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <malloc.h>

using namespace velloran;
using namespace velloran::test;
using namespace Qt::StringLiterals;

namespace {

// 64 small covers in a scratch folder, read through the artwork store as file URLs.
const QList<QUrl> &coverFiles()
{
    static QTemporaryDir folder;
    static const QList<QUrl> urls = [] {
        QList<QUrl> made;
        for (int i = 0; i < 64; ++i) {
            QImage cover(300, 300, QImage::Format_RGB32);
            cover.fill(QColor::fromHsv((i * 37) % 360, 120, 60 + (i * 13) % 160));
            const QString path = folder.filePath(u"cover-%1.png"_s.arg(i));
            cover.save(path);
            made.append(QUrl::fromLocalFile(path));
        }
        return made;
    }();
    return urls;
}

// The collection bench_rooms measures, with covers.
QList<ShelfEntry> bigCollection(int total)
{
    QList<ShelfEntry> entries = bench::bigCollection(total);
    const QList<QUrl> &covers = coverFiles();
    for (qsizetype i = 0; i < entries.size(); ++i)
        entries[i].artworkURL = covers.at(i % covers.size());
    return entries;
}

const QList<ShelfEntry> &collection(int total)
{
    static QHash<int, QList<ShelfEntry>> made;
    if (!made.contains(total))
        made.insert(total, bigCollection(total));
    return made[total];
}

// The artwork store of the benchmark, kept from one run to the next.
ArtworkStore &store()
{
    static TestArtworkStore made(SystemClock::shared());
    return *made;
}

// Everything posted meanwhile handled (layouts, deferred deletes), without waiting.
void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The turntable screen on an empty deck over the collection, shown at 1600 x 1000.
struct EmptyDeck {
    explicit EmptyDeck(int total)
    {
        deck.library.setEntries(collection(total));
        screen.resize(1600, 1000);
        screen.show();
        settle();
    }

    // The drawer's panel as the window would paint it now.
    void paintDrawer()
    {
        settle();
        QWidget &panel = screen.drawerPanel();
        if (target.size() != panel.size()) {
            target = QImage(panel.size(), QImage::Format_ARGB32_Premultiplied);
            target.fill(Qt::transparent);
        }
        panel.render(&target);
    }

    void open()
    {
        screen.drawer().clickTab();
        screen.settleDrawer();
        paintDrawer();
    }

    // The drawer opened, and its filter; none (the benchmark skipped) when it has none.
    SearchField *openToFilter(benchmark::State &state)
    {
        open();
        auto *filter = screen.sleeveBack().findChild<SearchField *>();
        if (!filter)
            state.SkipWithError("no filter in the drawer");
        return filter;
    }

    // The area that scrolls the records: the one with the longest way to scroll.
    QAbstractScrollArea *records() const
    {
        QAbstractScrollArea *longest = nullptr;
        for (auto *area : screen.sleeveBack().findChildren<QAbstractScrollArea *>())
            if (!longest || area->verticalScrollBar()->maximum() > longest->verticalScrollBar()->maximum())
                longest = area;
        return longest;
    }

    DeckHarness deck;
    TurntableScreen screen{deck.turntable, deck.library, deck.clock, store()};
    QImage target;
};

std::size_t heapInUse()
{
    return mallinfo2().uordblks;
}

} // namespace

// From a press on the drawer's tab to the panel painted with the records listed.
static void DrawerOpen(benchmark::State &state)
{
    const int total = int(state.range(0));
    collection(total);
    double heapMB = 0;
    int opens = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto *table = new EmptyDeck(total);
        malloc_trim(0);
        const std::size_t before = heapInUse();
        state.ResumeTiming();
        table->open();
        state.PauseTiming();
        heapMB += double(heapInUse() - before) / 1e6;
        ++opens;
        delete table;
        settle();
        state.ResumeTiming();
    }
    // What the open left on the heap: the list, its rows and what they hold.
    state.counters["heap_MB"] = heapMB / opens;
}
BENCHMARK(DrawerOpen)->Arg(3000)->Arg(20000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// The first letter typed into the filter of a drawer just opened, and the panel painted: the
// library is indexed for the filter at this key.
static void FilterFirstKey(benchmark::State &state)
{
    const int total = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto *table = new EmptyDeck(total);
        SearchField *filter = table->openToFilter(state);
        state.ResumeTiming();
        if (filter) {
            QTest::keyClick(filter, Qt::Key_H);
            table->paintDrawer();
        }
        state.PauseTiming();
        delete table;
        settle();
        state.ResumeTiming();
        if (!filter)
            break;
    }
}
BENCHMARK(FilterFirstKey)->Arg(3000)->Arg(20000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// One letter typed into the empty filter (indexed already), and the panel painted.
static void FilterKey(benchmark::State &state)
{
    EmptyDeck table(int(state.range(0)));
    SearchField *filter = table.openToFilter(state);
    if (!filter)
        return;
    for (auto _ : state) {
        QTest::keyClick(filter, Qt::Key_H);
        table.paintDrawer();
        state.PauseTiming();
        QTest::keyClick(filter, Qt::Key_Backspace);
        table.paintDrawer();
        state.ResumeTiming();
    }
}
BENCHMARK(FilterKey)->Arg(3000)->Arg(20000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// The letter taken back, every record shown again, and the panel painted.
static void FilterCleared(benchmark::State &state)
{
    EmptyDeck table(int(state.range(0)));
    SearchField *filter = table.openToFilter(state);
    if (!filter)
        return;
    for (auto _ : state) {
        state.PauseTiming();
        QTest::keyClick(filter, Qt::Key_H);
        table.paintDrawer();
        state.ResumeTiming();
        QTest::keyClick(filter, Qt::Key_Backspace);
        table.paintDrawer();
    }
}
BENCHMARK(FilterCleared)->Arg(3000)->Arg(20000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// A step of the wheel through the records (60 points), and the panel painted.
static void ListScrollStep(benchmark::State &state)
{
    EmptyDeck table(int(state.range(0)));
    table.open();
    QAbstractScrollArea *records = table.records();
    if (!records) {
        state.SkipWithError("nothing scrolls in the drawer");
        return;
    }
    QScrollBar *bar = records->verticalScrollBar();
    int step = 0;
    for (auto _ : state) {
        // Down and back up again, so that each step shows rows not shown the step before.
        bar->setValue(bar->value() + ((++step / 200) % 2 == 0 ? 60 : -60));
        table.paintDrawer();
    }
}
BENCHMARK(ListScrollStep)->Arg(3000)->Arg(20000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
