// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <exception>

namespace velloran {

// Base of every failure whose text the interface shows unchanged. The text is a sentence
// for the user, never a service's answer: what the service said goes to the log.
class UserFacingError : public std::exception {
public:
    // `passing`: the failure may go away by itself (a service that is down for a while, no
    // network), so what failed is worth trying again later without the user asking.
    explicit UserFacingError(QString message, bool passing = false)
        : m_message(std::move(message)), m_utf8(m_message.toUtf8()), m_passing(passing)
    {
    }

    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }
    bool isPassing() const noexcept { return m_passing; }

private:
    QString m_message;
    QByteArray m_utf8;
    bool m_passing;
};

// The text a failure shows the user: a user-facing error's own message, otherwise what the
// exception says of itself, otherwise `otherwise`.
QString userFacingText(std::exception_ptr failure, const QString &otherwise);

// Whether a failure may pass by itself and is worth trying again later (see UserFacingError).
bool isPassingFailure(std::exception_ptr failure);

} // namespace velloran
