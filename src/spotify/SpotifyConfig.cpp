// SPDX-License-Identifier: GPL-3.0-or-later
#include "spotify/SpotifyConfig.h"

#include <QtGlobal>

using namespace Qt::StringLiterals;

namespace velloran {

namespace {

// Strips every trailing slash from the base's path before appending `path`, so the join never
// doubles a slash. For example, a base path of "/" or "//" joined with "/authorize" gives
// "/authorize", and "/auth/" gives "/auth/authorize". The scheme, host, port and any query of
// `base` are carried over unchanged.
QUrl withPath(QUrl base, const QString &path)
{
    QString basePath = base.path();
    while (basePath.endsWith(u'/'))
        basePath.chop(1);
    base.setPath(basePath + path);
    return base;
}

// Works on its own copy and returns it. A URL whose path already ends in a slash comes back as it
// was.
QUrl apiBaseFrom(QUrl url)
{
    // The client resolves relative paths against this URL, so it must end in a slash.
    if (!url.path().endsWith(u'/'))
        url.setPath(url.path() + u'/');
    return url;
}

// Keeps the fallback when the variable is unset, blank after trimming, fails strict parsing, has a
// scheme other than http or https, or has no host. A malformed override therefore leaves the
// default in use without any error.
QUrl urlFromEnvironment(const char *name, const QUrl &fallback)
{
    const QString text = qEnvironmentVariable(name).trimmed();
    if (text.isEmpty())
        return fallback;
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != "https"_L1 && url.scheme() != "http"_L1) || url.host().isEmpty())
        return fallback;
    return url;
}

} // namespace

QString SpotifyConfig::builtInClientId()
{
    return u"5f0c2a9e7b3d41c8a6e2d9f04b7c1e38"_s;
}

QString SpotifyConfig::redirectUri()
{
    return u"cobbleden://callback"_s;
}

QString SpotifyConfig::callbackScheme()
{
    return u"cobbleden"_s;
}

QStringList SpotifyConfig::scopes()
{
    return {u"streaming"_s,
            u"user-read-email"_s,
            u"user-read-private"_s,
            u"user-read-playback-state"_s,
            u"user-modify-playback-state"_s,
            u"user-library-read"_s,
            u"playlist-read-private"_s,
            u"playlist-read-collaborative"_s};
}

SpotifyConfig SpotifyConfig::defaults()
{
    return {QUrl(u"https://accounts.spotify.com"_s), QUrl(u"https://api.spotify.com/v1/"_s), builtInClientId()};
}

SpotifyConfig SpotifyConfig::fromEnvironment()
{
    SpotifyConfig config = defaults();
    config.accountsBase = urlFromEnvironment("VELLORAN_ACCOUNTS_URL", config.accountsBase);
    // Only the API override goes through apiBaseFrom. profileUrl resolves "me" against apiBase and
    // needs the trailing slash, while the accounts URLs are joined by withPath, which works with
    // or without one.
    config.apiBase = apiBaseFrom(urlFromEnvironment("VELLORAN_API_URL", config.apiBase));
    const QString clientId = qEnvironmentVariable("VELLORAN_CLIENT_ID").trimmed();
    if (!clientId.isEmpty())
        config.clientId = clientId;
    return config;
}

SpotifyConfig SpotifyConfig::forServer(const QUrl &base, QString clientId)
{
    return {base, apiBaseFrom(withPath(base, u"/v1/"_s)), std::move(clientId)};
}

QUrl SpotifyConfig::authorizeUrl() const
{
    return withPath(accountsBase, u"/authorize"_s);
}

QUrl SpotifyConfig::tokenUrl() const
{
    return withPath(accountsBase, u"/api/token"_s);
}

QUrl SpotifyConfig::profileUrl() const
{
    // Resolving a relative "me" replaces whatever follows the last slash. So ".../v1/" gives
    // ".../v1/me", but a base of ".../v1" would give ".../me".
    return apiBase.resolved(QUrl(u"me"_s));
}

} // namespace velloran
