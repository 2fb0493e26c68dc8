// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/RefreshRetry.h"

#include "core/TimePassed.h"

#include <algorithm>

namespace velloran {

RefreshRetry::RefreshRetry(Clock &clock, std::function<void()> retry, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_retry(std::move(retry))
{
}

// Doubles firstWait once for each failure after the first, and stops early at longestWait. For
// example, 1 failure gives 30 s, 3 give 120 s, and 6 would give 960 s, which is cut to 900 s. Zero
// or fewer failures give 30 s.
std::chrono::seconds RefreshRetry::waitAfter(int failures)
{
    std::chrono::seconds wait = firstWait;
    for (int i = 1; i < failures && wait < longestWait; ++i)
        wait *= 2;
    return std::min(wait, longestWait);
}

void RefreshRetry::setAt(std::optional<Instant> at)
{
    // Rises on every call, even when the time stays the same, so a timer planned earlier no longer
    // matches and does not retry.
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
    // The count rises first, so the first failure waits waitAfter(1).
    const Instant at = m_clock.now() + waitAfter(++m_failures);
    setAt(at);
    tryAt(at, m_generation);
}

void RefreshRetry::succeeded()
{
    m_failures = 0;
    setAt(std::nullopt);
}

void RefreshRetry::tryAt(Instant at, quint64 generation)
{
    QCoro::connect(timePassed(m_clock, at - m_clock.now()), this, [this, generation](bool passed) {
        // A refresh started meanwhile, or another try was planned.
        if (passed && m_generation == generation)
            m_retry();
    });
}

} // namespace velloran
