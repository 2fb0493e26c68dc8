// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Latch.h"

#include <QCoreApplication>

#include <coroutine>
#include <utility>
#include <vector>

namespace velloran {

struct Latch::Gate {
    bool open = false;
    std::vector<std::coroutine_handle<>> waiters;
};

namespace {

struct GateAwaiter {
    bool &open;
    std::vector<std::coroutine_handle<>> &waiters;

    bool await_ready() const noexcept { return open; }
    void await_suspend(std::coroutine_handle<> waiter) { waiters.push_back(waiter); }
    void await_resume() const noexcept {}
};

} // namespace

Latch::Latch()
    : m_gate(std::make_shared<Gate>())
{
}

bool Latch::isOpen() const
{
    return m_gate->open;
}

void Latch::open()
{
    if (m_gate->open)
        return;
    m_gate->open = true;
    if (m_gate->waiters.empty())
        return;
    // The gate travels with the call, so waiters go even when every copy of the latch is
    // gone by then.
    const auto release = [gate = m_gate] {
        for (std::coroutine_handle<> waiter : std::exchange(gate->waiters, {}))
            waiter.resume();
    };
    if (QCoreApplication *application = QCoreApplication::instance())
        QMetaObject::invokeMethod(application, release, Qt::QueuedConnection);
    else
        release();
}

QCoro::Task<> Latch::wait() const
{
    // The frame holds the gate, so waiting never depends on the latch that was asked.
    const std::shared_ptr<Gate> gate = m_gate;
    co_await GateAwaiter{gate->open, gate->waiters};
}

} // namespace velloran
