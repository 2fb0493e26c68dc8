// SPDX-License-Identifier: GPL-3.0-or-later
// The keyring store against a real Secret Service: a private D-Bus session bus of this
// test process, and a gnome-keyring-daemon on it with a fresh, unlocked login keyring.

#include "Loopback.h"
#include "PrivateKeyring.h"

#include "spotify/AuthorizationOpener.h"
#include "spotify/KeychainTokenStore.h"
#include "spotify/SpotifyAuth.h"

using namespace Qt::StringLiterals;
using namespace velloran;
using namespace velloran::test;

namespace {

// Only the private session bus is required here; the test relies on no Secret Service answering on
// it.
class NoKeyringTest : public Loopback {
protected:
    void SetUp() override
    {
        Loopback::SetUp();
        ASSERT_TRUE(PrivateSessionBus::instance().isRunning());
    }
};

TEST_F(NoKeyringTest, WithoutSecretServiceStoringFailsSilentlyAndLoginHoldsForTheRun)
{
    KeychainTokenStore store;
    // load yields an optional of optional; value_or(nullopt) flattens it, so a failed load and an
    // empty item both read as no data.
    EXPECT_FALSE(outcomeOf(store.load())->value.value_or(std::nullopt));
    // Saving and removing report no error even though nothing was stored.
    EXPECT_FALSE(outcomeOf(store.save("data"))->error);
    EXPECT_FALSE(outcomeOf(store.remove())->error);

    DirectAuthorizationOpener opener(&network);
    SpotifyAuth auth(config, &network, clock, store, opener);
    QObject::connect(&opener, &DirectAuthorizationOpener::redirected, &auth, &SpotifyAuth::deliverCallback);
    // The login still completes, and the tokens are held in memory for the run.
    const auto outcome = outcomeOf(auth.login());
    EXPECT_FALSE(outcome->error) << outcome->errorOf<UserFacingError>().toStdString();
    EXPECT_TRUE(auth.tokens());
    EXPECT_TRUE(outcomeOf(auth.accessToken(false))->value);
}

class KeyringTest : public Loopback {
protected:
    // One keyring daemon serves the whole suite: started before the first test and deleted after
    // the last.
    static void SetUpTestSuite() { keyring = new PrivateKeyring; }

    static void TearDownTestSuite()
    {
        delete keyring;
        keyring = nullptr;
    }

    void SetUp() override
    {
        Loopback::SetUp();
        ASSERT_TRUE(keyring && keyring->isRunning()) << "gnome-keyring-daemon did not start";
        ASSERT_TRUE(PrivateKeyring::isAnswering());
    }

    static inline PrivateKeyring *keyring = nullptr;
};

TEST_F(KeyringTest, StoresReplacesAndRemovesTheItem)
{
    KeychainTokenStore store;
    ASSERT_FALSE(outcomeOf(store.save("first"))->error);
    EXPECT_EQ(outcomeOf(store.load())->value, std::optional<QByteArray>("first"));
    ASSERT_FALSE(outcomeOf(store.save("second"))->error);
    // A fresh store reads the replaced value, so it was kept in the keyring, not in the store
    // object.
    EXPECT_EQ(outcomeOf(KeychainTokenStore().load())->value, std::optional<QByteArray>("second"));
    // Another item does not see it.
    EXPECT_EQ(outcomeOf(KeychainTokenStore(u"app.velloran.spotify"_s, u"other"_s).load())->value,
              std::make_optional(std::optional<QByteArray>()));
    ASSERT_FALSE(outcomeOf(store.remove())->error);
    // After removal, load succeeds with an empty inner optional, which is not the same as a failed
    // load.
    EXPECT_EQ(outcomeOf(store.load())->value, std::make_optional(std::optional<QByteArray>()));
}

TEST_F(KeyringTest, WholeLoginStoresTheTokensForTheNextRun)
{
    KeychainTokenStore store;
    DirectAuthorizationOpener opener(&network);
    SpotifyAuth auth(config, &network, clock, store, opener);
    QObject::connect(&opener, &DirectAuthorizationOpener::redirected, &auth, &SpotifyAuth::deliverCallback);
    const auto outcome = outcomeOf(auth.login());
    ASSERT_FALSE(outcome->error) << outcome->errorOf<UserFacingError>().toStdString();
    ASSERT_TRUE(auth.tokens());

    // The next run finds them in the keyring. (The keychain runs its jobs in order, so a
    // load started now sees the save the login started.)
    const auto stored = [] { return outcomeOf(KeychainTokenStore().load())->value.value_or(std::nullopt); };
    EXPECT_EQ(Tokens::fromJson(stored().value_or(QByteArray())), auth.tokens());
    SpotifyAuth nextRun(config, &network, clock, store, opener);
    // The restore is awaited so the tokens have been read before they are compared.
    outcomeOf(nextRun.restoreTokens());
    EXPECT_EQ(nextRun.tokens(), auth.tokens());

    // A refresh replaces them; a logout removes them.
    ASSERT_TRUE(outcomeOf(nextRun.accessToken(true))->value);
    EXPECT_NE(nextRun.tokens(), auth.tokens());
    EXPECT_EQ(Tokens::fromJson(stored().value_or(QByteArray())), nextRun.tokens());
    nextRun.logOut();
    EXPECT_FALSE(stored());
}

TEST_F(KeyringTest, UnreadableItemStartsLoggedOut)
{
    KeychainTokenStore store;
    // Bytes that aren't token JSON: restoring leaves auth logged out, and the item stays as it was
    // rather than being removed.
    ASSERT_FALSE(outcomeOf(store.save("{not tokens"))->error);
    DirectAuthorizationOpener opener(&network);
    SpotifyAuth auth(config, &network, clock, store, opener);
    outcomeOf(auth.restoreTokens());
    EXPECT_FALSE(auth.tokens());
    EXPECT_EQ(outcomeOf(store.load())->value, std::optional<QByteArray>("{not tokens"));
}

} // namespace
