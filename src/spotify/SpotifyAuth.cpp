// SPDX-License-Identifier: GPL-3.0-or-later
#include "spotify/SpotifyAuth.h"

#include "core/Json.h"
#include "core/Latch.h"
#include "core/FailureForLog.h"
#include "spotify/AuthorizationOpener.h"
#include "spotify/LoginRedirect.h"
#include "spotify/Pkce.h"
#include "spotify/RateLimit.h"
#include "spotify/SpotifyLog.h"
#include "spotify/TokenStore.h"

#include <QNetworkAccessManager>
#include <QUrlQuery>

#include <exception>

using namespace Qt::StringLiterals;

namespace velloran {

namespace {

// A token counts as stale this long before it really expires.
constexpr double expiryMargin = 60;
// Bounds a lifetime from the token endpoint to something an Instant can hold.
constexpr double maxLifetime = 10.0 * 365 * 24 * 3600;

// Encodes the form as application/x-www-form-urlencoded: pairs in list order, joined by '&', each
// value percent-encoded as UTF-8 and each key taken as UTF-8 as it stands. For example,
// {grant_type, refresh_token} then {client_id, a b} gives
// "grant_type=refresh_token&client_id=a%20b". An empty list gives an empty body.
QByteArray formBody(const QList<QPair<QString, QString>> &form)
{
    QByteArray body;
    for (const auto &[key, value] : form) {
        // The separator goes before every pair but the first, so the body never starts with '&'.
        if (!body.isEmpty())
            body += '&';
        body += key.toUtf8() + '=' + QUrl::toPercentEncoding(value);
    }
    return body;
}

} // namespace

// Owned jointly by the login coroutine waiting on `finished` and by m_pendingLogin. Whoever opens
// the latch sets `redirect` first, so the waiter reads a redirect that is still absent as a
// cancel.
class SpotifyAuth::PendingLogin {
public:
    QString state;   // sent with the authorisation request; the redirect must bring it back
    Latch finished;
    std::optional<LoginRedirect> redirect;   // absent when cancelled
};

// One refresh in flight, shared by every accessToken caller that needs it. runRefresh stores any
// exception and then opens the latch, so each waiter rethrows the same failure.
class SpotifyAuth::Refresh {
public:
    Latch finished;
    std::exception_ptr failure;
};

SpotifyAuth::SpotifyAuth(SpotifyConfig config, QNetworkAccessManager *network, Clock &clock, TokenStore &store,
                         AuthorizationOpener &opener, QObject *parent)
    : QObject(parent)
    , m_config(std::move(config))
    , m_network(network)
    , m_clock(clock)
    , m_store(store)
    , m_opener(opener)
{
}

// login() holds its own pointer to the pending object, so it outlives this object, wakes with no
// redirect and throws LoginCancelled.
SpotifyAuth::~SpotifyAuth()
{
    // A login still waiting ends as cancelled rather than waiting for ever.
    if (auto pending = std::exchange(m_pendingLogin, nullptr))
        pending->finished.open();
}

QCoro::Task<> SpotifyAuth::restoreTokens()
{
    QPointer<SpotifyAuth> self(this);
    // setTokens bumps the generation on every call, even with equal tokens. A login, refresh or
    // logout that happens while the store is being read therefore makes the loaded data be
    // dropped.
    const quint64 generation = m_tokensGeneration;
    // Overlapping restores are counted, and the signal fires only on the 0→1 and 1→0 steps, so
    // isRestoring stays true until the last restore ends.
    if (++m_restoring == 1)
        Q_EMIT restoringChanged();
    std::optional<QByteArray> data;
    try {
        data = co_await m_store.load();
    } catch (...) {
        // A store that cannot be read holds nothing.
        qCWarning(spotifyLog) << "the stored tokens could not be read:" << failureForLog(std::current_exception());
    }
    // The object was destroyed while the store was read, so neither the counter nor the tokens may
    // be touched.
    if (!self)
        co_return;
    bool restored = false;
    if (m_tokensGeneration == generation && data) {
        // Data that cannot be decoded restores nothing and leaves the user logged out, with no
        // error.
        if (auto tokens = Tokens::fromJson(*data)) {
            setTokens(std::move(tokens));
            restored = true;
        }
    }
    if (--m_restoring == 0)
        Q_EMIT restoringChanged();
    // The store keeps no word of the account; it is asked once per run.
    if (restored && self && self->m_tokens)
        self->learnAccount();
}

// The generation moves before the comparison, so even unchanged tokens void a restore in progress.
// Only a real change emits tokensChanged.
void SpotifyAuth::setTokens(std::optional<Tokens> tokens)
{
    ++m_tokensGeneration;
    if (m_tokens == tokens)
        return;
    m_tokens = std::move(tokens);
    Q_EMIT tokensChanged();
}

void SpotifyAuth::setSignedOutBecause(std::optional<QString> reason)
{
    if (m_signedOutBecause == reason)
        return;
    m_signedOutBecause = std::move(reason);
    Q_EMIT signedOutBecauseChanged();
}

void SpotifyAuth::storeTokens(const Tokens &tokens)
{
    m_store.save(tokens.toJson());
}

// Scopes are joined with single spaces, so scopes a and b travel as one `scope` item "a b".
// setQuery replaces any query that authorizeUrl already carried.
QUrl SpotifyAuth::authorizationUrl(const SpotifyConfig &config, const QString &codeChallenge, const QString &state)
{
    QUrlQuery query;
    query.addQueryItem(u"client_id"_s, config.clientId);
    query.addQueryItem(u"response_type"_s, u"code"_s);
    query.addQueryItem(u"redirect_uri"_s, SpotifyConfig::redirectUri());
    query.addQueryItem(u"code_challenge_method"_s, u"S256"_s);
    query.addQueryItem(u"code_challenge"_s, codeChallenge);
    query.addQueryItem(u"scope"_s, SpotifyConfig::scopes().join(u' '));
    query.addQueryItem(u"state"_s, state);
    QUrl url = config.authorizeUrl();
    url.setQuery(query);
    return url;
}

QCoro::Task<> SpotifyAuth::login()
{
    QPointer<SpotifyAuth> self(this);
    // A new PKCE pair is made for each attempt. Only its challenge leaves now; the verifier goes
    // with the code exchange.
    const Pkce pkce = Pkce::generate();

    auto pending = std::make_shared<PendingLogin>();
    pending->state = newLoginState();
    // The older login's waiter wakes with no redirect and throws LoginCancelled; at most one login
    // is pending at a time.
    if (auto replaced = std::exchange(m_pendingLogin, pending))
        replaced->finished.open();
    Q_EMIT loginPendingChanged();

    if (!m_opener.open(authorizationUrl(m_config, pkce.challenge, pending->state))) {
        // This clears the pending login and emits loginPendingChanged before the throw, so the
        // interface does not stay waiting.
        finishPendingLogin(pending, std::nullopt);
        throw UserFacingError(u"Velloran couldn't open your web browser to log in to Spotify."_s);
    }

    co_await pending->finished.wait();
    // An absent redirect means cancelLogin, a newer login, the destructor or the opener failing.
    if (!self || !pending->redirect)
        throw LoginCancelled();

    const QString code = pending->redirect->code;
    if (code.isEmpty())
        throw AuthError::noCode();

    Form form;
    form.append({QStringLiteral("grant_type"), QStringLiteral("authorization_code")});
    form.append({QStringLiteral("code"), code});
    form.append({QStringLiteral("redirect_uri"), SpotifyConfig::redirectUri()});
    form.append({QStringLiteral("client_id"), m_config.clientId});
    form.append({QStringLiteral("code_verifier"), pkce.verifier});
    auto exchanged = self->tokenRequest(std::move(form));
    const Tokens tokens = co_await std::move(exchanged);
    if (!self)
        throw LoginCancelled();
    // The account is checked before any token is published or saved. needsPremium or notOnTestList
    // leaves login() with the user still logged out and nothing stored.
    auto checked = self->checkAccount(tokens.access);
    const AccountCheck account = co_await std::move(checked);
    if (!self)
        throw LoginCancelled();
    // The reason is cleared before the tokens change, so tokensChanged listeners read the current
    // reason.
    self->setSignedOutBecause(std::nullopt);
    self->setTokens(tokens);
    self->storeTokens(tokens);
    // A login during a hold does not wait for it; the account is asked once it is over.
    if (account == AccountCheck::held)
        self->learnAccount();
}

void SpotifyAuth::cancelLogin()
{
    if (m_pendingLogin)
        finishPendingLogin(m_pendingLogin, std::nullopt);
}

// readLoginRedirect is given the pending login's state, so a redirect carrying another state
// yields nothing. That redirect is announced as stray only when it looks like a login callback and
// nobody is logged in.
bool SpotifyAuth::deliverCallback(const QUrl &callbackUrl)
{
    std::optional<LoginRedirect> redirect;
    if (m_pendingLogin)
        redirect = readLoginRedirect(callbackUrl, m_pendingLogin->state);
    if (!redirect) {
        if (isLoginCallback(callbackUrl) && !isLoggedIn())
            Q_EMIT strayCallback();
        return false;
    }
    finishPendingLogin(m_pendingLogin, std::move(redirect));
    return true;
}

void SpotifyAuth::finishPendingLogin(const std::shared_ptr<PendingLogin> &pending, std::optional<LoginRedirect> redirect)
{
    // A login that was already finished or replaced must not clear, or finish, the newer one.
    if (m_pendingLogin != pending)
        return;
    // Keep the login alive while its waiter wakes up: `pending` may be the member itself.
    const std::shared_ptr<PendingLogin> keep = pending;
    // The member is cleared and the change signalled before the latch opens, so the waiter already
    // sees isLoginPending as false when it resumes.
    m_pendingLogin.reset();
    keep->redirect = std::move(redirect);
    Q_EMIT loginPendingChanged();
    keep->finished.open();
}

QCoro::Task<Tokens> SpotifyAuth::tokenRequest(Form form)
{
    QPointer<SpotifyAuth> self(this);
    QNetworkRequest request(m_config.tokenUrl());
    request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/x-www-form-urlencoded"_s);
    // The form is read back to learn whether this is a refresh and which refresh token it
    // presents; the first pair with the key wins.
    const auto field = [&form](QLatin1StringView key) -> std::optional<QString> {
        for (const auto &[name, value] : form) {
            if (name == key)
                return value;
        }
        return std::nullopt;
    };
    const bool isRefresh = field("grant_type"_L1) == u"refresh_token"_s;
    const std::optional<QString> presentedRefresh = field("refresh_token"_L1);

    auto answer = exchange(m_network, request, "POST", formBody(form), m_limits);
    const HttpResponse response = co_await std::move(answer);
    // Once the object is destroyed, the answer is discarded as a cancel.
    if (!self)
        throw LoginCancelled();

    if (response.isHttp && response.status == 200) {
        const JsonReader body(parseJson(response.body), {});
        Tokens tokens;
        tokens.access = body.string("access_token"_L1);
        tokens.refresh = body.optionalString("refresh_token"_L1);
        // When the answer carries no refresh token, the one already held is kept, so the session
        // can still be refreshed.
        if (!tokens.refresh && self->m_tokens)
            tokens.refresh = self->m_tokens->refresh;
        // For example, expires_in 3600 at time T gives an expiry of T+3600, which accessToken
        // treats as stale from T+3540. A negative value becomes 0, meaning already stale.
        const double lifetime = std::clamp(body.number("expires_in"_L1), 0.0, maxLifetime);
        tokens.expiry = addSeconds(self->m_clock.now(), lifetime);
        co_return tokens;
    }

    // invalid_grant ends the session only for a refresh. A refused code exchange falls through to
    // tokenEndpoint.
    if (isRefresh) {
        bool invalidGrant = false;
        try {
            // A body that does not decode, or that has no string "error", counts as any other
            // failure.
            invalidGrant = JsonReader(parseJson(response.body), {}).string("error"_L1) == "invalid_grant"_L1;
        } catch (const DecodeError &) {
        }
        if (invalidGrant) {
            // Only the session that presented the refused token ends; a newer login stays.
            if (self->m_tokens && self->m_tokens->refresh == presentedRefresh)
                self->endSession(AuthError::sessionExpired().message());
            throw AuthError::sessionExpired();
        }
    }
    // Every other answer fails with its status and body.
    throw AuthError::tokenEndpoint(response.status, response.body);
}

QCoro::Task<SpotifyAuth::AccountCheck> SpotifyAuth::checkAccount(QString accessToken)
{
    QPointer<SpotifyAuth> self(this);
    // This is a copy, so the hold stays reachable across the await even if this object goes away.
    const std::shared_ptr<RateLimit> rateLimit = m_rateLimit;
    if (rateLimit && rateLimit->holds())
        co_return AccountCheck::held;
    QNetworkRequest request(m_config.profileUrl());
    request.setRawHeader("Authorization", "Bearer " + accessToken.toUtf8());
    auto answer = exchange(m_network, request, "GET", {}, m_limits);
    const HttpResponse response = co_await std::move(answer);
    if (!response.isHttp)
        co_return AccountCheck::unanswered;
    if (response.status == 429) {
        // Quotas are the account's: every other request waits too.
        if (rateLimit)
            rateLimit->holdAfter(response.header("Retry-After"));
        // held tells the caller to ask again once the hold is over.
        co_return AccountCheck::held;
    }
    if (response.status == 403)
        throw AuthError::notOnTestList();
    if (response.status != 200) {
        logRefusal("GET", request.url(), response.status, response.body);
        co_return AccountCheck::unanswered;
    }
    std::optional<QString> product;
    try {
        product = JsonReader(parseJson(response.body), {}).optionalString("product"_L1);
    } catch (const DecodeError &) {
        co_return AccountCheck::unanswered;   // an unreadable profile does not keep anyone out
    }
    // "premium" gives true; any other product gives false and then throws; an absent product
    // leaves Premium unknown and still returns known. The value is stored before the throw, so
    // isPremium reflects it.
    if (self)
        self->m_premium = product ? std::optional(*product == "premium"_L1) : std::nullopt;
    if (product && *product != "premium"_L1)
        throw AuthError::needsPremium();
    co_return AccountCheck::known;
}

QCoro::Task<> SpotifyAuth::learnAccount()
{
    // Only one background check runs; later calls return at once while it loops.
    if (m_learningAccount)
        co_return;
    m_learningAccount = true;
    QPointer<SpotifyAuth> self(this);
    const std::shared_ptr<RateLimit> rateLimit = m_rateLimit;
    AccountCheck account = AccountCheck::held;
    // The loop ends once the check is known or unanswered, or when the session ends between
    // rounds.
    while (account == AccountCheck::held && self && self->m_tokens) {
        try {
            if (rateLimit) {
                // nullopt waits out the whole hold, however long Spotify asked for.
                auto turn = rateLimit->waitTurn(std::nullopt);
                co_await std::move(turn);
            }
            if (!self || !self->m_tokens)
                break;
            // This may refresh the token, and that refresh can itself end the session.
            auto token = self->accessToken(false);
            const QString access = co_await std::move(token);
            if (!self)
                co_return;
            auto checked = self->checkAccount(access);
            account = co_await std::move(checked);
        } catch (const AuthError &) {
            // The check has said what it knows (a Premium it is not); a session that ended,
            // or an account off the tester list, shows itself at the next request.
            account = AccountCheck::known;
        } catch (...) {
            account = AccountCheck::unanswered;   // no network: Premium stays unknown this run
            qCDebug(spotifyLog) << "the account was not checked:" << failureForLog(std::current_exception());
        }
    }
    if (self)
        self->m_learningAccount = false;
}

QCoro::Task<QString> SpotifyAuth::accessToken(bool force)
{
    QPointer<SpotifyAuth> self(this);
    // The token is served from memory only while more than expiryMargin seconds remain; otherwise
    // it is refreshed.
    if (!force && m_tokens && m_tokens->expiry > addSeconds(m_clock.now(), expiryMargin))
        co_return QString(m_tokens->access);   // a copy: QCoro moves from an lvalue it is given
    if (!m_tokens || !m_tokens->refresh)
        throw AuthError::notLoggedIn();

    std::shared_ptr<Refresh> refresh = m_refresh;
    // The first caller starts the refresh without awaiting it. This caller and every later one
    // wait on the latch that runRefresh opens.
    if (!refresh) {
        refresh = std::make_shared<Refresh>();
        m_refresh = refresh;
        runRefresh(refresh, *m_tokens->refresh);
    }
    co_await refresh->finished.wait();
    // Each waiter rethrows the shared failure, including sessionExpired.
    if (refresh->failure)
        std::rethrow_exception(refresh->failure);
    // A logout while the refresh ran leaves no tokens, so notLoggedIn rather than a stale token.
    if (!self || !self->m_tokens)
        throw AuthError::notLoggedIn();
    co_return QString(self->m_tokens->access);
}

QCoro::Task<> SpotifyAuth::runRefresh(std::shared_ptr<Refresh> refresh, QString refreshToken)
{
    QPointer<SpotifyAuth> self(this);
    try {
        Form form;
        form.append({QStringLiteral("grant_type"), QStringLiteral("refresh_token")});
        form.append({QStringLiteral("refresh_token"), refreshToken});
        form.append({QStringLiteral("client_id"), m_config.clientId});
        auto exchanged = tokenRequest(std::move(form));
        const Tokens tokens = co_await std::move(exchanged);
        // A logout while the request ran wins: its answer must not log the user back in.
        if (self && self->m_refresh == refresh) {
            self->setTokens(tokens);
            self->storeTokens(tokens);
        }
    } catch (...) {
        refresh->failure = std::current_exception();
    }
    // endSession or a newer refresh may already have replaced the member, and that one must not be
    // dropped.
    if (self && self->m_refresh == refresh)
        self->m_refresh.reset();
    // The latch opens last, after the tokens are set and the member cleared, so waiters read the
    // new token and the next stale call starts a fresh refresh.
    refresh->finished.open();
}

void SpotifyAuth::logOut()
{
    endSession(std::nullopt);
}

void SpotifyAuth::endSession(std::optional<QString> reason)
{
    // Dropping the refresh makes runRefresh's identity check discard an answer still in flight.
    m_refresh.reset();
    m_premium.reset();
    // The reason first: whoever reacts to the tokens going reads it.
    setSignedOutBecause(std::move(reason));
    setTokens(std::nullopt);
    // The stored copy goes last, after listeners have seen the session end.
    m_store.remove();
}

} // namespace velloran
