// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/RefreshRetry.h"

#include <QPointer>

#include <algorithm>

namespace velloran {

RefreshRetry::RefreshRetry(Clock &clock, std::function<void()> retry, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_retry(std::move(retry))
{
}

std::chrono::seconds RefreshRetry::waitAfter(int failures)
{
    std::chrono::seconds wait = firstWait;
    for (int i = 1; i < failures && wait < longestWait; ++i)
        wait *= 2;
    return std::min(wait, longestWait);
}

void RefreshRetry::setAt(std::optional<Instant> at)
{
    ++m_generation;
    if (m_at == at)
        return;
    m_at = at;
    Q_EMIT atChanged();
}

void RefreshRetry::starting()
{
    setAt(std::nullopt);
}

void RefreshRetry::failed(bool passing)
{
    if (!passing) {
        m_failures = 0;
        setAt(std::nullopt);
        return;
    }
    const Instant at = m_clock.now() + waitAfter(++m_failures);
    setAt(at);
    tryAt(at, m_generation);
}

void RefreshRetry::succeeded()
{
    m_failures = 0;
    setAt(std::nullopt);
}

QCoro::Task<> RefreshRetry::tryAt(Instant at, quint64 generation)
{
    QPointer<RefreshRetry> self(this);
    try {
        co_await m_clock.sleep(at - m_clock.now());
    } catch (const ClockStopped &) {
        co_return;
    }
    // A refresh started meanwhile, or another try was planned.
    if (!self || self->m_generation != generation)
        co_return;
    self->m_retry();
}

} // namespace velloran
