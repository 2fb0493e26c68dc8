// Spotify ending the session (a refresh token it no longer honours), at the start and in the
// middle of a session, against the stand-in: the window falls back to the login card, which
// says why, the saved library stays whole on disk and in view, and connecting again brings
// everything back.

#include "ScriptedAppModel.h"
#include "TemporaryHome.h"
#include "TestSettings.h"

#include "appmodel/AppModel.h"
#include "core/ManualClock.h"
#include "model/AtomicFile.h"
#include "model/SupportDirectory.h"
#include "paint/FontRegistration.h"
#include "shell/LoginView.h"
#include "shell/RootView.h"
#include "spotify/AuthorizationOpener.h"
#include "spotify/TokenStore.h"
#include "standin/StandinServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QTest>

#include <gtest/gtest.h>

using namespace velloran;
using namespace velloran::test;
using namespace Qt::StringLiterals;

namespace {

const QString sessionEnded = u"Spotify ended the session. Connect your account again."_s;

class SessionEndTest : public ::testing::Test {
protected:
    SessionEndTest()
    {
        fonts::registerBundledFonts();
        server.listenOnLoopback();
        QObject::connect(&browser, &DirectAuthorizationOpener::redirected, &browser, [this](const QUrl &url) {
            if (model)
                model->auth().deliverCallback(url);
        });
    }
    ~SessionEndTest() override
    {
        root.reset();
        model.reset();
        fileWriterPool().waitForDone();
    }

    // The program as it starts: the model with whatever login the store holds, then the window.
    void startProgram()
    {
        model = std::make_unique<AppModel>(
            scriptedServices(clock, *settings, network, store, browser, SpotifyConfig::forServer(server.baseUrl())));
        root = std::make_unique<RootView>(
            model->auth(), [](QWidget *parent) { return new QLabel(u"rooms"_s, parent); },
            [this] { model->library().load(); });
        root->resize(900, 600);
        root->show();
    }

    // A login kept from an earlier run, with tokens the stand-in handed out.
    void keepALogin()
    {
        const auto issued = server.accounts().issueTokens();
        store.setData(Tokens{issued.access, issued.refresh, addSeconds(clock.now(), issued.expiresIn)}.toJson());
    }

    bool waitForLibrary()
    {
        return QTest::qWaitFor([&] { return !model->library().isLoading() && !model->library().albums().isEmpty(); },
                               10'000);
    }

    // The snapshot on disk, once every write has landed.
    QByteArray savedLibrary()
    {
        clock.advanceSeconds(1);
        fileWriterPool().waitForDone();
        QFile file(supportPath(Library::fileName()));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Spotify stops honouring the refresh token; the access token in hand is refused too.
    void spotifyEndsTheSession()
    {
        server.accounts().revokeRefreshTokens();
        server.accounts().expireAccessTokens();
    }

    void expectTheCardSaysWhy()
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return root->showsLogin(); }, 10'000));
        ASSERT_TRUE(root->loginView());
        EXPECT_EQ(root->loginView()->error(), sessionEnded);
        EXPECT_FALSE(model->auth().isLoggedIn());
        EXPECT_FALSE(model->controller().isAvailable());
    }

    void connectAgain(qsizetype albums)
    {
        root->loginView()->activate();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !root->showsLogin(); }, 10'000));
        EXPECT_FALSE(model->auth().signedOutBecause());
        ASSERT_TRUE(waitForLibrary());
        EXPECT_EQ(model->library().albums().size(), albums);
        EXPECT_FALSE(model->library().error());
    }

    TemporaryHome home;
    ManualClock clock;
    TestSettings settings;
    standin::StandinServer server{standin::Catalogue::generate({12, 3, 5}), clock};
    QNetworkAccessManager network;
    MemoryTokenStore store;
    DirectAuthorizationOpener browser{&network};
    std::unique_ptr<AppModel> model;
    std::unique_ptr<RootView> root;
};

} // namespace

TEST_F(SessionEndTest, AtTheStartTheCardSaysWhyAndTheSavedLibraryStaysWhole)
{
    keepALogin();
    startProgram();
    ASSERT_TRUE(waitForLibrary());
    const QByteArray saved = savedLibrary();
    ASSERT_FALSE(saved.isEmpty());
    root.reset();
    model.reset();

    spotifyEndsTheSession();
    startProgram();
    EXPECT_EQ(model->library().albums().size(), 12);
    expectTheCardSaysWhy();
    EXPECT_EQ(model->library().albums().size(), 12);
    EXPECT_EQ(savedLibrary(), saved);

    const QString folder = QCoreApplication::applicationDirPath() + u"/../renders"_s;
    QDir().mkpath(folder);
    for (const QSize size : {QSize(1280, 820), QSize(820, 560)}) {
        root->resize(size);
        QTest::qWait(800); // past the cross-fade
        EXPECT_TRUE(root->grab().toImage().save(
            folder + u"/login-session-ended-%1x%2.png"_s.arg(size.width()).arg(size.height())));
    }

    connectAgain(12);
}

TEST_F(SessionEndTest, MidSessionTheCardSaysWhyAndTheDeckAndLibraryAreKept)
{
    keepALogin();
    startProgram();
    ASSERT_TRUE(waitForLibrary());
    const QByteArray saved = savedLibrary();

    spotifyEndsTheSession();
    model->library().load(); // the sleeve back's "Reload your library"
    expectTheCardSaysWhy();
    EXPECT_EQ(model->library().albums().size(), 12);
    EXPECT_EQ(savedLibrary(), saved);

    // A logout of the user's own says nothing on the next card.
    connectAgain(12);
    model->logOut();
    ASSERT_TRUE(QTest::qWaitFor([&] { return root->showsLogin(); }, 10'000));
    EXPECT_FALSE(root->loginView()->error());
}
