// SPDX-License-Identifier: GPL-3.0-or-later
// The account check against the stand-in: a 429 it meets holds the library's requests like
// any other, and a start with a kept login asks the account once, so Premium is known.

#include "Await.h"
#include "ScriptedAppModel.h"
#include "TemporaryHome.h"
#include "TestSettings.h"

#include "appmodel/AppModel.h"
#include "core/ManualClock.h"
#include "model/AtomicFile.h"
#include "spotify/AuthorizationOpener.h"
#include "spotify/TokenStore.h"
#include "standin/StandinServer.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

#include <gtest/gtest.h>

using namespace velloran;
using namespace velloran::test;
using namespace Qt::StringLiterals;

namespace {

struct AccountCheckCase {
    const char *name;
    bool byLogin;          // a login in the browser; otherwise a start with a kept login
    bool quota;            // the account check meets a 429
    // The account's product as the server reports it; std::nullopt when the account reports none.
    std::optional<QString> product;
};

class AccountCheckTest : public ::testing::TestWithParam<AccountCheckCase> {
protected:
    AccountCheckTest()
    {
        server.listenOnLoopback();
        // The browser's redirect is handed to the model's login, and it is dropped while no model
        // exists.
        QObject::connect(&browser, &DirectAuthorizationOpener::redirected, &browser, [this](const QUrl &url) {
            if (model)
                model->auth().deliverCallback(url);
        });
    }
    // The model is destroyed first. Then queued file writes are waited for, and any replies still
    // owned by the network manager are aborted before it is destroyed.
    ~AccountCheckTest() override
    {
        model.reset();
        fileWriterPool().waitForDone();
        for (QNetworkReply *reply : network.findChildren<QNetworkReply *>())
            reply->abort();
    }

    // The number of requests the server has seen for a path.
    int requests(const QString &path) const { return server.faults().count(path); }

    TemporaryHome home;
    ManualClock clock;
    TestSettings settings;
    standin::StandinServer server{standin::Catalogue::generate({4, 2, 3}), clock};
    QNetworkAccessManager network;
    MemoryTokenStore store;
    DirectAuthorizationOpener browser{&network};
    std::unique_ptr<AppModel> model;
};

TEST_P(AccountCheckTest, AQuotaAtTheAccountHoldsTheLibraryAndTheAccountIsAskedOnceItIsOver)
{
    const AccountCheckCase &c = GetParam();
    server.accounts().product = c.product;
    // 30 days in seconds, so tokens issued in a case stay valid throughout it.
    server.accounts().expiresIn = 30 * 24 * 3600;
    if (c.quota)
        server.faults().add(u"/v1/me"_s, {.status = 429, .retryAfter = "120"});
    if (!c.byLogin) {
        // A kept login: tokens issued by the server are stored as JSON, expiring expiresIn seconds
        // from now, so the model finds them at its start.
        const auto issued = server.accounts().issueTokens();
        store.setData(Tokens{issued.access, issued.refresh, addSeconds(clock.now(), issued.expiresIn)}.toJson());
    }
    model = std::make_unique<AppModel>(
        scriptedServices(clock, *settings, network, store, browser, SpotifyConfig::forServer(server.baseUrl())));
    if (c.byLogin) {
        const auto login = outcomeOf(model->auth().login());
        ASSERT_FALSE(login->error) << login->errorOf<UserFacingError>().toStdString();
    }
    // The library is asked for once the account check has had its answer.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The model is logged in and the account was asked exactly once; with a quota, the
            // hold from the 429 must also already be set.
            return model->auth().isLoggedIn() && requests(u"/v1/me"_s) == 1
                && (!c.quota || model->api().rateLimit().waitUntil().has_value());
        },
        10'000));

    const auto loaded = start(model->library().load());
    if (c.quota) {
        // The hold ends 120 s from now, the Retry-After value.
        EXPECT_EQ(*model->api().rateLimit().waitUntil(), addSeconds(clock.now(), 120));
        EXPECT_FALSE(model->auth().isPremium());
        // One second short of the hold nothing may go out: no library request and no second
        // account request.
        clock.advanceSeconds(119);
        QTest::qWait(100);
        EXPECT_EQ(requests(u"/v1/me/albums"_s), 0);
        EXPECT_EQ(requests(u"/v1/me/playlists"_s), 0);
        EXPECT_EQ(requests(u"/v1/me"_s), 1);
        EXPECT_FALSE(loaded->finished);
        // The last second ends the hold, which lets the load and the second account check go out.
        clock.advanceSeconds(1);
    }
    ASSERT_TRUE(finish(loaded));
    EXPECT_FALSE(model->library().error()) << model->library().errorText().toStdString();
    EXPECT_EQ(model->library().albums().size(), 4);
    // Asked once more after the hold, and no more than that.
    ASSERT_TRUE(QTest::qWaitFor([&] { return requests(u"/v1/me"_s) == (c.quota ? 2 : 1); }, 10'000));
    // A short wait catches any extra account request that a repeated check would send.
    QTest::qWait(50);
    EXPECT_EQ(requests(u"/v1/me"_s), c.quota ? 2 : 1);
    if (c.product) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return model->auth().isPremium().has_value(); }, 10'000));
        // Premium is true only for "premium"; "free" gives false.
        EXPECT_EQ(model->auth().isPremium(), *c.product == u"premium"_s);
    } else {
        EXPECT_FALSE(model->auth().isPremium());
    }
}

// Each case is named in the test output after its name field.
INSTANTIATE_TEST_SUITE_P(
    Cases, AccountCheckTest,
    ::testing::Values(AccountCheckCase{"aLoginDuringAQuota", true, true, u"premium"_s},
                      AccountCheckCase{"aStartWithAKeptLogin", false, false, u"premium"_s},
                      AccountCheckCase{"aStartWithAKeptLoginOfAFreeAccount", false, false, u"free"_s},
                      AccountCheckCase{"aStartWithAKeptLoginDuringAQuota", false, true, u"premium"_s},
                      AccountCheckCase{"anAccountThatDoesNotSay", false, false, std::nullopt}),
    [](const ::testing::TestParamInfo<AccountCheckCase> &each) { return std::string(each.param.name); });

} // namespace
