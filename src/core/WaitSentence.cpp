#include "core/WaitSentence.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace velloran {

namespace {

QDateTime localTime(Instant at)
{
    return QDateTime::fromMSecsSinceEpoch(
        std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count());
}

} // namespace

QString waitSentence(Instant until, Instant now)
{
    const QDateTime end = localTime(until);
    const QString time = end.date() == localTime(now).date() ? end.toString(u"HH:mm"_s)
                                                              : end.toString(u"d MMMM, HH:mm"_s);
    return u"Spotify asks Velloran to wait until "_s + time + u"."_s;
}

} // namespace velloran
