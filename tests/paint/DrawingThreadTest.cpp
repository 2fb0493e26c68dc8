// SPDX-License-Identifier: GPL-3.0-or-later
#include "paint/DrawingThread.h"

#include <QSemaphore>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

using namespace velloran;

// What is made alongside is made on the drawing thread while this one works, or here when
// that thread is busy; made once either way, even when the thread comes to it later.
TEST(DrawingThreadTest, MakeAlongsideMakesOnceOnWhicheverThreadIsFree)
{
    QThread *const here = QThread::currentThread();
    std::atomic<int> makes{0};
    std::atomic<QThread *> madeOn{nullptr};
    const auto make = [&] {
        ++makes;
        madeOn = QThread::currentThread();
        return 42;
    };

    // The thread free: it makes it while `meanwhile` waits for it to have begun.
    QSemaphore begun;
    const int free = makeAlongside(
        [&, make] {
            begun.release();
            return make();
        },
        [&] { begun.acquire(); });
    EXPECT_EQ(free, 42);
    EXPECT_EQ(makes, 1);
    EXPECT_NE(madeOn.load(), here);

    // The thread held by other work: made here, and skipped when the thread gets to it.
    QSemaphore held;
    drawingThread().start([&] { held.acquire(); });
    bool ranMeanwhile = false;
    EXPECT_EQ(makeAlongside(make, [&] { ranMeanwhile = true; }), 42);
    EXPECT_TRUE(ranMeanwhile);
    EXPECT_EQ(makes, 2);
    EXPECT_EQ(madeOn.load(), here);
    held.release();
    drawingThread().waitForDone();
    EXPECT_EQ(makes, 2);
}
