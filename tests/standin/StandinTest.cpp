// SPDX-License-Identifier: GPL-3.0-or-later
#include "Await.h"

#include "core/Json.h"
#include "core/ManualClock.h"
#include "spotify/HttpExchange.h"
#include "spotify/Pkce.h"
#include "spotify/SpotifyAuth.h"
#include "standin/StandinConnect.h"
#include "standin/StandinServer.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QUrlQuery>

using namespace Qt::StringLiterals;
using namespace velloran;
using namespace velloran::standin;
using namespace velloran::test;

namespace {

// Each test gets its own server over the sample catalogue, driven by a manual clock, plus a
// network manager to reach it. Members are built in declaration order, so the clock must stay
// declared above the server that is handed it.
class StandinTest : public ::testing::Test {
protected:
    // A fatal assertion here stops the test before any call builds a URL from a server that never
    // bound.
    void SetUp() override { ASSERT_TRUE(server.listenOnLoopback()); }

    // Sends one request to the server's base URL plus the path and returns its response. The
    // content type and bearer headers are set only when given, so an empty bearer tests the
    // unauthenticated case.
    HttpResponse call(QByteArray method, const QString &path, QByteArray body = {}, QByteArray contentType = {},
                      const QString &bearer = {})
    {
        QNetworkRequest request(QUrl(server.baseUrl().toString() + path));
        // The server answers /authorize with a 302 to a custom-scheme callback, which must come
        // back as is rather than be followed.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        if (!contentType.isEmpty())
            request.setRawHeader("Content-Type", contentType);
        if (!bearer.isEmpty())
            request.setRawHeader("Authorization", "Bearer " + bearer.toUtf8());
        // value_or turns a failed exchange into a default HttpResponse, so the test fails on its
        // status or body check rather than on an empty optional.
        const auto outcome = outcomeOf(exchange(&network, request, std::move(method), std::move(body), {}));
        return outcome->value.value_or(HttpResponse{});
    }

    // A body that is not a JSON object parses to an empty object, so lookups on it yield undefined
    // values and comparisons simply fail.
    QJsonObject json(const HttpResponse &response) { return QJsonDocument::fromJson(response.body).object(); }

    // The caller must supply a form that is already encoded; it is posted as is.
    HttpResponse token(const QString &form) { return call("POST", u"/api/token"_s, form.toUtf8(), "application/x-www-form-urlencoded"); }

    // Runs /authorize with a fresh verifier; the code it granted and the verifier.
    std::pair<QString, QString> authorize()
    {
        const Pkce pkce = Pkce::generate();
        // The query comes from the same URL builder the app uses, so the server is checked against
        // the parameters the real client sends, with state "s-1".
        const QUrl url = SpotifyAuth::authorizationUrl(SpotifyConfig::forServer(server.baseUrl()), pkce.challenge, u"s-1"_s);
        const HttpResponse response = call("GET", u"/authorize?"_s + url.query(QUrl::FullyEncoded));
        EXPECT_EQ(response.status, 302);
        // The redirect must return to the app's scheme and echo the state; the granted code is
        // read from the same query.
        const QUrl location = QUrl::fromEncoded(response.header("Location"));
        EXPECT_EQ(location.scheme(), u"cobbleden"_s);
        EXPECT_EQ(QUrlQuery(location).queryItemValue(u"state"_s), u"s-1"_s);
        return {QUrlQuery(location).queryItemValue(u"code"_s), pkce.verifier};
    }

    static QString codeForm(const QString &code, const QString &verifier)
    {
        // Only the redirect URI is percent-encoded here; the code and verifier are joined in raw.
        return u"grant_type=authorization_code&code="_s + code + u"&redirect_uri=cobbleden%3A%2F%2Fcallback&client_id="_s
               + SpotifyConfig::builtInClientId() + u"&code_verifier="_s + verifier;
    }
    static QString refreshForm(const QString &refresh)
    {
        return u"grant_type=refresh_token&refresh_token="_s + refresh + u"&client_id="_s + SpotifyConfig::builtInClientId();
    }

    ManualClock clock;
    StandinServer server{Catalogue::sample(), clock};
    QNetworkAccessManager network;
};

TEST_F(StandinTest, CodeIsExchangedOnceAndOnlyWithItsVerifier)
{
    auto [code, verifier] = authorize();
    // The first exchange uses the wrong verifier and is refused.
    EXPECT_EQ(json(token(codeForm(code, u"wrong"_s))).value("error"_L1), u"invalid_grant"_s);
    // The failed attempt used the code up.
    EXPECT_EQ(json(token(codeForm(code, verifier))).value("error"_L1), u"invalid_grant"_s);

    // A fresh authorization gives a new code, which succeeds once with its own verifier and is
    // refused on reuse.
    std::tie(code, verifier) = authorize();
    const HttpResponse granted = token(codeForm(code, verifier));
    ASSERT_EQ(granted.status, 200);
    EXPECT_EQ(json(granted).value("expires_in"_L1).toDouble(), 3600);
    EXPECT_EQ(json(token(codeForm(code, verifier))).value("error"_L1), u"invalid_grant"_s);
}

TEST_F(StandinTest, AuthorizeChecksItsParametersAndCanBeDenied)
{
    const QString challenge = Pkce::generate().challenge;
    const QString good = u"client_id="_s + SpotifyConfig::builtInClientId()
                         + u"&response_type=code&redirect_uri=cobbleden://callback&code_challenge_method=S256&code_challenge="_s + challenge
                         + u"&state=s-1"_s;
    EXPECT_EQ(call("GET", u"/authorize?"_s + good).status, 302);
    // Each pair swaps one part of the good query. replace changes nothing when its first string is
    // absent, so the client_id pair alters the query only if the built-in id contains
    // "client_id=5".
    for (const auto &[from, to] : {std::pair{u"client_id=5"_s, u"client_id=6"_s}, std::pair{u"=code&"_s, u"=token&"_s},
                                   std::pair{u"//callback"_s, u"//elsewhere"_s}, std::pair{u"S256"_s, u"plain"_s},
                                   std::pair{challenge, u"short"_s}}) {
        QString bad = good;
        // replace edits bad in place, so the failure message shows the altered query.
        EXPECT_EQ(call("GET", u"/authorize?"_s + bad.replace(from, to)).status, 400) << bad.toStdString();
    }
    // When authorization is denied, the callback still gets the state back, with
    // error=access_denied and no code.
    server.accounts().denyAuthorization = true;
    EXPECT_EQ(call("GET", u"/authorize?"_s + good).header("Location"), "cobbleden://callback?error=access_denied&state=s-1");
}

TEST_F(StandinTest, RefreshRotatesTheRefreshToken)
{
    // Tokens come straight from the account store, so this test does not depend on the /authorize
    // flow.
    const auto issued = server.accounts().issueTokens();
    const QJsonObject first = json(token(refreshForm(issued.refresh)));
    const QString rotated = first.value("refresh_token"_L1).toString();
    ASSERT_FALSE(rotated.isEmpty());
    EXPECT_NE(rotated, issued.refresh);
    // Once the refresh token has been used, it is refused; only the rotated one is accepted.
    EXPECT_EQ(json(token(refreshForm(issued.refresh))).value("error"_L1), u"invalid_grant"_s);
    EXPECT_EQ(token(refreshForm(rotated)).status, 200);
    // An unsupported grant type gets 400.
    EXPECT_EQ(token(u"grant_type=password&client_id="_s + SpotifyConfig::builtInClientId()).status, 400);
    // The form is sent with a JSON content type, which gets 400.
    EXPECT_EQ(call("POST", u"/api/token"_s, refreshForm(rotated).toUtf8(), "application/json").status, 400);
}

TEST_F(StandinTest, BearerTokensExpireAndAreChecked)
{
    // Tokens issued from here on live for 10 seconds of the manual clock.
    server.accounts().expiresIn = 10;
    const auto issued = server.accounts().issueTokens();
    EXPECT_EQ(call("GET", u"/v1/me"_s, {}, {}, issued.access).status, 200);
    EXPECT_EQ(call("GET", u"/v1/me"_s).status, 401);
    EXPECT_EQ(call("GET", u"/v1/me"_s, {}, {}, u"made-up"_s).status, 401);
    clock.advanceSeconds(10);
    // After exactly 10 seconds the token is refused: issued at t and living 10 s, it is valid only
    // before t+10.
    EXPECT_EQ(call("GET", u"/v1/me"_s, {}, {}, issued.access).status, 401);
    const auto fresh = server.accounts().issueTokens();
    // Expiring access tokens also kills ones that have not yet reached their lifetime.
    server.accounts().expireAccessTokens();
    EXPECT_EQ(call("GET", u"/v1/me"_s, {}, {}, fresh.access).status, 401);
}

TEST_F(StandinTest, PagesCarryAbsoluteNextLinksAndRespectTheLimit)
{
    // Seven albums with limit 5 give a full first page and a last page of 7 - 5 = 2.
    server.catalogue() = Catalogue::generate({.albums = 7, .playlists = 0});
    const QString access = server.accounts().issueTokens().access;
    const QJsonObject page = json(call("GET", u"/v1/me/albums?limit=5"_s, {}, {}, access));
    EXPECT_EQ(page.value("items"_L1).toArray().size(), 5);
    const QUrl next(page.value("next"_L1).toString());
    // next is a full URL built by the server, with the offset moved on by the limit and the limit
    // kept.
    EXPECT_EQ(next, server.urlFor(u"/v1/me/albums"_s, QUrlQuery(u"offset=5&limit=5"_s)));
    const QJsonObject last = json(call("GET", u"/v1/me/albums?offset=5&limit=5"_s, {}, {}, access));
    EXPECT_EQ(last.value("items"_L1).toArray().size(), 2);
    EXPECT_TRUE(last.value("next"_L1).isNull());
    // The limit must be a number from 1 to 50 and the offset must not be negative; anything else
    // gets 400.
    for (const char *query : {"limit=51", "limit=0", "limit=x", "offset=-1"})
        EXPECT_EQ(call("GET", u"/v1/me/albums?"_s + QString::fromLatin1(query), {}, {}, access).status, 400) << query;
    // A known path gets 405 for the wrong method, while an unknown path gets 404.
    EXPECT_EQ(call("POST", u"/v1/me/albums"_s, {}, {}, access).status, 405);
    EXPECT_EQ(call("GET", u"/v1/nothing"_s, {}, {}, access).status, 404);
}

TEST_F(StandinTest, FaultsApplyInOrderAndEveryRequestIsCounted)
{
    // Faults for one path are queued and used in the order added; times = 2 makes the first one
    // answer twice.
    server.faults().add(u"/v1/me"_s, {.status = 503, .times = 2});
    server.faults().add(u"/v1/me"_s, {.status = 429, .retryAfter = "2.5"});
    server.faults().add(u"/v1/me"_s, {.status = 200, .body = "not json"});
    const QString access = server.accounts().issueTokens().access;
    // These calls carry no bearer, yet they get the scripted answers, so faults are applied before
    // the token check.
    EXPECT_EQ(call("GET", u"/v1/me"_s).status, 503);
    EXPECT_EQ(call("GET", u"/v1/me"_s).status, 503);
    const HttpResponse limited = call("GET", u"/v1/me"_s);
    EXPECT_EQ(limited.status, 429);
    EXPECT_EQ(limited.header("Retry-After"), "2.5");
    EXPECT_EQ(call("GET", u"/v1/me"_s).body, "not json");
    // Once the three faults are spent, the real route answers again and needs a valid token.
    EXPECT_EQ(call("GET", u"/v1/me"_s, {}, {}, access).status, 200);
    // The count of five covers the four faulted requests as well as the real one.
    EXPECT_EQ(server.faults().count(u"/v1/me"_s), 5);
}

TEST_F(StandinTest, ControlRoutesScriptTheServerFromOutside)
{
    // Control routes take JSON and answer 204 on success.
    EXPECT_EQ(call("POST", u"/standin/faults"_s, R"({"path":"/v1/me","status":500,"times":1})", "application/json").status, 204);
    EXPECT_EQ(call("POST", u"/standin/account"_s, R"({"product":"free","expiresIn":5})", "application/json").status, 204);
    // A fault with no path is refused, as is a body that is not valid JSON.
    EXPECT_EQ(call("POST", u"/standin/faults"_s, R"({"status":500})", "application/json").status, 400);
    EXPECT_EQ(call("POST", u"/standin/faults"_s, "{", "application/json").status, 400);
    EXPECT_EQ(server.accounts().product, u"free"_s);
    EXPECT_EQ(server.accounts().expiresIn, 5);
    EXPECT_EQ(call("GET", u"/v1/me"_s).status, 500);
    // The counts come back as a JSON object keyed by path; the one /v1/me call above gives 1.
    const QJsonObject counts = json(call("GET", u"/standin/requests"_s)).value("counts"_L1).toObject();
    EXPECT_EQ(counts.value("/v1/me"_L1).toInt(), 1);
}

TEST_F(StandinTest, DelayedAnswerArrivesLater)
{
    // A fault with only a delay still gives the normal answer for the path, here 401 for a request
    // with no token.
    server.faults().add(u"/v1/me"_s, {.delay = std::chrono::milliseconds(150)});
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(call("GET", u"/v1/me"_s).status, 401);
    // The test checks that the answer took at least 140 ms of the 150 ms delay.
    EXPECT_GE(timer.elapsed(), 140);
}

TEST(StandinCatalogueTest, GeneratorIsDeterministicAndHasEveryAwkwardEntry)
{
    // The large catalogue makes sure the rare awkward entries turn up somewhere.
    const Catalogue a = Catalogue::generate({.albums = 5000, .playlists = 1000, .seed = 7});
    EXPECT_EQ(a.albums.size(), 5000);
    EXPECT_EQ(a.playlists.size(), 1000);
    // The same seed and sizes give the same JSON, while a different seed gives different JSON even
    // for three albums.
    EXPECT_EQ(Catalogue::generate({.albums = 200, .playlists = 50, .seed = 7}).toJson(),
              Catalogue::generate({.albums = 200, .playlists = 50, .seed = 7}).toJson());
    EXPECT_NE(Catalogue::generate({.albums = 3, .playlists = 0, .seed = 8}).toJson(),
              Catalogue::generate({.albums = 3, .playlists = 0, .seed = 7}).toJson());

    // Tallies each kind of awkward playlist entry: a null item, an item whose track is null, an
    // episode, a local file and a track marked not playable.
    int episodes = 0, local = 0, unplayable = 0, nulls = 0, emptyTracks = 0;
    for (const auto &playlist : a.playlists) {
        for (const QJsonValue &item : playlist.items) {
            if (item.isNull()) {
                ++nulls;
                continue;
            }
            const QJsonValue track = item.toObject().value("track"_L1);
            // A null item has already been skipped above; here the item exists but its track is
            // null.
            emptyTracks += track.isNull() ? 1 : 0;
            episodes += track.toObject().value("type"_L1) == "episode"_L1 ? 1 : 0;
            local += track.toObject().value("is_local"_L1).toBool() ? 1 : 0;
            // Only an explicit false counts; a missing is_playable is not a false value.
            unplayable += track.toObject().value("is_playable"_L1) == QJsonValue(false) ? 1 : 0;
        }
    }
    EXPECT_GT(episodes, 0);
    EXPECT_GT(local, 0);
    EXPECT_GT(unplayable, 0);
    EXPECT_GT(nulls, 0);
    EXPECT_GT(emptyTracks, 0);
    const Catalogue sample = Catalogue::sample();
    // The sample catalogue must hold at least one unreadable playlist and one with no items
    // resource.
    EXPECT_TRUE(std::any_of(sample.playlists.cbegin(), sample.playlists.cend(), [](const auto &p) { return !p.readable; }));
    EXPECT_TRUE(std::any_of(sample.playlists.cbegin(), sample.playlists.cend(), [](const auto &p) { return !p.itemsResource; }));
}

TEST(StandinCatalogueTest, FixtureRoundTripsAndBadOnesAreRefused)
{
    QTemporaryDir dir;
    const Catalogue catalogue = Catalogue::generate({.albums = 4, .playlists = 3});
    QFile file(dir.filePath(u"catalogue.json"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(catalogue.toJson()).toJson());
    file.close();
    // Loading the written file must give back the same JSON and find an album by id.
    const Catalogue loaded = Catalogue::load(file.fileName());
    EXPECT_EQ(loaded.toJson(), catalogue.toJson());
    EXPECT_TRUE(loaded.album(catalogue.albums[2].value("id"_L1).toString()));

    // A missing file is reported as a DecodeError, the same as bad content.
    EXPECT_THROW(Catalogue::load(dir.filePath(u"missing.json"_s)), DecodeError);
    // Each of these is refused: an album without an id, an album without tracks, a playlist with
    // only an id, and albums given as an object instead of an array.
    for (const char *bad : {R"({"albums":[{"tracks":[]}]})", R"({"albums":[{"id":"a"}]})", R"({"playlists":[{"id":"p"}]})",
                            R"({"albums":{}})"})
        EXPECT_THROW(Catalogue::fromJson(QJsonDocument::fromJson(bad).object()), DecodeError) << bad;
}

} // namespace

// The simulated speaker keeps time on the server's clock: it plays its list and stops on the
// last track paused at 0; the control route turns on autoplay, takes it offline or has the
// phone take the playback.
TEST_F(StandinTest, TheSimulatedSpeakerPlaysItsListOnTheServersClock)
{
    const QString bearer = server.accounts().issueTokens().access;
    StandinConnect &connect = *StandinConnect::of(server);
    const QJsonObject album = server.catalogue().albums.first();
    const QJsonArray tracks = album.value("tracks"_L1).toArray();
    // The list holds the first two tracks of the first album.
    const QJsonArray uris{tracks[0][u"uri"_s], tracks[1][u"uri"_s]};
    const qint64 first = tracks[0][u"duration_ms"_s].toInteger();
    const qint64 second = tracks[1][u"duration_ms"_s].toInteger();
    // Playback starts on the first track, 1000 ms before its end.
    const QByteArray body = QJsonDocument(QJsonObject{{u"uris"_s, uris},
                                                      {u"offset"_s, QJsonObject{{u"position"_s, 0}}},
                                                      {u"position_ms"_s, first - 1000}})
                                .toJson();
    const QString kitchen = u"/v1/me/player/play?device_id="_s + StandinConnect::kitchenID;
    ASSERT_EQ(call("PUT", kitchen, body, "application/json", bearer).status, 204);

    const auto state = [&] { return json(call("GET", u"/v1/me/player"_s, {}, {}, bearer)); };
    EXPECT_EQ(state()[u"device"_s][u"name"_s].toString(), u"Kitchen"_s);
    // After 3 s, the first 1000 ms finish the first track and the remaining 2000 ms fall inside
    // the second.
    clock.advanceSeconds(3);
    EXPECT_EQ(state()[u"item"_s][u"uri"_s], uris[1]);
    EXPECT_EQ(state()[u"progress_ms"_s].toInteger(), 2000);
    // Moving on by the second track's full length passes its end, so the speaker stops on that
    // track, paused at 0.
    clock.advanceSeconds(double(second) / 1000.0);
    EXPECT_FALSE(state()[u"is_playing"_s].toBool());
    EXPECT_EQ(state()[u"progress_ms"_s].toInteger(), 0);
    EXPECT_EQ(state()[u"item"_s][u"uri"_s], uris[1]);

    EXPECT_EQ(call("POST", u"/standin/connect"_s, R"({"autoplay":true})").status, 204);
    // With autoplay on, the same list is played again from the same start.
    ASSERT_EQ(call("PUT", kitchen, body, "application/json", bearer).status, 204);
    // This moves past both listed tracks: 1000 ms ends the first, then the whole second track,
    // then 1000 ms more, so a track outside the list is now playing.
    clock.advanceSeconds(double(1000 + second + 1000) / 1000.0);
    EXPECT_TRUE(state()[u"is_playing"_s].toBool());
    EXPECT_FALSE(uris.contains(state()[u"item"_s][u"uri"_s]));

    // Taking the playback to the phone makes it the active device, and the kitchen speaker stops
    // playing on the server's clock.
    EXPECT_EQ(call("POST", u"/standin/connect"_s, R"({"takeTo":"Phone"})").status, 204);
    EXPECT_EQ(state()[u"device"_s][u"name"_s].toString(), u"Phone"_s);
    EXPECT_FALSE(connect.kitchen().isPlaying(clock.now()));
    // Taking playback to an unknown device name is refused.
    EXPECT_EQ(call("POST", u"/standin/connect"_s, R"({"takeTo":"TV"})").status, 400);
    // Another app sending playback here needs something of the catalogue and a page's device.
    EXPECT_EQ(call("POST", u"/standin/connect"_s, R"({"sendHere":{"context":"spotify:album:none"}})").status, 400);
    EXPECT_EQ(call("POST", u"/standin/connect"_s, R"({"sendHere":{"track":"spotify:track:none"}})").status, 400);
    EXPECT_EQ(call("POST", u"/standin/connect"_s, R"({"sendHere":{"track":")" + uris[0].toString().toUtf8() + R"("}})").status,
              404);

    // With the kitchen offline, only the phone is listed, and playing to the kitchen gets 404.
    EXPECT_EQ(call("POST", u"/standin/connect"_s, R"({"kitchenOnline":false})").status, 204);
    const QJsonArray devices = json(call("GET", u"/v1/me/player/devices"_s, {}, {}, bearer))[u"devices"_s].toArray();
    ASSERT_EQ(devices.size(), 1);
    EXPECT_EQ(devices[0][u"name"_s].toString(), u"Phone"_s);
    EXPECT_EQ(call("PUT", kitchen, body, "application/json", bearer).status, 404);
}
