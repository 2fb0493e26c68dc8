// SPDX-License-Identifier: GPL-3.0-or-later
#include "Loopback.h"

#include "core/Json.h"
#include "spotify/AuthorizationOpener.h"
#include "spotify/Pkce.h"
#include "spotify/SpotifyAuth.h"
#include "spotify/TokenStore.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QUrlQuery>

using namespace Qt::StringLiterals;
using namespace velloran;
using namespace velloran::test;

namespace {

// Completes the browser's part of a login through the stand-in, without a browser.
class AuthTest : public Loopback {
protected:
    // Tests PKCE generation, the authorisation URL, configuration from the environment and the
    // stored form of tokens, then SpotifyAuth's login, callbacks, token refresh and logout against
    // the test server. AuthTest's SetUp runs the fixture's own setup and then connects the
    // opener's redirected signal to deliverCallback, so auth.login() completes without a browser.
    // Tests that need to play the browser build their own SpotifyAuth with a RecordingOpener,
    // fetch the authorisation page themselves and deliver the redirect by hand. signIn writes
    // server-issued tokens to the store and restores them, giving a logged-in client without
    // running a login.
    void SetUp() override
    {
        Loopback::SetUp();
        // Every redirect the opener receives is handed to auth, so a login through auth finishes
        // on its own.
        QObject::connect(&opener, &DirectAuthorizationOpener::redirected, &auth, &SpotifyAuth::deliverCallback);
    }

    // The `state` of the authorisation page a login opened.
    static QString stateOf(const QUrl &page) { return QUrlQuery(page).queryItemValue(u"state"_s); }

    // Logs in as if a login had happened earlier, with tokens the stand-in knows.
    Tokens signIn()
    {
        // The tokens come from the server, so a later refresh with them is accepted there.
        const auto issued = server.accounts().issueTokens();
        // The expiry is the clock's now plus the issued lifetime, which the expiry tests measure
        // against.
        Tokens tokens{issued.access, issued.refresh, addSeconds(clock.now(), issued.expiresIn)};
        store.setData(tokens.toJson());
        EXPECT_TRUE(outcomeOf(auth.restoreTokens())->finished);
        return tokens;
    }

    // An opener that only remembers the page, so that the test plays the browser.
    class RecordingOpener final : public AuthorizationOpener {
    public:
        // Reporting success makes login wait for a callback, which the test then delivers.
        bool open(const QUrl &url) override
        {
            opened.append(url);
            return true;
        }
        QList<QUrl> opened;
    };

    // store and opener are declared before auth, which takes them as references when it is built.
    MemoryTokenStore store;
    DirectAuthorizationOpener opener{&network};
    SpotifyAuth auth{config, &network, clock, store, opener};
};

TEST(Pkce, VerifierAndChallengeAreBase64UrlOfTheRightLength)
{
    const Pkce pkce = Pkce::generate();
    // 86 characters of unpadded base64url carry 64 bytes; 43 characters carry 32 bytes, the size
    // of a SHA-256 digest.
    EXPECT_EQ(pkce.verifier.size(), 86);
    EXPECT_EQ(pkce.challenge.size(), 43);
    for (const QString &text : {pkce.verifier, pkce.challenge})
        EXPECT_TRUE(QRegularExpression(u"^[A-Za-z0-9_-]+$"_s).match(text).hasMatch()) << text.toStdString();
    // Two generations give different verifiers, so the verifier is not fixed.
    EXPECT_NE(Pkce::generate().verifier, pkce.verifier);
    // The example of RFC 7636, appendix B.
    EXPECT_EQ(Pkce::challengeFor(u"dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"_s), u"E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"_s);
}

TEST(SpotifyAuthUrl, CarriesTheSixItemsInOrderThenTheState)
{
    const SpotifyConfig config = SpotifyConfig::defaults();
    const QUrl url = SpotifyAuth::authorizationUrl(config, u"CHALLENGE"_s, u"STATE"_s);
    EXPECT_EQ(url.toString(QUrl::RemoveQuery), u"https://accounts.spotify.com/authorize"_s);
    // The query items appear in a fixed order, and the scopes are joined by spaces encoded as %20.
    EXPECT_EQ(url.query(QUrl::FullyEncoded),
              u"client_id=5f0c2a9e7b3d41c8a6e2d9f04b7c1e38&response_type=code&redirect_uri=cobbleden://callback"
              u"&code_challenge_method=S256&code_challenge=CHALLENGE&scope=streaming%20user-read-email%20user-read-private"
              u"%20user-read-playback-state%20user-modify-playback-state%20user-library-read%20playlist-read-private"
              u"%20playlist-read-collaborative&state=STATE"_s);
}

TEST(SpotifyConfigTest, EnvironmentOverridesTheHostsAndClient)
{
    qputenv("VELLORAN_ACCOUNTS_URL", "http://127.0.0.1:9/");
    qputenv("VELLORAN_API_URL", "http://127.0.0.1:9/v1");
    qputenv("VELLORAN_CLIENT_ID", "0123456789abcdef0123456789abcdef");
    const SpotifyConfig config = SpotifyConfig::fromEnvironment();
    // The variables are unset before any expectation runs, so a failing check cannot leave them
    // set for other tests.
    qunsetenv("VELLORAN_ACCOUNTS_URL");
    qunsetenv("VELLORAN_API_URL");
    qunsetenv("VELLORAN_CLIENT_ID");
    EXPECT_EQ(config.tokenUrl(), QUrl(u"http://127.0.0.1:9/api/token"_s));
    // The API base gains a trailing slash, so resolving "me" against it gives /v1/me and does not
    // replace v1.
    EXPECT_EQ(config.apiBase, QUrl(u"http://127.0.0.1:9/v1/"_s));
    EXPECT_EQ(config.profileUrl(), QUrl(u"http://127.0.0.1:9/v1/me"_s));
    EXPECT_EQ(config.clientId, u"0123456789abcdef0123456789abcdef"_s);

    // With the variables gone, the same call gives the built-in defaults again.
    const SpotifyConfig defaults = SpotifyConfig::fromEnvironment();
    EXPECT_EQ(defaults.apiBase, QUrl(u"https://api.spotify.com/v1/"_s));
    EXPECT_EQ(defaults.clientId, SpotifyConfig::builtInClientId());
}

TEST(TokensTest, StoredFormRoundTripsAndRejectsAnythingElse)
{
    const Tokens tokens{u"a"_s, u"r"_s, fromReferenceSeconds(800000000.25)};
    EXPECT_EQ(Tokens::fromJson(tokens.toJson()), tokens);
    // Keys are written in sorted order, and the fractional part of the expiry survives.
    EXPECT_EQ(tokens.toJson(), R"({"access":"a","expiry":800000000.25,"refresh":"r"})");
    const Tokens noRefresh{u"a"_s, std::nullopt, fromReferenceSeconds(5)};
    // An absent refresh token is left out of the JSON, while reading accepts an explicit null for
    // it.
    EXPECT_EQ(noRefresh.toJson(), R"({"access":"a","expiry":5})");
    EXPECT_EQ(Tokens::fromJson(R"({"access":"a","expiry":5,"refresh":null})"), noRefresh);

    // Rejected inputs: empty or non-JSON text, a top-level array, a missing field, fields of the
    // wrong type, invalid UTF-8, and expiries of 1e300 and 5e10, both outside the accepted range,
    // which 800000000.25 is within.
    for (const char *bad : {"", "not json", "[]", R"({"expiry":5})", R"({"access":"a"})", R"({"access":1,"expiry":5})",
                            R"({"access":"a","expiry":"5"})", R"({"access":"a","expiry":1e300})", R"({"access":"a","expiry":5e10})", "{\"access\":\"\xff\",\"expiry\":5}"})
        EXPECT_FALSE(Tokens::fromJson(bad)) << bad;
}

TEST_F(AuthTest, WholeLoginExchangesTheCodeWithTheVerifierAndStoresTheTokens)
{
    QSignalSpy changes(&auth, &SpotifyAuth::tokensChanged);
    const auto outcome = outcomeOf(auth.login());
    ASSERT_FALSE(outcome->error) << outcome->errorOf<UserFacingError>().toStdString();

    ASSERT_TRUE(auth.tokens());
    EXPECT_EQ(changes.count(), 1);
    EXPECT_FALSE(auth.isLoginPending());
    // The lifetime the server issues by default is 3600 s, counted from the clock's now at the
    // exchange.
    EXPECT_EQ(auth.tokens()->expiry, addSeconds(clock.now(), 3600));
    EXPECT_TRUE(auth.tokens()->refresh);
    EXPECT_EQ(Tokens::fromJson(store.data().value_or(QByteArray())), auth.tokens());
    // One profile request: the account is checked once before the login is accepted.
    EXPECT_EQ(requests(u"/v1/me"_s), 1);

    // The form went out as the accounts service expects it.
    const standin::Request *exchange = server.lastRequest(u"/api/token"_s);
    ASSERT_TRUE(exchange);
    EXPECT_EQ(exchange->header("Content-Type"), "application/x-www-form-urlencoded");
    // The exchange is sent without an Authorization header.
    EXPECT_TRUE(exchange->header("Authorization").isEmpty());
    EXPECT_TRUE(exchange->body.contains("redirect_uri=cobbleden%3A%2F%2Fcallback")) << exchange->body.toStdString();
    EXPECT_TRUE(exchange->body.contains("grant_type=authorization_code"));

    // The token works against the Web API.
    const auto token = outcomeOf(auth.accessToken(false));
    EXPECT_EQ(token->value, auth.tokens()->access);
    // The token from the exchange is used as it is, so no refresh follows.
    EXPECT_EQ(server.accounts().tokenRequests(), 1);
}

TEST_F(AuthTest, AccountCheckDecidesWhetherTheLoginHolds)
{
    struct Case {
        const char *name;
        std::function<void(standin::StandinServer &)> script;
        QString message;   // empty: the login holds
    };
    const QString premium = u"Velloran plays music through Spotify, which needs a Premium account."_s;
    const QString tester = u"This Spotify account isn't on Velloran's tester list yet. Ask whoever shared the app to add the email of your Spotify account."_s;
    // Only a clear answer refuses a login: a free product or an account missing from the
    // allow-list. A missing product or an unusable profile lets the login hold, and a denied
    // authorisation fails for lack of a code.
    const std::vector<Case> cases = {
        {"free account", [](auto &s) { s.accounts().product = u"free"_s; }, premium},
        {"not on the allow-list", [](auto &s) { s.accounts().onAllowList = false; }, tester},
        {"no product", [](auto &s) { s.accounts().product.reset(); }, {}},
        {"profile fails with 500", [](auto &s) { s.faults().add(u"/v1/me"_s, {.status = 500}); }, {}},
        {"profile is not JSON", [](auto &s) { s.faults().add(u"/v1/me"_s, {.status = 200, .body = "<html>"}); }, {}},
        {"profile is an empty object", [](auto &s) { s.faults().add(u"/v1/me"_s, {.status = 200, .body = "{}"}); }, {}},
        {"authorisation denied", [](auto &s) { s.accounts().denyAuthorization = true; },
         u"Spotify didn't return an authorization code."_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Server behaviour, faults, the session and the store are all reset, so each case starts
        // logged out with nothing stored.
        server.accounts().resetBehaviour();
        server.faults().clear();
        auth.logOut();
        store.setData(std::nullopt);
        c.script(server);

        const auto outcome = outcomeOf(auth.login());
        if (c.message.isEmpty()) {
            EXPECT_FALSE(outcome->error) << outcome->errorOf<UserFacingError>().toStdString();
            EXPECT_TRUE(auth.tokens());
            EXPECT_TRUE(store.data());
        } else {
            EXPECT_EQ(outcome->errorOf<AuthError>(), c.message);
            EXPECT_FALSE(auth.tokens());
            EXPECT_FALSE(store.data());
        }
    }
}

TEST_F(AuthTest, RefusedCodeExchangeReportsTheReasonAndLogsNobodyOut)
{
    // After a refused code exchange the earlier session is still in place, both in memory and in
    // the store.
    const Tokens earlier = signIn();
    const QByteArray body = R"({"error":"invalid_grant","error_description":"Invalid authorization code"})";
    server.faults().add(u"/api/token"_s, {.status = 400, .body = body});

    const auto outcome = outcomeOf(auth.login());
    EXPECT_EQ(outcome->errorOf<AuthError>(), u"Token request failed: Invalid authorization code"_s);
    EXPECT_EQ(auth.tokens(), earlier);
    EXPECT_TRUE(store.data());
}

TEST_F(AuthTest, CallbackIsTakenOnlyWhilePendingAndOnlyOnce)
{
    RecordingOpener browser;
    SpotifyAuth manual{config, &network, clock, store, browser};
    // No login is pending, so even a well-formed callback is refused.
    EXPECT_FALSE(manual.deliverCallback(QUrl(u"cobbleden://callback?code=early"_s)));

    const auto outcome = start(manual.login());
    ASSERT_EQ(browser.opened.size(), 1);
    EXPECT_TRUE(manual.isLoginPending());
    EXPECT_FALSE(manual.deliverCallback(QUrl(u"https://elsewhere.example/callback?code=x"_s)));

    // Get a real code from the stand-in, as the browser would.
    QNetworkRequest page(browser.opened.first());
    // The redirect is not followed, so that its Location header, which carries the code and state,
    // can be read.
    page.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    const auto redirect = outcomeOf(exchange(&network, page, "GET", {}, {}));
    ASSERT_TRUE(redirect->value);
    const QUrl location = QUrl::fromEncoded(redirect->value->header("Location"));
    // Several codes: the first counts.
    QUrl twoCodes = location;
    // A second code is appended after the real one; the first code is the one exchanged.
    twoCodes.setQuery(location.query() + u"&code=second"_s);
    EXPECT_TRUE(manual.deliverCallback(twoCodes));
    // Once the pending login has taken its callback, any later one is refused.
    EXPECT_FALSE(manual.deliverCallback(QUrl(u"cobbleden://callback?code=late"_s)));

    ASSERT_TRUE(finish(outcome));
    EXPECT_FALSE(outcome->error) << outcome->errorOf<UserFacingError>().toStdString();
    EXPECT_TRUE(manual.tokens());
}

TEST_F(AuthTest, CallbacksWithoutACodeFail)
{
    RecordingOpener browser;
    SpotifyAuth manual{config, &network, clock, store, browser};
    // Each of these has no usable code: none at all, an error, an empty value, a name without a
    // value, or "Code" in the wrong case. The login's real state is appended so that the state
    // check passes.
    for (const char *callback : {"cobbleden://callback?", "cobbleden://callback?error=access_denied&", "cobbleden://callback?code=&",
                                 "cobbleden://callback?code&", "cobbleden://callback?Code=abc&"}) {
        SCOPED_TRACE(callback);
        const auto outcome = start(manual.login());
        const QByteArray state = "state=" + stateOf(browser.opened.last()).toLatin1();
        EXPECT_TRUE(manual.deliverCallback(QUrl::fromEncoded(callback + state)));
        ASSERT_TRUE(finish(outcome));
        EXPECT_EQ(outcome->errorOf<AuthError>(), u"Spotify didn't return an authorization code."_s);
    }
    // None of these reached the token endpoint.
    EXPECT_EQ(server.accounts().tokenRequests(), 0);
}

// Only the redirect that carries the pending login's own state ends it; stray or forged
// links reaching the program meanwhile leave it waiting for the real one.
TEST_F(AuthTest, ACallbackWithoutTheLoginsStateIsIgnored)
{
    RecordingOpener browser;
    SpotifyAuth manual{config, &network, clock, store, browser};
    const auto outcome = start(manual.login());
    ASSERT_EQ(browser.opened.size(), 1);
    const QString state = stateOf(browser.opened.first());
    // The state is 43 characters long, the same length as a PKCE challenge.
    EXPECT_EQ(state.size(), 43);
    // The second login replaces the first, so the first state is now stale.
    const auto login = start(manual.login()); // a new login sends a new state
    ASSERT_EQ(browser.opened.size(), 2);
    const QString newState = stateOf(browser.opened.last());
    EXPECT_NE(newState, state);

    // Stray links: no state, an empty state, the stale state, the right state in lower case or
    // with a character added, the right state after a wrong one, then the right state on the wrong
    // host, path, userinfo, form or scheme.
    const QStringList strays{u"cobbleden://callback?code=x"_s, u"cobbleden://callback?code=x&state="_s,
                                 u"cobbleden://callback?code=x&state="_s + state,
                                 u"cobbleden://callback?code=x&state="_s + newState.toLower(),
                                 u"cobbleden://callback?code=x&state="_s + newState + u"x"_s,
                                 u"cobbleden://callback?code=x&state=other&state="_s + newState,
                                 u"cobbleden://elsewhere?code=x&state="_s + newState,
                                 u"cobbleden://callback/more?code=x&state="_s + newState,
                                 u"cobbleden://user@callback?code=x&state="_s + newState,
                                 u"cobbleden:callback?code=x&state="_s + newState,
                                 u"https://callback?code=x&state="_s + newState};
    QSignalSpy announced(&manual, &SpotifyAuth::strayCallback);
    for (const QString &stray : strays) {
        EXPECT_FALSE(manual.deliverCallback(QUrl(stray))) << stray.toStdString();
        EXPECT_TRUE(manual.isLoginPending());
    }
    EXPECT_FALSE(login->finished);
    // The six with the callback's own shape are a login's redirect, only of another attempt.
    EXPECT_EQ(announced.count(), 6);

    // The browser's real redirect, with the stand-in's code, still completes the login.
    QNetworkRequest page(browser.opened.last());
    page.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    const auto redirect = outcomeOf(exchange(&network, page, "GET", {}, {}));
    ASSERT_TRUE(redirect->value);
    QUrl location = QUrl::fromEncoded(redirect->value->header("Location"));
    EXPECT_EQ(QUrlQuery(location).queryItemValue(u"state"_s), newState);
    // A scheme written in mixed case is still accepted as the callback.
    location.setScheme(u"CobbleDen"_s);
    EXPECT_TRUE(manual.deliverCallback(location));
    ASSERT_TRUE(finish(login));
    EXPECT_FALSE(login->error) << login->errorOf<UserFacingError>().toStdString();
    EXPECT_TRUE(manual.tokens());
    EXPECT_EQ(server.accounts().tokenRequests(), 1);
}

TEST_F(AuthTest, CancelledOrReplacedLoginEndsWithTheSilentError)
{
    RecordingOpener browser;
    SpotifyAuth manual{config, &network, clock, store, browser};
    // Starting a second login ends the first with LoginCancelled and leaves only the second
    // pending.
    const auto first = start(manual.login());
    const auto second = start(manual.login());
    ASSERT_TRUE(finish(first));
    EXPECT_FALSE(first->errorOf<LoginCancelled>().isEmpty());
    EXPECT_FALSE(second->finished);
    EXPECT_TRUE(manual.isLoginPending());

    // Cancelling ends the pending login with the same error, and a later callback finds nothing to
    // complete.
    manual.cancelLogin();
    ASSERT_TRUE(finish(second));
    EXPECT_FALSE(second->errorOf<LoginCancelled>().isEmpty());
    EXPECT_FALSE(manual.isLoginPending());
    EXPECT_FALSE(manual.deliverCallback(QUrl(u"cobbleden://callback?code=x"_s)));
    // Each login opened exactly one page, so the cancel opened none.
    EXPECT_EQ(browser.opened.size(), 2);
}

TEST_F(AuthTest, CachedTokenIsUsedUntilSixtySecondsBeforeExpiry)
{
    const Tokens tokens = signIn();
    // At 3539 s there are 61 s left, so the cached token is used; two seconds later only 59 s are
    // left and the next ask refreshes.
    clock.advanceSeconds(3600 - 61);
    EXPECT_EQ(outcomeOf(auth.accessToken(false))->value, tokens.access);
    EXPECT_EQ(server.accounts().tokenRequests(), 0);

    clock.advanceSeconds(2);
    const auto refreshed = outcomeOf(auth.accessToken(false));
    ASSERT_TRUE(refreshed->value);
    EXPECT_NE(*refreshed->value, tokens.access);
    EXPECT_EQ(server.accounts().tokenRequests(), 1);
    // The stand-in rotates refresh tokens; the new one replaces the old, and is stored.
    EXPECT_NE(auth.tokens()->refresh, tokens.refresh);
    EXPECT_EQ(Tokens::fromJson(store.data().value_or(QByteArray())), auth.tokens());

    // Forced, it refreshes although the token is fresh.
    EXPECT_NE(outcomeOf(auth.accessToken(true))->value, refreshed->value);
    EXPECT_EQ(server.accounts().tokenRequests(), 2);
}

TEST_F(AuthTest, AnswerWithoutRefreshTokenKeepsTheOneHeld)
{
    const Tokens tokens = signIn();
    // The answer leaves out a refresh token, and the one already held stays in use.
    server.accounts().rotateRefreshTokens = false;
    ASSERT_TRUE(outcomeOf(auth.accessToken(true))->value);
    EXPECT_EQ(auth.tokens()->refresh, tokens.refresh);
    EXPECT_NE(auth.tokens()->access, tokens.access);
}

TEST_F(AuthTest, ThreeStaleCallersShareOneRefresh)
{
    signIn();
    clock.advanceSeconds(3600);
    const auto a = start(auth.accessToken(false));
    const auto b = start(auth.accessToken(false));
    // The forced caller joins the refresh already under way instead of starting a second one.
    const auto c = start(auth.accessToken(true));
    ASSERT_TRUE(finish(a) && finish(b) && finish(c));
    EXPECT_EQ(server.accounts().tokenRequests(), 1);
    ASSERT_TRUE(a->value);
    EXPECT_EQ(a->value, b->value);
    EXPECT_EQ(a->value, c->value);
    EXPECT_EQ(a->value, auth.tokens()->access);
}

TEST_F(AuthTest, ThreeStaleCallersShareOneFailure)
{
    const Tokens tokens = signIn();
    clock.advanceSeconds(3600);
    // All three callers share the one failed request and its error, and the tokens stay as they
    // were.
    server.faults().add(u"/api/token"_s, {.status = 500, .times = -1, .body = "busy"});
    const auto a = start(auth.accessToken(false));
    const auto b = start(auth.accessToken(false));
    const auto c = start(auth.accessToken(false));
    ASSERT_TRUE(finish(a) && finish(b) && finish(c));
    EXPECT_EQ(requests(u"/api/token"_s), 1);
    for (const auto &outcome : {a, b, c})
        EXPECT_EQ(outcome->errorOf<AuthError>(), u"Token request failed: the accounts service answered 500."_s);
    EXPECT_EQ(auth.tokens(), tokens);
}

TEST_F(AuthTest, RevokedRefreshTokenEndsTheSession)
{
    signIn();
    server.accounts().revokeRefreshTokens();
    QSignalSpy changes(&auth, &SpotifyAuth::tokensChanged);
    // A revoked refresh token ends the session: tokens and store are cleared and tokensChanged
    // fires once.
    const auto outcome = outcomeOf(auth.accessToken(true));
    EXPECT_EQ(outcome->errorOf<AuthError>(), u"Spotify ended the session. Connect your account again."_s);
    EXPECT_FALSE(auth.tokens());
    EXPECT_FALSE(store.data());
    EXPECT_EQ(changes.count(), 1);
    // Kept for the login card to say, until the user logs in or out.
    EXPECT_EQ(auth.signedOutBecause(), u"Spotify ended the session. Connect your account again."_s);
    // Logging out clears the kept reason, and asking for a token then needs a new login.
    auth.logOut();
    EXPECT_FALSE(auth.signedOutBecause());
    EXPECT_EQ(outcomeOf(auth.accessToken(false))->errorOf<AuthError>(), u"Log in to Spotify first."_s);
}

TEST_F(AuthTest, OtherRefusalsOfARefreshKeepTheTokensAndSayWhatTheServiceSays)
{
    const Tokens tokens = signIn();
    const QString longWords = QString(u"word "_s).repeated(100);
    // The description is preferred; a blank one falls back to the error code; tabs and newlines
    // become spaces; long text is cut to 299 characters, trimmed and given an ellipsis. Invalid
    // UTF-8, an error that is not a string, and HTML fall back to the status.
    const QList<std::pair<QByteArray, QString>> refusals{
        {R"({"error":"invalid_client"})", u"invalid_client"_s},
        {R"({"error":"invalid_client","error_description":"Invalid client id"})", u"Invalid client id"_s},
        {R"({"error":"invalid_request","error_description":"  "})", u"invalid_request"_s},
        {R"({"error":"server_error","error_description":"Try\nagain\tlater"})", u"Try again later"_s},
        {R"({"error":"x","error_description":")" + longWords.toUtf8() + R"("})",
         longWords.left(299).trimmed() + u"\u2026"_s},
        {"{\"error\":\"\xff\"}", u"the accounts service answered 400."_s},
        {R"({"error":{"status":400}})", u"the accounts service answered 400."_s},
        {"<html><body>Bad Request</body></html>", u"the accounts service answered 400."_s},
    };
    for (const auto &[body, reason] : refusals) {
        SCOPED_TRACE(body.left(60).toStdString());
        server.faults().add(u"/api/token"_s, {.status = 400, .body = body});
        const auto outcome = outcomeOf(auth.accessToken(true));
        EXPECT_EQ(outcome->errorOf<AuthError>(), u"Token request failed: "_s + reason);
        EXPECT_EQ(auth.tokens(), tokens);
    }
    // The faults are used up, so the forced refresh succeeds and there is no AuthError text.
    EXPECT_EQ(outcomeOf(auth.accessToken(true))->errorOf<AuthError>(), QString());
}

TEST_F(AuthTest, MalformedTokenAnswersFailWithoutChangingAnything)
{
    const Tokens tokens = signIn();
    // Answers of 200 that lack a field, have a field of the wrong type, are not JSON, or nest
    // brackets 100000 deep, each give a DecodeError and keep the tokens.
    for (const QByteArray &body : {"{}"_ba, R"({"access_token":"x"})"_ba, R"({"access_token":7,"expires_in":3600})"_ba,
                                  "<html>"_ba, QByteArray(100000, '[')}) {
        server.faults().add(u"/api/token"_s, {.status = 200, .body = body});
        const auto outcome = outcomeOf(auth.accessToken(true));
        EXPECT_FALSE(outcome->errorOf<DecodeError>().isEmpty()) << body.left(40).toStdString();
        EXPECT_EQ(auth.tokens(), tokens);
    }
}

TEST_F(AuthTest, LogOutDuringARefreshStaysLoggedOut)
{
    signIn();
    server.faults().add(u"/api/token"_s, {.delay = std::chrono::milliseconds(100)});
    const auto outcome = start(auth.accessToken(true));
    // The refresh is held for 100 ms, so logOut lands while it is in flight, and its answer must
    // not bring the session back.
    auth.logOut();
    ASSERT_TRUE(finish(outcome));
    EXPECT_EQ(outcome->errorOf<AuthError>(), u"Log in to Spotify first."_s);
    EXPECT_FALSE(auth.tokens());
    EXPECT_FALSE(store.data());
}

TEST_F(AuthTest, WithoutTokensThereIsNoAccessToken)
{
    EXPECT_EQ(outcomeOf(auth.accessToken(false))->errorOf<AuthError>(), u"Log in to Spotify first."_s);
    // A token that expires now and has no refresh token cannot be renewed, so asking for it needs
    // a new login and makes no request.
    store.setData(Tokens{u"a"_s, std::nullopt, clock.now()}.toJson());
    outcomeOf(auth.restoreTokens());
    ASSERT_TRUE(auth.tokens());
    EXPECT_EQ(outcomeOf(auth.accessToken(false))->errorOf<AuthError>(), u"Log in to Spotify first."_s);
    EXPECT_EQ(server.accounts().tokenRequests(), 0);
}

TEST_F(AuthTest, UnreadableStoredTokensStartLoggedOutAndStayStored)
{
    // Stored data that does not parse is left in the store, and the client starts logged out.
    store.setData("{\"access\":");
    outcomeOf(auth.restoreTokens());
    EXPECT_FALSE(auth.tokens());
    EXPECT_EQ(store.data(), "{\"access\":");
}

TEST_F(AuthTest, NetworkFailuresAreReported)
{
    signIn();
    auth.setLimits({.timeout = std::chrono::milliseconds(200)});
    // A 2000 ms delay against a 200 ms timeout.
    server.faults().add(u"/api/token"_s, {.delay = std::chrono::milliseconds(2000)});
    EXPECT_EQ(outcomeOf(auth.accessToken(true))->errorOf<NetworkError>(), u"Spotify didn't answer in time."_s);

    auth.setLimits({.maxResponseBytes = 1000});
    // A body of 5000 bytes against a limit of 1000 fails as too large before its error is read,
    // and the tokens stay.
    server.faults().add(u"/api/token"_s, {.status = 400, .body = QByteArray(5000, 'x')});
    EXPECT_EQ(outcomeOf(auth.accessToken(true))->errorOf<NetworkError>(), u"Spotify's answer was too large."_s);
    EXPECT_TRUE(auth.tokens());
}

} // namespace
