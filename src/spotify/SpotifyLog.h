// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLoggingCategory>

namespace velloran {

// What Spotify answered when it refused a request, for whoever reads the log: the user sees
// a sentence, never the answer.
Q_DECLARE_LOGGING_CATEGORY(spotifyLog)

// The longest part of an answer's body the log takes.
inline constexpr qsizetype loggedBodyLength = 500;

// Logs a refused answer: the request, the status and the start of the body, on one line.
void logRefusal(const QByteArray &method, const QUrl &url, int status, const QByteArray &body);

} // namespace velloran
