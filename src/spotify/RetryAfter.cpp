// SPDX-License-Identifier: GPL-3.0-or-later
#include "spotify/RetryAfter.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace velloran {

namespace {
constexpr double defaultRetryDelay = 1;
} // namespace

double retryAfterSeconds(const QByteArray &header, Instant now)
{
    const QByteArray text = header.trimmed();
    bool ok = false;
    const double seconds = text.toDouble(&ok);
    if (ok)
        return std::isfinite(seconds) && seconds >= 0 ? std::min(seconds, longestRetryAfter) : defaultRetryDelay;

    // An HTTP date ("Wed, 21 Oct 2015 07:28:00 GMT") is the RFC 2822 form with the zone
    // always GMT, which Qt's reader wants written as an offset.
    if (!text.endsWith(" GMT"))
        return defaultRetryDelay;
    const QString rfc2822 = QString::fromLatin1(text.chopped(4)) + QStringLiteral(" +0000");
    const QDateTime date = QDateTime::fromString(rfc2822, Qt::RFC2822Date);
    if (!date.isValid())
        return defaultRetryDelay;
    const auto nowMs = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    const double until = double(date.toMSecsSinceEpoch() - nowMs) / 1000.0;
    return std::clamp(until, 0.0, longestRetryAfter);
}

} // namespace velloran
