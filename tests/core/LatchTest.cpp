// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Latch.h"

#include <QCoreApplication>
#include <QObject>

#include <gtest/gtest.h>

#include <vector>

using namespace velloran;

namespace {

class Emitter : public QObject {
    Q_OBJECT

Q_SIGNALS:
    void happened(int value);
};

// The latch is taken by value; opening the caller's copy still releases this waiter, so the copies
// share one open state.
QCoro::Task<> waitAndNote(Latch latch, std::vector<int> &log, int name)
{
    co_await latch.wait();
    log.push_back(name);
}

} // namespace

TEST(Latch, OpeningLetsEveryWaiterGoOnTheNextTurnOnce)
{
    Latch latch;
    std::vector<int> log;
    waitAndNote(latch, log, 1);
    waitAndNote(latch, log, 2);
    EXPECT_TRUE(log.empty());

    latch.open();
    // The second open adds nothing: each waiter is still logged once.
    latch.open();
    EXPECT_TRUE(latch.isOpen());
    EXPECT_TRUE(log.empty()) << "no waiter runs inside open()";
    // Waiters resume through posted events, so the log fills only when those events are delivered,
    // in the order the waiters began.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(log, (std::vector<int>{1, 2}));

    // Once open, a wait returns at once.
    waitAndNote(latch, log, 3);
    // An open latch does not suspend the wait, so entry 3 is logged before any posted event is
    // sent.
    EXPECT_EQ(log, (std::vector<int>{1, 2, 3}));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(log.size(), 3u);
}

TEST(Latch, WaitersGoEvenWhenEveryCopyOfTheLatchIsGone)
{
    std::vector<int> log;
    {
        Latch latch;
        waitAndNote(latch, log, 1);
        latch.open();
    }
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(log, (std::vector<int>{1}));
}

TEST(Latch, ASignalEmittedTwiceInOneTurnLetsTheWaiterGoOnce)
{
    Emitter emitter;
    std::vector<int> log;
    // openedBy opens the latch on the first emission, so the second emission in the same turn
    // cannot release the waiter again.
    const Latch latch = Latch::openedBy(&emitter, &Emitter::happened);
    waitAndNote(latch, log, 1);
    Q_EMIT emitter.happened(1);
    Q_EMIT emitter.happened(2);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(log, (std::vector<int>{1}));

    // Later emissions change nothing.
    Q_EMIT emitter.happened(3);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(log, (std::vector<int>{1}));
    EXPECT_TRUE(latch.isOpen());
}

#include "LatchTest.moc"
