// SPDX-License-Identifier: GPL-3.0-or-later
#include "spotify/APIError.h"

#include "core/WaitSentence.h"

using namespace Qt::StringLiterals;

namespace velloran {

QString APIError::statusSentence(int status)
{
    // Only a real status gets the suffix, for example " (503).". Status 0 returns before it is
    // used.
    const QString code = u" ("_s + QString::number(status) + u")."_s;
    if (status == 0)
        return u"Spotify's answer couldn't be read."_s;
    // The order matters: 0 returns before the 5xx test, and every status not matched below gets
    // the generic refusal.
    if (status >= 500)
        return u"Spotify isn't answering right now"_s + code;
    if (status == 401)
        return u"Spotify didn't accept Velloran's login"_s + code;
    if (status == 403)
        return u"Spotify doesn't let Velloran do that"_s + code;
    if (status == 404 || status == 410)
        return u"Spotify no longer has what Velloran asked for"_s + code;
    return u"Spotify refused what Velloran asked"_s + code;
}

APIError APIError::http(int status, const QByteArray &body)
{
    // For this kind, the constructor marks status 0 and any 5xx as able to pass by itself.
    return {Kind::http, statusSentence(status), status, body};
}

APIError APIError::playlistNotReadable()
{
    // Always reported as 403, with no body to log.
    return {Kind::playlistNotReadable, u"Spotify only lets this app read playlists you own or collaborate on."_s, 403, {}};
}

APIError APIError::playlistGone(int status)
{
    return {Kind::playlistGone, u"Spotify no longer gives this app this playlist's tracks."_s, status, {}};
}

APIError APIError::rateLimited(Instant until, Instant now)
{
    // Kept as 429, with `until` stored as retryAt and the wait turned into a sentence.
    return {Kind::rateLimited, waitSentence(until, now), 429, {}, until};
}

} // namespace velloran
