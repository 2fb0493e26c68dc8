// SPDX-License-Identifier: GPL-3.0-or-later
#include "spotify/RateLimit.h"

#include "spotify/APIError.h"
#include "spotify/RetryAfter.h"

#include <QPointer>

namespace velloran {

RateLimit::RateLimit(Clock &clock, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
{
}

void RateLimit::hold(Instant until)
{
    // Ends already past and ends no later than the current one are ignored, so a shorter
    // Retry-After never cuts a wait short; an equal end sends no second signal and starts no
    // second clearing.
    if (until <= m_clock.now() || (m_until && *m_until >= until))
        return;
    m_until = until;
    Q_EMIT waitUntilChanged();
    clearWhenPassed(until);
}

Instant RateLimit::holdAfter(const QByteArray &retryAfter)
{
    const Instant now = m_clock.now();
    // For example, "120" read at now holds until now plus 120 seconds, and a missing header until
    // now plus 1 second.
    const Instant until = addSeconds(now, retryAfterSeconds(retryAfter, now));
    hold(until);
    return until;
}

QCoro::Task<> RateLimit::clearWhenPassed(Instant until)
{
    // The sleep may outlive this object, so it is reached only through a guarded pointer
    // afterwards.
    QPointer<RateLimit> self(this);
    try {
        co_await m_clock.sleep(until - m_clock.now());
    } catch (const ClockStopped &) {
        co_return;
    }
    // A later hold has its own clearing.
    if (!self || self->m_until != until)
        co_return;
    self->m_until.reset();
    Q_EMIT self->waitUntilChanged();
}

QCoro::Task<> RateLimit::waitTurn(std::optional<double> patienceSeconds)
{
    // The caller keeps this object alive while it waits (the client's shared state).
    while (m_until && *m_until > m_clock.now()) {
        const Instant until = *m_until;
        const Instant now = m_clock.now();
        if (patienceSeconds && secondsBetween(now, until) > *patienceSeconds)
            throw APIError::rateLimited(until, now);
        co_await m_clock.sleep(until - now);
    }
}

} // namespace velloran
