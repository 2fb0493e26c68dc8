#include "spotify/APIError.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace velloran {

APIError APIError::http(int status, const QByteArray &body)
{
    return {Kind::http, u"Spotify returned "_s + QString::number(status) + u": "_s + QString::fromUtf8(body), status, body};
}

APIError APIError::playlistNotReadable()
{
    return {Kind::playlistNotReadable, u"Spotify only lets this app read playlists you own or collaborate on."_s, 403, {}};
}

APIError APIError::rateLimited(Instant until, Instant now)
{
    const auto local = [](Instant at) {
        return QDateTime::fromMSecsSinceEpoch(
            std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count());
    };
    const QDateTime end = local(until);
    const QString time = end.date() == local(now).date() ? end.toString(u"HH:mm"_s)
                                                          : end.toString(u"d MMMM, HH:mm"_s);
    return {Kind::rateLimited, u"Spotify asks Velloran to wait until "_s + time + u"."_s, 429, {}, until};
}

} // namespace velloran
