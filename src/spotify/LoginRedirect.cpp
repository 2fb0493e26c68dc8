// SPDX-License-Identifier: GPL-3.0-or-later
#include "spotify/LoginRedirect.h"

#include "spotify/SpotifyConfig.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QUrlQuery>

#include <array>

using namespace Qt::StringLiterals;

namespace velloran {

// The eight words are copied out as raw bytes in memory order; with every bit random, the
// machine's byte order makes no difference.
QString newLoginState()
{
    std::array<quint32, 8> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    const QByteArray bytes(reinterpret_cast<const char *>(words.data()), sizeof(words));
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

bool isLoginCallback(const QUrl &url)
{
    if (!url.isValid() || url.scheme().compare(SpotifyConfig::callbackScheme(), Qt::CaseInsensitive) != 0)
        return false;
    // A callback that carries user info or any explicit port is refused, so "user@callback" or
    // "callback:80" does not count as the redirect; url.port() is -1 only when no port is written.
    if (url.host().compare("callback"_L1, Qt::CaseInsensitive) != 0 || !url.userInfo().isEmpty() || url.port() != -1)
        return false;
    const QString path = url.path();
    // Only the bare host form passes: "/" is accepted, while "/x" or "//" is not.
    return path.isEmpty() || path == "/"_L1;
}

std::optional<LoginRedirect> readLoginRedirect(const QUrl &url, const QString &state)
{
    // An empty state refuses every URL; otherwise a redirect with an empty `state` item would
    // match a login that never set one.
    if (state.isEmpty() || !isLoginCallback(url))
        return std::nullopt;
    // The query is parsed from its encoded form and values are decoded only when read, so a "%26"
    // or "%3D" inside a value stays part of that value.
    const QUrlQuery query(url.query(QUrl::FullyEncoded));
    if (!query.hasQueryItem(u"state"_s) || query.queryItemValue(u"state"_s, QUrl::FullyDecoded) != state)
        return std::nullopt;
    // With no `code` item, queryItemValue gives an empty string, so a matching redirect without a
    // code still yields a result.
    return LoginRedirect{query.queryItemValue(u"code"_s, QUrl::FullyDecoded)};
}

} // namespace velloran
