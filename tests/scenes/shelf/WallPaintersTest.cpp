// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/shelf/WallPainters.h"

#include "paint/DrawingThread.h"

#include <QSemaphore>

#include <gtest/gtest.h>

using namespace velloran;
using namespace velloran::shelf;

// The wall drawn by two threads at once is the wall drawn by one, at ratios whose rows fall
// between points and in a window short enough that its cut falls below the lights, and also when
// the drawing thread is busy and this thread draws both parts.
TEST(WallPaintersTest, TheWallDrawnAlongsideIsTheWallDrawnAlone)
{
    for (const QSize size : {QSize(1000, 640), QSize(700, 260)})
        for (const qreal dpr : {1.0, 1.25, 2.0})
            for (const bool busy : {false, true}) {
                SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height() << " at " << dpr
                                                << (busy ? ", drawing thread busy" : ""));
                QSemaphore held;
                if (busy)
                    drawingThread().start([&] { held.acquire(); });
                bool ranMeanwhile = false;
                const QImage alongside = WallBackground::renderAlongside(size, 900, dpr, [&] { ranMeanwhile = true; });
                held.release();
                drawingThread().waitForDone();
                EXPECT_TRUE(ranMeanwhile);
                EXPECT_TRUE(alongside == WallBackground::render(size, 900, dpr));
            }
}
