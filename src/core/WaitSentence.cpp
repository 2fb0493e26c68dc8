// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/WaitSentence.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace velloran {

namespace {

// Converts the program's Instant to a QDateTime through whole milliseconds since the epoch, so any
// finer part of `at` is dropped, and reads it in local time.
QDateTime localTime(Instant at)
{
    return QDateTime::fromMSecsSinceEpoch(
        std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count());
}

// The time of day of `at`, with its date when that is not `now`'s day.
QString clockTime(Instant at, Instant now)
{
    const QDateTime end = localTime(at);
    // Calendar dates are compared, not the distance in time, so a wait ending at 00:10 tomorrow
    // shows its date even when it is only twenty minutes away.
    return end.date() == localTime(now).date() ? end.toString(u"HH:mm"_s) : end.toString(u"d MMMM, HH:mm"_s);
}

} // namespace

QString tryingAgainSentence()
{
    return u"Trying again\u2026"_s;
}

QString waitSentence(Instant until, Instant now)
{
    // A wait that ends exactly now counts as over too, so the present time is never shown as
    // something to wait for.
    if (until <= now)
        return tryingAgainSentence();
    return u"Spotify asks Velloran to wait until "_s + clockTime(until, now) + u"."_s;
}

QString retrySentence(const QString &failure, Instant retryAt, Instant now)
{
    if (retryAt <= now)
        return tryingAgainSentence();
    return failure + u" Velloran will try again at "_s + clockTime(retryAt, now) + u"."_s;
}

} // namespace velloran
