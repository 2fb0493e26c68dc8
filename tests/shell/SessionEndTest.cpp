// SPDX-License-Identifier: GPL-3.0-or-later
// Spotify ending the session (a refresh token it no longer honours), at the start and in the
// middle of a session, against the stand-in: the records stay in view, never replaced by the
// login card, with the plate saying why and offering Connect; the saved library stays whole
// on disk, and connecting again from the plate brings everything back. The user's own logout
// shows the card.

#include "ScriptedAppModel.h"
#include "TemporaryHome.h"
#include "TestSettings.h"

#include "appmodel/AppModel.h"
#include "core/ManualClock.h"
#include "model/AtomicFile.h"
#include "model/SupportDirectory.h"
#include "paint/FontRegistration.h"
#include "controls/PillButton.h"
#include "scenes/browse/LibraryStatePlate.h"
#include "model/LibraryAdapter.h"
#include "shell/LoginView.h"
#include "shell/RootView.h"
#include "spotify/AuthorizationOpener.h"
#include "spotify/TokenStore.h"
#include "standin/StandinServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QTest>
#include <QWidget>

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
        // The content: the browsing plate over the program's library and account, as the
        // rooms show it.
        root = std::make_unique<RootView>(
            model->auth(), clock,
            [this](QWidget *parent) {
                auto *content = new QWidget(parent);
                auto *library = new LibraryAdapter(model->library(), &model->auth(), content);
                new LibraryStatePlate(*library, clock, content);
                return content;
            },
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

    // The plate of the room in view.
    LibraryStatePlate *shownPlate() const
    {
        if (!root->connectedContent())
            return nullptr;
        for (LibraryStatePlate *plate : root->connectedContent()->findChildren<LibraryStatePlate *>())
            if (plate->isVisible())
                return plate;
        return nullptr;
    }

    void expectTheRecordsStayAndThePlateSaysWhy()
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !model->auth().isLoggedIn() && shownPlate(); }, 10'000));
        LibraryStatePlate *plate = shownPlate();
        ASSERT_TRUE(plate->shown());
        EXPECT_EQ(plate->shown()->text, sessionEnded);
        EXPECT_EQ(plate->retryButton()->text(), u"Connect"_s);
        // The card never came, not even for a moment.
        EXPECT_FALSE(root->showsLogin());
        EXPECT_FALSE(root->isTransitioning());
        EXPECT_TRUE(root->connectedContent()->isVisible());
        EXPECT_FALSE(model->controller().isAvailable());
    }

    void connectAgain(qsizetype albums)
    {
        shownPlate()->retryButton()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(shownPlate()->retryButton(), Qt::Key_Space);
        ASSERT_TRUE(QTest::qWaitFor([&] { return model->auth().isLoggedIn(); }, 10'000));
        EXPECT_FALSE(model->auth().signedOutBecause());
        EXPECT_FALSE(root->showsLogin());
        ASSERT_TRUE(waitForLibrary());
        EXPECT_EQ(model->library().albums().size(), albums);
        EXPECT_FALSE(model->library().error());
        EXPECT_FALSE(shownPlate());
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

TEST_F(SessionEndTest, AtTheStartTheRecordsStayThePlateSaysWhyAndTheSavedLibraryStaysWhole)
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
    expectTheRecordsStayAndThePlateSaysWhy();
    EXPECT_EQ(model->library().albums().size(), 12);
    EXPECT_EQ(savedLibrary(), saved);

    const QString folder = QCoreApplication::applicationDirPath() + u"/../renders"_s;
    QDir().mkpath(folder);
    for (const QSize size : {QSize(1600, 1000), QSize(820, 560)}) {
        root->resize(size);
        QTest::qWait(50);
        EXPECT_TRUE(root->grab().toImage().save(
            folder + u"/shelf-session-ended-%1x%2.png"_s.arg(size.width()).arg(size.height())));
    }

    connectAgain(12);
}

TEST_F(SessionEndTest, MidSessionTheRecordsStayAndTheLibraryIsKept)
{
    keepALogin();
    startProgram();
    ASSERT_TRUE(waitForLibrary());
    const QByteArray saved = savedLibrary();

    spotifyEndsTheSession();
    model->library().load(); // the sleeve back's "Reload your library"
    expectTheRecordsStayAndThePlateSaysWhy();
    EXPECT_EQ(model->library().albums().size(), 12);
    EXPECT_EQ(savedLibrary(), saved);

    // A logout of the user's own says nothing on the next card.
    connectAgain(12);
    model->logOut();
    ASSERT_TRUE(QTest::qWaitFor([&] { return root->showsLogin(); }, 10'000));
    EXPECT_FALSE(root->loginView()->error());
}

TEST_F(SessionEndTest, AConnectThatFailsSaysWhyOnThePlateAndTheNextOneConnects)
{
    keepALogin();
    startProgram();
    ASSERT_TRUE(waitForLibrary());
    ASSERT_FALSE(savedLibrary().isEmpty());
    root.reset();
    model.reset();

    spotifyEndsTheSession();
    startProgram();
    expectTheRecordsStayAndThePlateSaysWhy();

    // The user refuses the access on Spotify's page.
    server.accounts().denyAuthorization = true;
    shownPlate()->retryButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(shownPlate()->retryButton(), Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownPlate() && shownPlate()->shown()->text != sessionEnded; }, 10'000));
    EXPECT_FALSE(shownPlate()->shown()->text.isEmpty());
    EXPECT_EQ(shownPlate()->retryButton()->text(), u"Connect"_s);
    EXPECT_FALSE(model->auth().isLoggedIn());
    EXPECT_EQ(model->library().albums().size(), 12);
    EXPECT_FALSE(root->showsLogin());

    server.accounts().denyAuthorization = false;
    connectAgain(12);
}
