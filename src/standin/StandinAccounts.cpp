// SPDX-License-Identifier: GPL-3.0-or-later
#include "standin/StandinAccounts.h"

#include "spotify/Pkce.h"
#include "spotify/SpotifyConfig.h"
#include "standin/StandinRoutes.h"
#include "standin/StandinServer.h"

#include <QByteArray>
#include <QRandomGenerator>

#include <array>

using namespace Qt::StringLiterals;

namespace velloran::standin {

namespace {

// Fully decoded, so a percent-escaped form value compares equal to its plain text.
QString formValue(const QUrlQuery &form, const QString &key)
{
    return form.queryItemValue(key, QUrl::FullyDecoded);
}

} // namespace

Accounts::Accounts(Clock &clock)
    : clientId(SpotifyConfig::builtInClientId())
    , redirectUri(SpotifyConfig::redirectUri())
    , m_clock(clock)
{
}

// Draws `bytes` bytes from the system generator and encodes them as unpadded base64url. 32 bytes
// give 43 characters and 24 bytes give 32 characters, and every result is safe to put in a URL or
// a form without escaping.
QString Accounts::randomToken(int bytes)
{
    QByteArray data(bytes, Qt::Uninitialized);
    for (char &c : data)
        c = char(QRandomGenerator::system()->bounded(256));
    return QString::fromLatin1(data.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// Pending codes, issued tokens and the token request count are left untouched, so tokens already
// handed out keep working.
void Accounts::resetBehaviour()
{
    clientId = SpotifyConfig::builtInClientId();
    redirectUri = SpotifyConfig::redirectUri();
    expiresIn = 3600;
    rotateRefreshTokens = true;
    denyAuthorization = false;
    product = u"premium"_s;
    onAllowList = true;
}

// Setting each expiry to now makes checkBearer's "now >= expiry" test true at once. The tokens are
// then answered as expired rather than as unknown.
void Accounts::expireAccessTokens()
{
    const Instant now = m_clock.now();
    for (auto it = m_accessTokens.begin(); it != m_accessTokens.end(); ++it)
        it.value() = now;
}

void Accounts::revokeRefreshTokens()
{
    m_refreshTokens.clear();
}

// The access token is recorded with expiry now + expiresIn. The refresh token goes into the set
// right away; refresh removes it again when it keeps the presented token instead.
Accounts::Issued Accounts::issueTokens()
{
    Issued issued{randomToken(32), randomToken(32), expiresIn};
    m_accessTokens.insert(issued.access, addSeconds(m_clock.now(), expiresIn));
    m_refreshTokens.insert(issued.refresh);
    return issued;
}

// nullopt means the request may proceed. An empty token and an unknown token get the same 401
// answer.
std::optional<Reply> Accounts::checkBearer(const Request &request) const
{
    const QString token = request.bearerToken();
    const auto it = m_accessTokens.constFind(token);
    if (token.isEmpty() || it == m_accessTokens.constEnd())
        return Reply::apiError(401, u"Invalid access token"_s);
    if (m_clock.now() >= it.value())
        return Reply::apiError(401, u"The access token expired"_s);
    return std::nullopt;
}

Reply Accounts::authorize(const Request &request)
{
    const QUrlQuery &query = request.query;
    const auto item = [&](const char *key) { return query.queryItemValue(QString::fromLatin1(key), QUrl::FullyDecoded); };
    if (item("client_id") != clientId)
        return Reply::text(400, u"INVALID_CLIENT: Invalid client"_s);
    if (item("redirect_uri") != redirectUri)
        return Reply::text(400, u"INVALID_CLIENT: Invalid redirect URI"_s);
    if (item("response_type") != "code"_L1)
        return Reply::text(400, u"unsupported_response_type"_s);
    const QString challenge = item("code_challenge");
    // An S256 challenge is an unpadded base64url SHA-256 digest, which is 43 characters long. Any
    // other length or method is refused before a code is stored.
    if (item("code_challenge_method") != "S256"_L1 || challenge.size() != 43)
        return Reply::text(400, u"invalid_request: code_challenge"_s);

    QUrl target(redirectUri);
    QUrlQuery answer;
    // A refusal stores no code, so nothing can be exchanged afterwards.
    if (denyAuthorization) {
        answer.addQueryItem(u"error"_s, u"access_denied"_s);
    } else {
        const QString code = randomToken(24);
        m_codes.insert(code, {challenge, redirectUri, clientId});
        answer.addQueryItem(u"code"_s, code);
    }
    // The state comes back unchanged, on a refusal as on a code.
    if (query.hasQueryItem(u"state"_s))
        answer.addQueryItem(u"state"_s, query.queryItemValue(u"state"_s, QUrl::FullyEncoded));
    target.setQuery(answer);
    return Reply::redirect(target);
}

Reply Accounts::token(const Request &request)
{
    // Counted before any check, so tokenRequests includes malformed and rejected requests.
    ++m_tokenRequests;
    if (!request.header("Content-Type").startsWith("application/x-www-form-urlencoded"))
        return Reply::oauthError(400, u"invalid_request"_s, u"Expected a form body"_s);
    const QUrlQuery form = request.form();
    const QString grant = formValue(form, u"grant_type"_s);
    // The client is checked before the grant type, so a wrong client with an unknown grant still
    // answers invalid_client.
    if (formValue(form, u"client_id"_s) != clientId)
        return Reply::oauthError(400, u"invalid_client"_s, u"Invalid client"_s);
    if (grant == "authorization_code"_L1)
        return exchangeCode(form);
    if (grant == "refresh_token"_L1)
        return refresh(form);
    return Reply::oauthError(400, u"unsupported_grant_type"_s, u"grant_type must be authorization_code or refresh_token"_s);
}

Reply Accounts::exchangeCode(const QUrlQuery &form)
{
    // A code works once, whether or not the exchange succeeds.
    const auto pending = m_codes.take(formValue(form, u"code"_s));
    // take() yields a default PendingCode for an unknown code, and its empty challenge marks that
    // case. authorize only stores 43-character challenges, so a real code is never mistaken for a
    // missing one.
    if (pending.challenge.isEmpty())
        return Reply::oauthError(400, u"invalid_grant"_s, u"Invalid authorization code"_s);
    if (formValue(form, u"redirect_uri"_s) != pending.redirectUri)
        return Reply::oauthError(400, u"invalid_grant"_s, u"Invalid redirect URI"_s);
    // Recomputes the challenge from the presented verifier and compares it with the one stored at
    // /authorize. The code is already removed, so a wrong verifier burns it.
    if (Pkce::challengeFor(formValue(form, u"code_verifier"_s)) != pending.challenge)
        return Reply::oauthError(400, u"invalid_grant"_s, u"code_verifier was incorrect"_s);
    // A code exchange always answers with a refresh token.
    return tokenReply(issueTokens(), true);
}

// With rotation, the presented token is retired and the new one is returned. Without rotation, the
// newly issued refresh token is discarded, the presented one stays valid, and tokenReply leaves
// refresh_token out of the body.
Reply Accounts::refresh(const QUrlQuery &form)
{
    const QString presented = formValue(form, u"refresh_token"_s);
    if (!m_refreshTokens.contains(presented))
        return Reply::oauthError(400, u"invalid_grant"_s, u"Refresh token revoked"_s);
    Issued issued = issueTokens();
    if (rotateRefreshTokens) {
        m_refreshTokens.remove(presented);
    } else {
        m_refreshTokens.remove(issued.refresh);
        issued.refresh = presented;
    }
    return tokenReply(issued, rotateRefreshTokens);
}

Reply Accounts::tokenReply(const Issued &issued, bool withRefresh) const
{
    // Every access token is granted the full scope list from SpotifyConfig, joined with spaces.
    QJsonObject body{{u"access_token"_s, issued.access},
                     {u"token_type"_s, u"Bearer"_s},
                     {u"expires_in"_s, issued.expiresIn},
                     {u"scope"_s, SpotifyConfig::scopes().join(u' ')}};
    if (withRefresh)
        body.insert(u"refresh_token"_s, issued.refresh);
    return Reply::json(body);
}

void registerAccountRoutes(StandinServer &server)
{
    Accounts &accounts = server.accounts();
    // The handlers capture the server's Accounts by reference, so they see the same codes, tokens
    // and scripted settings that tests change through server.accounts().
    server.addRoute("GET", u"/authorize"_s, [&accounts](const Request &request) { return accounts.authorize(request); });
    server.addRoute("POST", u"/api/token"_s, [&accounts](const Request &request) { return accounts.token(request); });
}

} // namespace velloran::standin
