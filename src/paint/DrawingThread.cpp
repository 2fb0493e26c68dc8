// SPDX-License-Identifier: GPL-3.0-or-later
#include "paint/DrawingThread.h"

#include <QCoreApplication>
#include <QPointer>

namespace velloran {

namespace {

QPointer<QThreadPool> forNow;
QPointer<QThreadPool> forLater;

void waitForDrawings()
{
    for (QThreadPool *pool : {forNow.data(), forLater.data()})
        if (pool)
            pool->waitForDone();
}

QThreadPool &made(QPointer<QThreadPool> &pool)
{
    if (!pool) {
        pool = new QThreadPool(QCoreApplication::instance());
        pool->setMaxThreadCount(1);
        // A drawing may set text, so it must be done before the application takes its fonts
        // down, which is before it deletes its children.
        qAddPostRoutine(waitForDrawings);
    }
    return *pool;
}

} // namespace

QThreadPool &drawingThread()
{
    return made(forNow);
}

QThreadPool &drawingAheadThread()
{
    return made(forLater);
}

} // namespace velloran
