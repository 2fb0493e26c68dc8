// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Clock.h"

#include <QCoroTask>
#include <QObject>

#include <optional>

namespace velloran {

// When Spotify lets the program ask again after answering 429. Quotas are counted per
// account, so one refusal holds for every request of the client: until that time nothing is
// sent. The time is published for the interface to show, and cleared when it has passed.
class RateLimit : public QObject {
    Q_OBJECT

public:
    explicit RateLimit(Clock &clock, QObject *parent = nullptr);

    // The end of the wait Spotify asked for; none when requests may go.
    const std::optional<Instant> &waitUntil() const { return m_until; }
    // Whether a request must not leave now.
    bool holds() const { return m_until && *m_until > m_clock.now(); }

    // Spotify asked for a wait until `until`; a later end replaces an earlier one, never the
    // other way round.
    void hold(Instant until);
    // Spotify answered 429 with this Retry-After header (empty when missing): holds every
    // request for as long as it asks, and returns the end of the wait.
    Instant holdAfter(const QByteArray &retryAfter);

    // Returns once requests may go. A wait longer than `patienceSeconds` is not waited for:
    // it throws APIError::rateLimited at once (for commands, which must not fire long after
    // the user gave them).
    QCoro::Task<> waitTurn(std::optional<double> patienceSeconds);

Q_SIGNALS:
    void waitUntilChanged();

private:
    QCoro::Task<> clearWhenPassed(Instant until);

    Clock &m_clock;
    std::optional<Instant> m_until;
};

} // namespace velloran
