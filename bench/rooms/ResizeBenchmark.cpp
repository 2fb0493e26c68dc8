// SPDX-License-Identifier: GPL-3.0-or-later
// A window being resized over each room, painted as the window paints it (the rooms shown
// offscreen, repainted through their backing store), at the pixel ratio given by `--ratio=N`
// (1 unless given; the names end in it):
// - `<Room>ResizeFrame`: a frame while the size moves, a step of 10 x 5 points each;
// - `<Room>ResizeSharp`: from the last step of a resize until the window has painted the
//   room sharp at its new size, the wait for the size to stand still included. The program's
//   clock follows the real one, so the drawing thread's work counts as it comes.
// The rooms: the shelf wall and the crate with 6,000 entries, the turntable with a record
// playing.

#include "RoomsFixture.h"
#include "../support/BigCollection.h"

#include "paint/DrawingThread.h"
#include "paint/FontRegistration.h"
#include "paint/LiveResize.h"
#include "paint/PaintingThreads.h"
#include "scenes/crate/CratesView.h"
#include "scenes/shelf/ShelfView.h"
#include "scenes/turntable/TabletopStage.h"
#include "scenes/turntable/TurntableScreen.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStandardPaths>

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>

using namespace velloran;
using namespace velloran::test;
using velloran::bench::bigCollection;

namespace {

const QSize startSize(1600, 1000);

// Counts the paints a widget gets.
struct PaintCount : QObject {
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

// The rooms showing one room, with the program's clock driven from the real one.
struct ResizedRooms {
    explicit ResizedRooms(Navigation::Screen screen)
        : f(startSize)
    {
        f.deck.library.setEntries(bigCollection());
        if (screen == Navigation::Screen::turntable)
            f.deck.play(f.library.records[0]);
        f.navigation.setScreen(screen);
        paint();
        settle();
        // Every drawing made before the first step, so that none is still being made during
        // the steps: the table's wood too, and the turntable's drawings the rooms have made
        // ahead after their first frame when another room shows. The resize measured is one
        // of a window open for a while.
        QCoreApplication::processEvents();
        drawingAheadThread().waitForDone();
        QCoreApplication::processEvents();
        paint();
    }

    // Waits for what is due (a frame of the window's clock, a drawing made), then moves the
    // program's clock on by the real time since the last call.
    void run()
    {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        f.deck.clock.advanceSeconds(double(real.nsecsElapsed()) / 1e9);
        real.restart();
    }

    // Runs until the room shows sharp at the rooms' size, nothing left to make. `phases`, if
    // given, gets the milliseconds until the room was fitted and until its drawings were in.
    void settle(std::pair<double, double> *phases = nullptr)
    {
        QElapsedTimer since;
        since.start();
        real.start();
        LiveResize &cover = f.rooms->liveResize();
        bool fitted = !cover.isCovering();
        while (!sharp()) {
            run();
            cover.advanceFrame();
            if (!fitted && (cover.fitted() || !cover.isCovering())) {
                fitted = true;
                if (phases)
                    phases->first += double(since.nsecsElapsed()) / 1e6;
            }
        }
        if (phases)
            phases->second += double(since.nsecsElapsed()) / 1e6;
        paint();
    }

    // The room is fitted to the window and its drawings for that size are in.
    bool sharp() const
    {
        if (f.rooms->liveResize().isCovering())
            return false;
        if (auto *shelf = qobject_cast<ShelfView *>(f.rooms->room()))
            return !shelf->isMakingWall();
        if (auto *crate = qobject_cast<CratesView *>(f.rooms->room()))
            return !crate->isMakingRoom();
        if (auto *screen = qobject_cast<TurntableScreen *>(f.rooms->room()))
            return !screen->stage().isPreparingDeckDrawings();
        return true;
    }

    // A step of the window's resize, painted.
    void step(int i)
    {
        f.rooms->resize(startSize + QSize(10, 5) * (i % 8 + 1));
        paint();
    }

    // The whole window painted into one image of the largest size, as a window's backing
    // store keeps its pixels while it is resized within them.
    void paint()
    {
        const qreal dpr = f.rooms->devicePixelRatioF();
        if (target.isNull()) {
            target = QImage((startSize + QSize(80, 40)) * dpr, QImage::Format_RGB32);
            target.setDevicePixelRatio(dpr);
        }
        f.rooms->render(&target);
    }

    RoomsFixture f;
    QElapsedTimer real;
    QImage target;
};

void resizeFrame(benchmark::State &state, Navigation::Screen screen)
{
    ResizedRooms rooms(screen);
    QElapsedTimer first;
    {
        // The room's whole frame, as the first step keeps it.
        QWidget *room = rooms.f.rooms->room();
        QImage frame(room->size() * room->devicePixelRatioF(), QImage::Format_RGB32);
        frame.setDevicePixelRatio(room->devicePixelRatioF());
        first.start();
        room->render(&frame);
        state.counters["room_frame_ms"] = double(first.nsecsElapsed()) / 1e6;
    }
    first.start();
    rooms.step(0);
    state.counters["first_step_ms"] = double(first.nsecsElapsed()) / 1e6;
    // What the window paints in a step: the cover, and not the room under it.
    PaintCount cover;
    PaintCount room;
    rooms.f.rooms->liveResize().installEventFilter(&cover);
    rooms.f.rooms->room()->installEventFilter(&room);
    int i = 1;
    for (auto _ : state)
        rooms.step(i++);
    state.counters["cover_paints"] = benchmark::Counter(cover.paints, benchmark::Counter::kAvgIterations);
    state.counters["room_paints"] = benchmark::Counter(room.paints, benchmark::Counter::kAvgIterations);
}

void resizeSharp(benchmark::State &state, Navigation::Screen screen)
{
    ResizedRooms rooms(screen);
    int i = 0;
    std::pair<double, double> phases;
    for (auto _ : state) {
        state.PauseTiming();
        for (int k = 0; k < 4; ++k)
            rooms.step(i++);
        state.ResumeTiming();
        // The last step, and on until the sharp frame is painted.
        rooms.step(i++);
        rooms.settle(&phases);
    }
    const double n = double(state.iterations());
    state.counters["fitted_ms"] = phases.first / n;
    state.counters["drawings_in_ms"] = phases.second / n;
}

} // namespace

int main(int argc, char **argv)
{
    // --ratio=N: the screen's pixel ratio, set before the application is made.
    std::string ratio = "1";
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--ratio=", 8) == 0) {
            ratio = argv[i] + 8;
            for (int j = i; j < argc - 1; ++j)
                argv[j] = argv[j + 1];
            --argc;
            break;
        }
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_SCALE_FACTOR", QByteArray::fromStdString(ratio));
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    fonts::registerBundledFonts();
    limitPaintingThreads();

    const struct {
        const char *room;
        Navigation::Screen screen;
    } rooms[] = {{"Wall", Navigation::Screen::shelf},
                 {"Crate", Navigation::Screen::crates},
                 {"Stage", Navigation::Screen::turntable}};
    for (const auto &room : rooms) {
        const Navigation::Screen screen = room.screen;
        benchmark::RegisterBenchmark((std::string(room.room) + "ResizeFrame/" + ratio).c_str(),
                                     [screen](benchmark::State &state) { resizeFrame(state, screen); })
            ->Unit(benchmark::kMillisecond)
            ->MinTime(2.0)
            ->MeasureProcessCPUTime()
            ->UseRealTime();
        benchmark::RegisterBenchmark((std::string(room.room) + "ResizeSharp/" + ratio).c_str(),
                                     [screen](benchmark::State &state) { resizeSharp(state, screen); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(10)
            ->UseRealTime();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
