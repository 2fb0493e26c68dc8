// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Clock.h"

#include <QCoroTask>
#include <QObject>

#include <chrono>
#include <functional>
#include <optional>

namespace velloran {

// When a refresh that failed in a way that passes by itself (Spotify down for a while, no
// network) is tried again without the user asking: 30 s after the first such failure, twice
// as long after each further one, at most 15 minutes apart. A refresh that succeeds, or
// fails for good, starts the waits over. All time goes through the clock.
class RefreshRetry : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::seconds firstWait{30};
    static constexpr std::chrono::seconds longestWait{15 * 60};

    // `retry` starts the refresh again when its time has come.
    RefreshRetry(Clock &clock, std::function<void()> retry, QObject *parent = nullptr);

    // The wait after `failures` failures in a row (1 for the first).
    static std::chrono::seconds waitAfter(int failures);

    // When the next try starts by itself; none when none is planned.
    const std::optional<Instant> &at() const { return m_at; }

    // A refresh starts (planned or asked for): the planned try is dropped, the count of
    // failures in a row kept.
    void starting();
    // The refresh failed; a failure that passes plans the next try.
    void failed(bool passing);
    void succeeded();

Q_SIGNALS:
    void atChanged();

private:
    void setAt(std::optional<Instant> at);
    void tryAt(Instant at, quint64 generation);

    Clock &m_clock;
    std::function<void()> m_retry;
    std::optional<Instant> m_at;
    int m_failures = 0;
    quint64 m_generation = 0;
};

} // namespace velloran
