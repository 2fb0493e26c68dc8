// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoroTask>
#include <QObject>

#include <memory>

namespace velloran {

// A one-time gate that any number of coroutines wait on. Opening it lets every waiter go
// on a later turn of the main thread's event loop, never inside open(); opening it again
// does nothing. Copies share one gate, so the one who opens it can hold a copy of its own.
//
// Coroutines here wait for a signal through a latch (`openedBy`), never through
// qCoro(object, &signal): QCoro 0.8 delivers each emission by a queued call into the
// awaiting frame, so a second emission in the same turn runs on a frame the first one
// has already ended.
class Latch {
public:
    Latch();

    bool isOpen() const;
    void open();
    // Returns at once when the latch is open, else on the turn after it opens.
    QCoro::Task<> wait() const;

    // A latch that the first emission of `signal` opens; later emissions do nothing.
    template<typename Sender, typename Signal>
    static Latch openedBy(const Sender *sender, Signal signal)
    {
        Latch latch;
        QObject::connect(sender, signal, sender, [latch]() mutable { latch.open(); });
        return latch;
    }

private:
    struct Gate;
    std::shared_ptr<Gate> m_gate;
};

} // namespace velloran
