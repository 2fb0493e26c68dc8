// SPDX-License-Identifier: GPL-3.0-or-later
#include "Loopback.h"

#include "core/Latch.h"
#include "spotify/SpotifyAPI.h"

#include <QDateTime>
#include <QLocale>
#include <QTest>
#include <QUrlQuery>

using namespace Qt::StringLiterals;
using namespace velloran;
using namespace velloran::test;

namespace {

// Exercises SpotifyAPI against the local test server of the Loopback fixture: retrying after a
// refused token, rate limits waited out on the fixture's clock, error wording and logging, query
// and body encoding, paging, playlist item fallbacks, response limits and the lifetime of
// operations. outcomeIsRateLimited rethrows an outcome's stored exception to see whether it is a
// rate-limited APIError with the waiting message. APITest gives each test a client whose token
// function records the force flag of every call, so the tests can count refreshes. A test arms
// faults on the server for a path, starts a call with start or outcomeOf, then moves the clock and
// counts requests per path.
template<typename Outcome>
bool outcomeIsRateLimited(const Outcome &outcome)
{
    // A stored exception_ptr can only be inspected by rethrowing it; any other exception type
    // lands in catch (...) and counts as not rate-limited.
    try {
        if (outcome.error)
            std::rethrow_exception(outcome.error);
    } catch (const APIError &error) {
        return error.kind() == APIError::Kind::rateLimited && error.message().startsWith("Spotify asks Velloran to wait until "_L1);
    } catch (...) {
    }
    return false;
}

// token and forced are declared before api, so both exist before the client that holds the token
// function is built from them.
class APITest : public Loopback {
protected:
    // A token function that hands out the stand-in's token and records every call.
    SpotifyAPI::TokenFunction tokenFunction()
    {
        return [this](bool force) -> QCoro::Task<QString> {
            // Appending each flag lets a test compare the whole sequence; for example, {false,
            // true} is a plain ask followed by one forced refresh.
            forced.append(force);
            // The current token is copied at each call, so a later livingToken changes what every
            // following ask returns.
            co_return QString(token);
        };
    }

    // A token that outlives the hours a test lets pass on the clock.
    void livingToken()
    {
        // 30 × 24 × 3600 = 2,592,000 seconds, which is thirty days and far beyond the hour-long
        // clock jumps the rate-limit tests make.
        server.accounts().expiresIn = 30 * 24 * 3600;
        token = server.accounts().issueTokens().access;
    }

    // Issued with the server's default lifetime when the fixture is built.
    QString token = server.accounts().issueTokens().access;
    QList<bool> forced;
    SpotifyAPI api{tokenFunction(), config.apiBase, &network, clock};

    // Returns a pointer into the server's playlist list, or nullptr when none matches. The pointer
    // is valid only while that list is left unchanged.
    standin::Catalogue::Playlist *playlistWhere(const std::function<bool(const standin::Catalogue::Playlist &)> &test)
    {
        for (auto &playlist : server.catalogue().playlists) {
            if (test(playlist))
                return &playlist;
        }
        return nullptr;
    }
};

TEST_F(APITest, RefusedTokenIsRefreshedOnce)
{
    // A single 401: the client asks for a token unforced, is refused, asks again with force set,
    // and the retry succeeds.
    server.faults().add(u"/v1/me"_s, {.status = 401});
    const auto once = outcomeOf(api.send({"GET", api.base().resolved(QUrl(u"me"_s)), {}, {}}));
    ASSERT_TRUE(once->value) << once->errorOf<UserFacingError>().toStdString();
    EXPECT_TRUE(once->value->contains("premium"));
    EXPECT_EQ(forced, (QList<bool>{false, true}));

    forced.clear();
    // Two refusals in a row: the forced refresh happens once only, so the second 401 becomes the
    // error.
    server.faults().add(u"/v1/me"_s, {.status = 401, .times = 2, .body = "expired"});
    const auto twice = outcomeOf(api.send({"GET", api.base().resolved(QUrl(u"me"_s)), {}, {}}));
    EXPECT_EQ(twice->errorOf<APIError>(), u"Spotify didn't accept Velloran's login (401)."_s);
    EXPECT_EQ(forced, (QList<bool>{false, true}));
    // Four = two requests from the first call plus two from the second.
    EXPECT_EQ(requests(u"/v1/me"_s), 4);
}

TEST_F(APITest, TokenFunctionFailureIsPassedOn)
{
    SpotifyAPI failing([](bool) -> QCoro::Task<QString> {
        throw UserFacingError(u"no token"_s);
        // The unreachable co_return is what makes the lambda a coroutine returning a QCoro::Task.
        co_return QString();
    }, config.apiBase, &network, clock);
    EXPECT_EQ(outcomeOf(failing.album(u"x"_s))->errorOf<UserFacingError>(), u"no token"_s);
    EXPECT_EQ(requests(u"/v1/albums/x"_s), 0);
}

TEST_F(APITest, RateLimitedRequestWaitsTheWholeRetryAfterOnTheClock)
{
    livingToken();
    // An HTTP date an hour from the clock's now, as the service may write it.
    const QDateTime inAnHour = QDateTime::fromMSecsSinceEpoch(
        std::chrono::duration_cast<std::chrono::milliseconds>(clock.now().time_since_epoch()).count() + 3'600'000,
        Qt::UTC);
    // One Retry-After header value, or none, paired with the hold in seconds the client must keep.
    // Missing, unreadable, negative and NaN values give 1 second; "0" and a date already past give
    // no wait.
    struct Case {
        std::optional<QByteArray> retryAfter;
        double wait;
    };
    // The date first, while the clock still reads the time it was written for.
    for (const Case &c : {Case{QLocale::c().toString(inAnHour, u"ddd, dd MMM yyyy HH:mm:ss 'GMT'"_s).toLatin1(), 3600},
                          Case{"3600", 3600}, Case{"120", 120}, Case{"2.5", 2.5}, Case{std::nullopt, 1}, Case{"soon", 1},
                          Case{"-4", 1}, Case{"nan", 1}, Case{"0", 0}, Case{"Sun, 06 Nov 1994 08:49:37 GMT", 0}}) {
        SCOPED_TRACE(c.retryAfter.value_or("(none)").toStdString());
        // Counts are reset for each case so that requests() sees this case alone.
        server.faults().resetCounts();
        // Taken before the request, so the expected end of the hold is asked + wait; for example,
        // "2.5" gives asked + 2.5 s.
        const Instant asked = clock.now();
        server.faults().add(u"/v1/me"_s, {.status = 429, .retryAfter = c.retryAfter});
        const auto outcome = start(api.request("GET", u"me"_s));
        // A published hold marks the waiting cases; a finished outcome marks the zero-wait cases,
        // which publish nothing.
        ASSERT_TRUE(waitUntil([&] { return api.rateLimit().waitUntil() || outcome->finished; }));
        if (c.wait > 0) {
            EXPECT_EQ(api.rateLimit().waitUntil(), addSeconds(asked, c.wait));
            // Moves to 10 ms short of the end, for example 2.49 s for "2.5". Only the first,
            // refused request may have been seen, and the call must still be pending.
            clock.advanceSeconds(c.wait - 0.01);
            // Spins the event loop so that a retry sent too early would show in the count.
            QTest::qWait(20);
            EXPECT_EQ(requests(u"/v1/me"_s), 1);
            EXPECT_FALSE(outcome->finished);
        }
        // The last 10 ms reaches the end of the hold exactly, and the single retry then succeeds.
        clock.advanceSeconds(0.01);
        ASSERT_TRUE(finish(outcome));
        EXPECT_FALSE(outcome->error) << outcome->errorOf<UserFacingError>().toStdString();
        EXPECT_EQ(requests(u"/v1/me"_s), 2);
        EXPECT_FALSE(api.rateLimit().waitUntil());
        clock.advanceSeconds(3600); // the next case starts at another time
    }
}

// A read keeps retrying through five refusals of 20 s each. A command survives three refusals, and
// the fourth makes it fail without a fifth request.
TEST_F(APITest, ReadsWaitOutEveryRateLimitAndCommandsAFewThenFail)
{
    livingToken();
    struct Case {
        const char *name;
        QByteArray method;
        QString path;
        int refusals;
        bool fails;
    };
    const Case cases[] = {
        {"a read refused five times", "GET", u"me"_s, 5, false},
        {"a command refused three times", "PUT", u"me/player/repeat"_s, 3, false},
        {"a command refused four times", "PUT", u"me/player/repeat"_s, 4, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = u"/v1/"_s + c.path;
        server.faults().resetCounts();
        // Faults on a path are used in the order they were added: c.refusals answers of 429 first,
        // then the 204 that ends the call.
        server.faults().add(path, {.status = 429, .times = c.refusals, .retryAfter = "20", .body = "slow down"});
        server.faults().add(path, {.status = 204, .body = ""});
        const Instant asked = clock.now();
        const auto outcome = start(api.request(c.method, c.path));
        // Each round waits for the next published hold and then moves the clock past its 20 s. The
        // loop stops early once the call is over.
        for (int wait = 0; wait < c.refusals && !outcome->finished; ++wait) {
            ASSERT_TRUE(waitUntil([&] { return api.rateLimit().waitUntil() || outcome->finished; }));
            // Only a wait still to come is ever published.
            EXPECT_TRUE(!api.rateLimit().waitUntil() || *api.rateLimit().waitUntil() > clock.now());
            clock.advanceSeconds(20);
        }
        ASSERT_TRUE(finish(outcome));
        if (!c.fails) {
            EXPECT_FALSE(outcome->error) << outcome->errorOf<UserFacingError>().toStdString();
            EXPECT_EQ(requests(path), c.refusals + 1);
        } else {
            // The fourth refusal would hold until asked + 4 × 20 = 80 s, and the message names
            // that moment as local HH:mm.
            const QString until = QDateTime::fromMSecsSinceEpoch(
                std::chrono::duration_cast<std::chrono::milliseconds>((asked + std::chrono::seconds(80)).time_since_epoch())
                    .count()).toString(u"HH:mm"_s);
            EXPECT_EQ(outcome->errorOf<APIError>(), u"Spotify asks Velloran to wait until "_s + until + u"."_s);
            // No retry follows the fourth refusal, so the count equals the refusals.
            EXPECT_EQ(requests(path), c.refusals);
        }
        server.faults().clear();
        // Moves the clock on so that the next case starts well past this case's last hold.
        clock.advanceSeconds(60);
    }
}

// A request that is still waiting for its token when another request causes a hold must wait out
// that hold too, and must not be sent on the moment its token arrives.
TEST_F(APITest, ARequestWaitingForItsTokenIsNotSentInsideAHoldThatBeganMeanwhile)
{
    livingToken();
    // The token of the first request comes only when the test lets it (a refresh under way).
    Latch tokenReady;
    bool firstAsk = true;
    SpotifyAPI slowToken([&](bool) -> QCoro::Task<QString> {
        // std::exchange turns the flag off and returns its old value, so only the very first token
        // ask waits on the latch.
        if (std::exchange(firstAsk, false))
            co_await tokenReady.wait();
        co_return QString(token);
    }, config.apiBase, &network, clock);

    const auto waiting = start(slowToken.album(server.catalogue().albums.front().value("id"_L1).toString()));
    server.faults().add(u"/v1/me"_s, {.status = 429, .retryAfter = "60"});
    const auto refused = start(slowToken.request("GET", u"me"_s));
    ASSERT_TRUE(waitUntil([&] { return slowToken.rateLimit().waitUntil().has_value(); }));

    // The token arrives while the 60 s hold is running; after 59 of those seconds the album must
    // still be unrequested.
    tokenReady.open();
    clock.advanceSeconds(59);
    QTest::qWait(50);
    EXPECT_EQ(requests(u"/v1/albums/"_s + server.catalogue().albums.front().value("id"_L1).toString()), 0);
    EXPECT_FALSE(waiting->finished);

    // The final second ends the hold, and both the refused request and the waiting album go out.
    clock.advanceSeconds(1);
    ASSERT_TRUE(finish(waiting) && finish(refused));
    EXPECT_FALSE(waiting->error) << waiting->errorOf<UserFacingError>().toStdString();
    EXPECT_EQ(requests(u"/v1/albums/"_s + server.catalogue().albums.front().value("id"_L1).toString()), 1);
}

TEST_F(APITest, ARateLimitHoldsEveryRequestOfTheClientAndTurnsCommandsAway)
{
    livingToken();
    server.faults().add(u"/v1/me"_s, {.status = 429, .retryAfter = "3600"});
    const auto first = start(api.request("GET", u"me"_s));
    ASSERT_TRUE(waitUntil([&] { return api.rateLimit().waitUntil().has_value(); }));

    // A read of another resource, through a copy of the client, waits for the same hour
    // without asking; a command is not kept that long and fails at once, unsent.
    const SpotifyAPI copy = api;
    // The copy shares the hold, because its album read waits without sending anything.
    const auto second = start(copy.album(server.catalogue().albums.front().value("id"_L1).toString()));
    // An hour is longer than a command will wait, so this fails at once as rate-limited and never
    // reaches the server.
    const auto command = start(api.setRepeat(u"off"_s, u"device"_s));
    ASSERT_TRUE(finish(command));
    EXPECT_TRUE(outcomeIsRateLimited(*command));
    EXPECT_EQ(requests(u"/v1/me/player/repeat"_s), 0);

    clock.advanceSeconds(3599);
    QTest::qWait(50);
    EXPECT_FALSE(first->finished);
    EXPECT_FALSE(second->finished);
    EXPECT_EQ(requests(u"/v1/me"_s), 1);
    // The server has counted requests on one path only, so the album read has not been sent.
    EXPECT_EQ(server.faults().counts().size(), 1);

    clock.advanceSeconds(1);
    ASSERT_TRUE(finish(first) && finish(second));
    EXPECT_FALSE(first->error);
    EXPECT_FALSE(second->error) << second->errorOf<UserFacingError>().toStdString();
    EXPECT_FALSE(api.rateLimit().waitUntil());

    // A short wait is one a command can bear.
    server.faults().add(u"/v1/me/player/repeat"_s, {.status = 429, .retryAfter = "5"});
    server.faults().add(u"/v1/me/player/repeat"_s, {.status = 204, .body = ""});
    // The 5 s hold is waited out: one refused request and one retry that succeeds.
    const auto patient = start(api.setRepeat(u"off"_s, u"device"_s));
    ASSERT_TRUE(waitUntil([&] { return api.rateLimit().waitUntil().has_value(); }));
    clock.advanceSeconds(5);
    ASSERT_TRUE(finish(patient));
    EXPECT_FALSE(patient->error) << patient->errorOf<UserFacingError>().toStdString();
    EXPECT_EQ(requests(u"/v1/me/player/repeat"_s), 2);
}

// The 401 makes the client refresh the token, and the retry meets a 1 s hold. The request after
// the hold asks for its token with force still set, giving three token asks and three requests.
TEST_F(APITest, RefusalThenRateLimitMakesThreeRequests)
{
    server.faults().add(u"/v1/me"_s, {.status = 401});
    server.faults().add(u"/v1/me"_s, {.status = 429, .retryAfter = "1"});
    const auto outcome = start(api.request("GET", u"me"_s));
    ASSERT_TRUE(waitUntil([&] { return api.rateLimit().waitUntil().has_value(); }));
    clock.advanceSeconds(1);
    ASSERT_TRUE(finish(outcome));
    EXPECT_FALSE(outcome->error);
    EXPECT_EQ(requests(u"/v1/me"_s), 3);
    EXPECT_EQ(forced, (QList<bool>{false, true, true}));
}

TEST_F(APITest, EveryNonSuccessStatusIsAnErrorInWordsWithTheBodyOnlyInTheLogBounded)
{
    // Both 204 and 202 with an empty body count as success for a command.
    for (const int status : {204, 202}) {
        server.faults().add(u"/v1/me/player/repeat"_s, {.status = status, .body = ""});
        EXPECT_FALSE(outcomeOf(api.setRepeat(u"off"_s, u"device"_s))->error) << status;
    }
    struct Case {
        int status;
        QByteArray body;
        QString words;
        bool passing;
    };
    // An HTML error page of more than 2000 bytes, used to check that the logged body is bounded.
    const QByteArray html = "<html><body><h1>503 Service Temporarily Unavailable</h1>" + QByteArray(2000, 'x') + "</body></html>";
    // 5xx answers are passing failures and the others are not. A 302 is reported as a refusal, and
    // a body that is invalid UTF-8 or a JSON error object changes nothing in the words the user
    // sees.
    const Case cases[] = {
        {404, "{\"error\":{}}", u"Spotify no longer has what Velloran asked for (404)."_s, false},
        {500, "\xff\xfe", u"Spotify isn't answering right now (500)."_s, true},
        {503, R"({"error": {"status": 503, "message": "Service unavailable"}})", u"Spotify isn't answering right now (503)."_s, true},
        {503, html, u"Spotify isn't answering right now (503)."_s, true},
        {302, "", u"Spotify refused what Velloran asked (302)."_s, false},
    };
    // Static, because a lambda that captures nothing converts to the plain function pointer
    // qInstallMessageHandler takes, and such a lambda can still reach a static.
    static QStringList logged;
    logged.clear();
    // Only messages in the velloran.spotify category are kept, so logging from other parts does
    // not change the count.
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &context, const QString &text) {
        if (QLatin1StringView(context.category) == "velloran.spotify"_L1)
            logged.append(text);
    });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status);
        logged.clear();
        server.faults().add(u"/v1/me/player/repeat"_s, {.status = c.status, .body = c.body});
        const auto outcome = outcomeOf(api.setRepeat(u"off"_s, u"device"_s));
        EXPECT_EQ(outcome->errorOf<APIError>(), c.words);
        EXPECT_EQ(isPassingFailure(outcome->error), c.passing);
        // Each failure is logged exactly once, with the status and the start of the body.
        ASSERT_EQ(logged.size(), 1);
        EXPECT_TRUE(logged[0].contains(QString::number(c.status)));
        EXPECT_TRUE(logged[0].contains(QString::fromUtf8(c.body.left(40))));
        // Even the HTML body of more than 2000 bytes leaves a log line under 600 characters.
        EXPECT_LT(logged[0].size(), 600);
    }
    qInstallMessageHandler(previous);
}

// Query items and JSON keys both come out in sorted order: device_id before state, and position_ms
// before uris.
TEST_F(APITest, CommandsSendASortedQueryAndAJsonBody)
{
    server.faults().add(u"/v1/me/player/repeat"_s, {.status = 204, .body = ""});
    ASSERT_FALSE(outcomeOf(api.setRepeat(u"off"_s, u"a b&c=d/é"_s))->error);
    const standin::Request *repeat = server.lastRequest(u"/v1/me/player/repeat"_s);
    ASSERT_TRUE(repeat);
    EXPECT_EQ(repeat->method, "PUT");
    // Space, &, = and é in the device id are percent-encoded so they cannot split the query, while
    // / stays as it is; decoding gives the original text back.
    EXPECT_EQ(repeat->query.toString(QUrl::FullyEncoded), u"device_id=a%20b%26c%3Dd/%C3%A9&state=off"_s);
    EXPECT_EQ(repeat->query.queryItemValue(u"device_id"_s, QUrl::FullyDecoded), u"a b&c=d/é"_s);
    EXPECT_EQ(repeat->header("Authorization"), "Bearer " + token.toUtf8());

    server.faults().add(u"/v1/me/player/play"_s, {.status = 204, .body = ""});
    const QJsonObject body{{u"uris"_s, QJsonArray{u"spotify:track:1"_s}}, {u"position_ms"_s, 0}};
    ASSERT_FALSE(outcomeOf(api.request("PUT", u"me/player/play"_s, {{u"device_id"_s, u"d"_s}}, body))->error);
    const standin::Request *play = server.lastRequest(u"/v1/me/player/play"_s);
    ASSERT_TRUE(play);
    EXPECT_EQ(play->header("Content-Type"), "application/json");
    EXPECT_EQ(play->body, R"({"position_ms":0,"uris":["spotify:track:1"]})");
}

TEST_F(APITest, AllPagesCollectsEveryPageInOrder)
{
    // 120 saved albums must come back in the server's order over three page requests, for example
    // 50 + 50 + 20.
    server.catalogue() = standin::Catalogue::generate({.albums = 120, .playlists = 0});
    const auto outcome = outcomeOf(api.savedAlbums());
    ASSERT_TRUE(outcome->value) << outcome->errorOf<UserFacingError>().toStdString();
    ASSERT_EQ(outcome->value->size(), 120);
    for (qsizetype i = 0; i < 120; ++i)
        EXPECT_EQ(outcome->value->at(i).album.id, server.catalogue().albums[i].value("id"_L1).toString());
    EXPECT_EQ(requests(u"/v1/me/albums"_s), 3);
    // Each saved album arrives with its first page of tracks already filled in.
    EXPECT_FALSE(outcome->value->first().album.tracks->items().isEmpty());
}

// Each of these next values is one that paging must not follow: null, text that is not a URL, a
// relative path, another host, or the very URL of the first page, which would loop. In every case
// the single item is kept and only one request is made.
TEST_F(APITest, PagingStopsAtAnUnusableNext)
{
    const QString item = u"{\"uri\":\"spotify:track:1\"}"_s;
    const auto pageWith = [&](const QString &next) {
        return (u"{\"items\":[{\"track\":"_s + item + u"}],\"next\":"_s + next + u'}').toUtf8();
    };
    const QString elsewhere = u"\"http://203.0.113.9/v1/playlists/p/items?offset=1\""_s;
    const QString self = u'"' + server.urlFor(u"/v1/playlists/p/items"_s, QUrlQuery(u"limit=50"_s)).toString() + u'"';
    for (const QString &next : {u"null"_s, u"\"::not a url\""_s, u"\"/v1/relative\""_s, elsewhere, self}) {
        SCOPED_TRACE(next.toStdString());
        server.faults().resetCounts();
        server.faults().add(u"/v1/playlists/p/items"_s, {.status = 200, .body = pageWith(next)});
        const auto outcome = outcomeOf(api.playlistTracks(u"p"_s));
        ASSERT_TRUE(outcome->value) << outcome->errorOf<UserFacingError>().toStdString();
        EXPECT_EQ(outcome->value->size(), 1);
        EXPECT_EQ(requests(u"/v1/playlists/p/items"_s), 1);
    }
}

// The second answer on the path carries items as an object instead of an array. That decode
// failure fails the whole call, and the albums already read are not returned.
TEST_F(APITest, FailedPageFailsTheWholeCall)
{
    server.catalogue() = standin::Catalogue::generate({.albums = 60, .playlists = 0});
    server.faults().add(u"/v1/me/albums"_s, {.delay = std::chrono::milliseconds(0)});
    server.faults().add(u"/v1/me/albums"_s, {.status = 200, .body = R"({"items":{"album":{"id":"a"}}})"});
    const auto outcome = outcomeOf(api.savedAlbums());
    EXPECT_FALSE(outcome->errorOf<DecodeError>().isEmpty());
    EXPECT_FALSE(outcome->value);
}

TEST_F(APITest, PlaylistTracksUseTheOlderResourceWhereTheNewOneIsMissing)
{
    // Playlists without the items resource must be read through /tracks; playlists with it must
    // never touch /tracks.
    const auto *legacy = playlistWhere([](const auto &p) { return !p.itemsResource && p.readable; });
    const auto *modern = playlistWhere([](const auto &p) { return p.itemsResource && p.readable; });
    ASSERT_TRUE(legacy && modern);
    for (const auto *playlist : {legacy, modern}) {
        const QString id = playlist->playlist.value("id"_L1).toString();
        const auto outcome = outcomeOf(api.playlistTracks(id));
        ASSERT_TRUE(outcome->value) << outcome->errorOf<UserFacingError>().toStdString();
        qsizetype withTrack = 0;
        // Only entries that hold an object under "track" become tracks, so entries without one are
        // skipped.
        for (const QJsonValue &entry : playlist->items)
            withTrack += entry.toObject().value("track"_L1).isObject() ? 1 : 0;
        EXPECT_EQ(outcome->value->size(), withTrack);
        // Pages of 50 rounded up, with at least one page even for an empty list; for example, 0
        // items gives 1 page and 51 items gives 2.
        const qsizetype pages = std::max<qsizetype>(1, (playlist->items.size() + 49) / 50);
        EXPECT_EQ(requests(u"/v1/playlists/"_s + id + u"/tracks"_s), playlist == legacy ? pages : 0);
    }
}

TEST_F(APITest, PlaylistItemsMayHoldTheTrackUnderEitherKey)
{
    // When both keys are present, "item" wins ("c", not "x"). Entries with neither key, or with a
    // null value, are dropped.
    server.faults().add(u"/v1/playlists/p/items"_s,
                        {.status = 200,
                         .body = R"({"items":[{"item":{"uri":"a"}},{"track":{"uri":"b"}},{"item":{"uri":"c"},"track":{"uri":"x"}},{},{"item":null},{"track":null}],"next":null})"});
    const auto outcome = outcomeOf(api.playlistTracks(u"p"_s));
    ASSERT_TRUE(outcome->value) << outcome->errorOf<UserFacingError>().toStdString();
    QStringList uris;
    for (const SpotifyTrack &track : *outcome->value)
        uris.append(track.uri.value_or(QString()));
    EXPECT_EQ(uris, (QStringList{u"a"_s, u"b"_s, u"c"_s}));
}

TEST_F(APITest, PlaylistThatMayNotBeReadFailsWithItsMessage)
{
    // A playlist the account may not read fails with its own wording instead of the generic 403
    // text.
    const auto *locked = playlistWhere([](const auto &p) { return !p.readable && p.itemsResource; });
    ASSERT_TRUE(locked);
    const auto outcome = outcomeOf(api.playlistTracks(locked->playlist.value("id"_L1).toString()));
    EXPECT_EQ(outcome->errorOf<APIError>(), u"Spotify only lets this app read playlists you own or collaborate on."_s);

    // A failure of the older resource is passed on as it is.
    server.faults().add(u"/v1/playlists/q/items"_s, {.status = 404});
    server.faults().add(u"/v1/playlists/q/tracks"_s, {.status = 403, .body = "no"});
    EXPECT_EQ(outcomeOf(api.playlistTracks(u"q"_s))->errorOf<APIError>(), u"Spotify doesn't let Velloran do that (403)."_s);
}

TEST_F(APITest, AlbumTracksFollowTheAlbumsOwnPages)
{
    server.catalogue() = standin::Catalogue::generate({.albums = 1, .playlists = 0});
    QJsonObject &stored = server.catalogue().albums.first();
    QJsonArray tracks;
    // 120 tracks on the album, so its own track pages take two requests after the one album
    // request.
    for (int i = 0; i < 120; ++i)
        tracks.append(QJsonObject{{u"uri"_s, QString(u"spotify:track:"_s + QString::number(i))}, {u"name"_s, QString::number(i)}});
    stored.insert(u"tracks"_s, tracks);
    const QString id = stored.value("id"_L1).toString();

    // The album carries no tracks page, so albumTracks first fetches the album and then follows
    // its pages.
    SpotifyAlbum bare{id, u"spotify:album:"_s + id, u"n"_s, {}, {}, {}, {}};
    const auto outcome = outcomeOf(api.albumTracks(bare));
    ASSERT_TRUE(outcome->value) << outcome->errorOf<UserFacingError>().toStdString();
    ASSERT_EQ(outcome->value->size(), 120);
    EXPECT_EQ(outcome->value->last().uri, u"spotify:track:119"_s);
    EXPECT_EQ(requests(u"/v1/albums/"_s + id), 1);
    EXPECT_EQ(requests(u"/v1/albums/"_s + id + u"/tracks"_s), 2);

    SpotifyAlbum empty = bare;
    // A tracks page that is present but empty gives no tracks.
    empty.tracks = PackedTrackPage{};
    EXPECT_EQ(outcomeOf(api.albumTracks(empty))->value->size(), 0);
}

TEST_F(APITest, UntrustedAnswersFailCleanly)
{
    // A client with a 300 ms timeout and a 4096-byte limit on answers.
    SpotifyAPI small(tokenFunction(), config.apiBase, &network, clock,
                     {.timeout = std::chrono::milliseconds(300), .maxResponseBytes = 4096});
    server.faults().add(u"/v1/albums/a"_s, {.status = 200, .body = QByteArray(10000, ' ')});
    EXPECT_EQ(outcomeOf(small.album(u"a"_s))->errorOf<NetworkError>(), u"Spotify's answer was too large."_s);
    server.faults().add(u"/v1/albums/a"_s, {.delay = std::chrono::milliseconds(3000)});
    EXPECT_EQ(outcomeOf(small.album(u"a"_s))->errorOf<NetworkError>(), u"Spotify didn't answer in time."_s);
    // Text that is not JSON, invalid UTF-8, an id of the wrong type and a top-level array each end
    // in a DecodeError.
    for (const QByteArray &body : {"not json"_ba, "{\"id\":\"\xff\"}"_ba, R"({"id":5,"uri":"u","name":"n"})"_ba, "[]"_ba}) {
        server.faults().add(u"/v1/albums/a"_s, {.status = 200, .body = body});
        EXPECT_FALSE(outcomeOf(small.album(u"a"_s))->errorOf<DecodeError>().isEmpty()) << body.toStdString();
    }
    // An id cannot reach another resource.
    EXPECT_EQ(outcomeOf(api.album(u"../me"_s))->errorOf<APIError>(), u"Spotify no longer has what Velloran asked for (404)."_s);
    // The id "../me" stays inside the albums path and gets a 404, so /v1/me is never asked.
    EXPECT_EQ(requests(u"/v1/me"_s), 0);

    // Nothing listens on port 1 locally, so the connection fails and the error names the network.
    SpotifyAPI unreachable(tokenFunction(), QUrl(u"http://127.0.0.1:1/v1/"_s), &network, clock);
    EXPECT_TRUE(outcomeOf(unreachable.album(u"a"_s))->errorOf<NetworkError>().startsWith(u"Velloran couldn't reach Spotify: "_s));
}

TEST_F(APITest, OperationsOutliveTheClient)
{
    // The client is destroyed right after the call starts, and the call must still finish with
    // every playlist.
    auto client = std::make_unique<SpotifyAPI>(tokenFunction(), config.apiBase, &network, clock);
    const auto outcome = start(client->playlists());
    client.reset();
    ASSERT_TRUE(finish(outcome));
    ASSERT_TRUE(outcome->value);
    EXPECT_EQ(outcome->value->size(), server.catalogue().playlists.size());
}

} // namespace
