// SPDX-License-Identifier: GPL-3.0-or-later
// The crate and the rooms with a collection of 6,000 entries: the crate's item list built,
// one frame of the crate while its cards move, a step of a window being resized over the
// crate, the drawings a resize has made on the drawing thread (the shelf's wall and board, the
// crate's room), switching rooms up to the first frame of the new room, and one frame of the flying
// sleeve over the shelf wall.

#include "RoomsFixture.h"
#include "../support/BigCollection.h"

#include "paint/DrawingThread.h"
#include "paint/FontRegistration.h"
#include "scenes/crate/CrateDrawing.h"
#include "scenes/crate/CratesView.h"
#include "scenes/rooms/FlyingSleeve.h"
#include "scenes/shelf/ShelfView.h"
#include "scenes/shelf/WallPainters.h"

#include <QApplication>
#include <QPainter>
#include <QStandardPaths>
#include <QtConcurrent>

#include <benchmark/benchmark.h>

using namespace velloran;
using namespace velloran::test;
using velloran::bench::bigCollection;
using namespace Qt::StringLiterals;

namespace {

// The crate over the big collection, shown at 1600 x 1000 (a hidden widget has its resize
// event only when shown, and with it the crate's geometry).
struct BigCrate {
    explicit BigCrate(int total = 6000)
    {
        library.setEntries(bigCollection(total));
        view.resize(1600, 1000);
        view.show();
    }

    ManualClock clock;
    TestSettings settings;
    ScriptedLibrary library;
    SceneHarness scene{library, *settings, clock};
    CratesView view{scene.context()};
};

} // namespace

static void CrateItemsBuilt(benchmark::State &state)
{
    const QList<ShelfEntry> entries = bigCollection(int(state.range(0)));
    for (auto _ : state) {
        const QList<crate::CrateItem> items = crate::crateItems(entries, ShelfKind::all);
        benchmark::DoNotOptimize(items.size());
    }
}
BENCHMARK(CrateItemsBuilt)->Arg(6000)->Arg(20000)->Unit(benchmark::kMillisecond);

// One frame while the cards move: a step forwards every eighth frame, so the cards are
// always on their spring; covers are plain (no artwork), the cards' drawing is the same.
static void CrateFrameMoving(benchmark::State &state)
{
    const qreal dpr = qreal(state.range(0));
    BigCrate crate(int(state.range(1)));
    CratesView &view = crate.view;
    ManualClock &clock = crate.clock;
    QImage target(QSize(1600, 1000) * dpr, QImage::Format_RGB32);
    target.setDevicePixelRatio(dpr);
    int frame = 0;
    const auto step = [&] {
        if (frame++ % 8 == 0)
            view.go(view.current() + 1);
        clock.advanceSeconds(1.0 / 60);
        view.advanceFrame();
        // What the frame asks to repaint: the stack of cards with the front board.
        QPainter painter(&target);
        view.paintCrate(painter, dpr, view.geometry().stackArea().toAlignedRect());
    };
    for (int i = 0; i < 40; ++i)
        step();
    for (auto _ : state)
        step();
}
// Qt's raster engine hands parts of large draws to its own threads: every thread's time counts.
BENCHMARK(CrateFrameMoving)->ArgsProduct({{1, 2}, {6000, 20000}})->Unit(benchmark::kMillisecond)->MinTime(2.0)->MeasureProcessCPUTime()->UseRealTime();

// A step of a window being resized over the crate, at rest: the room and the crate fitted to
// the new size and the whole view painted.
static void CrateResizeStep(benchmark::State &state)
{
    const qreal dpr = qreal(state.range(0));
    BigCrate crate;
    CratesView &view = crate.view;
    QImage target(QSize(1680, 1040) * dpr, QImage::Format_RGB32);
    target.setDevicePixelRatio(dpr);
    {
        QPainter painter(&target);
        view.paintCrate(painter, dpr, view.rect());
    }
    int step = 0;
    for (auto _ : state) {
        ++step;
        view.resize(1600 + 10 * (step % 8), 1000 + 5 * (step % 8));
        view.settle();
        QPainter painter(&target);
        view.paintCrate(painter, dpr, view.rect());
    }
}
BENCHMARK(CrateResizeStep)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// The drawings that follow a window's size, made on the drawing thread as a resize has them
// made, for a window of 1680 x 1040: the shelf's wall with one board, and the crate's room
// (its boards' grain already kept, as after the first).
static void WallDrawingsMade(benchmark::State &state)
{
    const qreal dpr = qreal(state.range(0));
    for (auto _ : state)
        QtConcurrent::run(&drawingThread(), [dpr] {
            benchmark::DoNotOptimize(shelf::WallBackground::render(QSize(1680, 1040), 1400, dpr));
            benchmark::DoNotOptimize(shelf::OakShelfRenderer::render(1600, dpr));
        }).waitForFinished();
}
BENCHMARK(WallDrawingsMade)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(2.0)->MeasureProcessCPUTime()->UseRealTime();

static void CrateRoomMade(benchmark::State &state)
{
    const qreal dpr = qreal(state.range(0));
    const crate::CrateGeometry geometry = crate::CrateGeometry::fit(QSizeF(1680, 1040));
    crate::paintRoom(geometry, dpr);
    for (auto _ : state)
        QtConcurrent::run(&drawingThread(), [&] { benchmark::DoNotOptimize(crate::paintRoom(geometry, dpr)); }).waitForFinished();
}
BENCHMARK(CrateRoomMade)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(2.0)->MeasureProcessCPUTime()->UseRealTime();

// From pressing a room to the first frame of the new room, for each room in turn.
static void RoomSwitchFirstFrame(benchmark::State &state)
{
    const auto to = Navigation::Screen(state.range(0));
    RoomsFixture f(QSize(1600, 1000));
    f.deck.library.setEntries(bigCollection());
    QImage target(QSize(1600, 1000), QImage::Format_RGB32);
    for (auto _ : state) {
        state.PauseTiming();
        f.navigation.setScreen(to == Navigation::Screen::shelf ? Navigation::Screen::crates : Navigation::Screen::shelf);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
        f.navigation.setScreen(to);
        f.rooms->room()->render(&target);
        state.PauseTiming();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    static const char *names[] = {"to shelf", "to crates", "to turntable"};
    state.SetLabel(names[state.range(0)]);
}
BENCHMARK(RoomSwitchFirstFrame)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// One frame of a sleeve flying over the shelf wall: the wall redrawn where the sleeve was and
// is, and the sleeve over it.
static void FlyingSleeveOverShelf(benchmark::State &state)
{
    const qreal dpr = qreal(state.range(0));
    RoomsFixture f(QSize(1600, 1000));
    f.deck.library.setEntries(bigCollection());
    auto *shelf = qobject_cast<ShelfView *>(f.rooms->room());
    FlyingSleeve &sleeve = f.rooms->flyingSleeve();
    // A flight held beside the table while the old record is stowed; the shelf stays on.
    f.deck.play(f.library.records[0]);
    const Record &next = f.library.records[1];
    f.navigation.setFlight(SleeveFlight{QUuid::createUuid(), ShelfEntry::fromRecord(next), QRectF(700, 300, 360, 360)});
    f.deck.turntable.load(next, true);
    QImage target(QSize(1600, 1000) * dpr, QImage::Format_RGB32);
    target.setDevicePixelRatio(dpr);
    {
        QPainter painter(&target);
        shelf->paintWall(painter, dpr, shelf->rect());
    }
    QRectF before = sleeve.sleeveBounds();
    int frame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (++frame % 90 == 0) // a new flight from the start
            f.navigation.setFlight(
                SleeveFlight{QUuid::createUuid(), ShelfEntry::fromRecord(next), QRectF(700, 300, 360, 360)});
        f.deck.clock.advanceSeconds(1.0 / 120);
        state.ResumeTiming();
        sleeve.advanceFrame();
        const QRectF now = sleeve.sleeveBounds();
        const QRectF exposed = before.united(now).toAlignedRect();
        before = now;
        QPainter painter(&target);
        painter.setClipRect(exposed);
        shelf->paintWall(painter, dpr, exposed);
        sleeve.paintSleeve(painter, dpr);
    }
}
BENCHMARK(FlyingSleeveOverShelf)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(2.0)->MeasureProcessCPUTime()->UseRealTime();
