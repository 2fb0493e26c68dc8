// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Instant.h"
#include "core/UserFacingError.h"

#include <QByteArray>

#include <optional>

namespace velloran {

// A Web API request that the service refused. The message is a sentence for the user made
// from the status; the answer's body is kept for the log, never shown.
class APIError : public UserFacingError {
public:
    enum class Kind { http, playlistNotReadable, playlistGone, rateLimited };

    // Status 0 stands for an answer that was not an HTTP response. A 5xx may pass by itself.
    static APIError http(int status, const QByteArray &body);
    static APIError playlistNotReadable();
    // The playlist's tracks answer 404 or 410: the service no longer hands them to this app.
    static APIError playlistGone(int status);
    // Spotify asked for a wait until `until` that the request did not wait out (too long for
    // a command). The message gives the time of day in local time, with the date when it is
    // not today's.
    static APIError rateLimited(Instant until, Instant now);

    Kind kind() const { return m_kind; }
    int status() const { return m_status; }
    const QByteArray &body() const { return m_body; }
    // For rateLimited: when requests may go again.
    const std::optional<Instant> &retryAt() const { return m_retryAt; }

    // The sentence for a refusal with this status.
    static QString statusSentence(int status);

private:
    APIError(Kind kind, QString message, int status, QByteArray body, std::optional<Instant> retryAt = {})
        : UserFacingError(std::move(message), kind == Kind::http && (status == 0 || status >= 500)),
          m_kind(kind), m_status(status), m_body(std::move(body)), m_retryAt(retryAt)
    {
    }

    Kind m_kind;
    int m_status;
    QByteArray m_body;
    std::optional<Instant> m_retryAt;
};

} // namespace velloran
