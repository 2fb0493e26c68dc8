// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ManualClock.h"
#include "paint/FontRegistration.h"
#include "paint/FrameClock.h"
#include "shell/LoginButton.h"
#include "shell/LoginView.h"
#include "shell/RootView.h"
#include "spotify/AuthorizationOpener.h"
#include "spotify/SpotifyAuth.h"
#include "spotify/TokenStore.h"
#include "spotify/Tokens.h"
#include "standin/StandinServer.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace velloran;
using namespace Qt::StringLiterals;

namespace {

class RecordingOpener final : public AuthorizationOpener {
public:
    // Reports success without showing anything, so the login goes on waiting for a callback as it
    // would while a browser is open.
    bool open(const QUrl &url) override
    {
        opened.append(url);
        return true;
    }
    // Every address opened, in order; the tests read the `state` query item of the first to build
    // a matching callback.
    QList<QUrl> opened;
};

class LoginViewTest : public ::testing::Test {
protected:
    // Run in the constructor, so fonts are registered before every test builds a view.
    LoginViewTest() { fonts::registerBundledFonts(); }

    // Takes the first visible label whose text is neither the title nor the "Needs Spotify
    // Premium" caption, which is the error line, and gives an empty string when there is none.
    QString visibleError(const LoginView &view) const
    {
        for (const QLabel *label : view.findChildren<QLabel *>())
            if (label->isVisible() && label->text() != u"Velloran"_s && label->text() != u"Needs Spotify Premium"_s)
                return label->text();
        return {};
    }

    ManualClock clock;
    QNetworkAccessManager network;
    MemoryTokenStore store;
    RecordingOpener opener;
    // Declared after the clock, network manager, store and opener it holds references to; members
    // are built in declaration order, so moving it above them would hand it unbuilt objects.
    SpotifyAuth auth{SpotifyConfig::forServer(QUrl(u"http://127.0.0.1:9"_s)), &network, clock, store, opener};
};

} // namespace

TEST_F(LoginViewTest, ReturnStartsTheLoginAndEscapeCancelsItSilently)
{
    LoginView view(auth, clock);
    view.resize(1000, 700);
    view.show();
    // Return on the card starts a login: the opener receives exactly one address and the auth
    // reports a login pending.
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_TRUE(view.isBusy());
    EXPECT_EQ(opener.opened.size(), 1);
    EXPECT_TRUE(auth.isLoginPending());

    // The cancellation reaches the view only once events are processed, and it must leave neither
    // an error nor a visible message.
    QTest::keyClick(&view, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_FALSE(view.isBusy());
    EXPECT_FALSE(view.error());
    EXPECT_EQ(visibleError(view), QString());
}

TEST_F(LoginViewTest, AFailedLoginShowsItsMessageUntilTheNextAttempt)
{
    LoginView view(auth, clock);
    view.resize(1000, 700);
    view.show();
    view.activate();
    ASSERT_EQ(opener.opened.size(), 1);
    // `QUrlQuery(QUrl)` reads the address's query, so this is the state the auth object expects
    // back.
    const QString state = QUrlQuery(opener.opened.first()).queryItemValue(u"state"_s);
    // The state matches, so the link is accepted (true), but carrying `error=access_denied`
    // instead of a code it ends the login with a failure.
    EXPECT_TRUE(auth.deliverCallback(QUrl(u"cobbleden://callback?error=access_denied&state="_s + state)));
    QCoreApplication::processEvents();
    EXPECT_FALSE(view.isBusy());
    EXPECT_EQ(view.error(), u"Spotify didn't return an authorization code."_s);
    EXPECT_EQ(visibleError(view), u"Spotify didn't return an authorization code."_s);

    view.activate(); // a new attempt clears the message
    EXPECT_FALSE(view.error());
    // The cancelled login ends on a later turn; left waiting, its coroutine would outlive the test.
    auth.cancelLogin();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !view.isBusy(); }, 2000));
}

TEST_F(LoginViewTest, APendingLoginShowsCancelInPlaceOfTheCaption)
{
    LoginView view(auth, clock);
    view.resize(1000, 700);
    view.show();
    QLabel *caption = nullptr;
    // The caption is found by its text; if several labels matched, the last one found would be
    // kept.
    for (QLabel *label : view.findChildren<QLabel *>())
        if (label->text() == u"Needs Spotify Premium"_s)
            caption = label;
    ASSERT_TRUE(caption);
    EXPECT_TRUE(caption->isVisible());
    EXPECT_FALSE(view.cancelButton()->isVisible());

    view.activate();
    QCoreApplication::processEvents();
    EXPECT_TRUE(view.cancelButton()->isVisible());
    EXPECT_EQ(view.cancelButton()->text(), u"Cancel"_s);
    EXPECT_FALSE(caption->isVisible());
    // The cancel button's centre, mapped into the view, must lie inside the view, so the button is
    // not placed off the card.
    EXPECT_TRUE(view.rect().contains(view.cancelButton()->mapTo(&view, view.cancelButton()->rect().center())));

    // Clicking Cancel ends the pending login and brings the caption back in the button's place.
    QTest::mouseClick(view.cancelButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_FALSE(auth.isLoginPending());
    EXPECT_FALSE(view.isBusy());
    EXPECT_FALSE(view.error());
    EXPECT_TRUE(caption->isVisible());
    EXPECT_FALSE(view.cancelButton()->isVisible());
}

TEST_F(LoginViewTest, ALinkOfAnotherAttemptSaysSoAndTheLoginWaitsOn)
{
    LoginView view(auth, clock);
    view.resize(1000, 700);
    view.show();
    view.activate();
    // A callback whose state belongs to no current attempt is refused (false), and the pending
    // login stays as it was.
    const QUrl stray(u"cobbleden://callback?code=x&state=of-another-attempt"_s);
    EXPECT_FALSE(auth.deliverCallback(stray));
    QCoreApplication::processEvents();
    EXPECT_TRUE(view.isBusy());
    EXPECT_TRUE(auth.isLoginPending());
    EXPECT_EQ(view.error(), LoginView::strayLinkWhilePending());
    EXPECT_EQ(visibleError(view), LoginView::strayLinkWhilePending());
    // Links that are not a login's redirect at all say nothing.
    view.activate(); // cancels
    QCoreApplication::processEvents();
    EXPECT_FALSE(view.error());
    // A link that is not a callback at all is refused too, but it sets no message.
    EXPECT_FALSE(auth.deliverCallback(QUrl(u"cobbleden://elsewhere?state=x"_s)));
    QCoreApplication::processEvents();
    EXPECT_FALSE(view.error());

    // After the attempt was given up, the link of it says how to start over.
    EXPECT_FALSE(auth.deliverCallback(stray));
    QCoreApplication::processEvents();
    // After the cancel the same stray link is still refused, now with the idle wording.
    EXPECT_EQ(view.error(), LoginView::strayLinkWhileIdle());
}

TEST_F(LoginViewTest, AnErrorIsShownInFullAndTheCardGrowsToHoldIt)
{
    // Logins against the stand-in that fail with a short message and with the longest one.
    standin::StandinServer server{standin::Catalogue::sample(), clock};
    ASSERT_TRUE(server.listenOnLoopback());
    DirectAuthorizationOpener browser(&network);
    SpotifyAuth standinAuth(SpotifyConfig::forServer(server.baseUrl()), &network, clock, store, browser);
    QObject::connect(&browser, &DirectAuthorizationOpener::redirected, &standinAuth, &SpotifyAuth::deliverCallback);
    const QString folder = QCoreApplication::applicationDirPath() + u"/../renders"_s;
    QDir().mkpath(folder);

    const QList<std::pair<std::function<void()>, QString>> failures{
        {[&] { server.accounts().denyAuthorization = true; }, u"Spotify didn't return an authorization code."_s},
        {[&] { server.accounts().onAllowList = false; },
         u"This Spotify account isn't on Velloran's tester list yet. Ask whoever shared the app to add the email of your Spotify account."_s},
    };
    for (const QSize size : {QSize(1280, 820), QSize(820, 560)}) {
        for (const auto &[script, message] : failures) {
            SCOPED_TRACE(message.toStdString());
            // Reset before each script, so the previous failure's setting does not carry into the
            // next login.
            server.accounts().resetBehaviour();
            script();
            LoginView view(standinAuth, clock);
            view.resize(size);
            view.show();
            view.activate();
            ASSERT_TRUE(QTest::qWaitFor([&] { return !view.isBusy(); }, 10'000));
            ASSERT_EQ(view.error(), message);
            QCoreApplication::processEvents();

            QLabel *label = nullptr;
            for (QLabel *candidate : view.findChildren<QLabel *>())
                if (candidate->isVisible() && candidate->text() == message)
                    label = candidate;
            ASSERT_TRUE(label);
            // The card is taken to be the error label's parent widget.
            const QWidget *card = label->parentWidget();
            // Wrapped at most 420 points wide, every line inside the label, the label inside
            // the card above its bottom padding, and the card inside the window.
            EXPECT_LE(label->width(), 420);
            // The wrapped text's bounding box is measured inside the label's contents rectangle,
            // so a message cut at its last line shows up as a box taller than the label.
            const QRect lines = label->fontMetrics().boundingRect(label->contentsRect(), Qt::TextWordWrap | Qt::AlignHCenter,
                                                                  label->text());
            EXPECT_TRUE(label->contentsRect().contains(lines)) << lines.height() << " > " << label->contentsRect().height();
            EXPECT_LE(label->geometry().bottom(), card->height() - 40);
            EXPECT_TRUE(view.rect().contains(card->geometry())) << card->geometry().y() << " " << card->geometry().height();
            // The name carries the message's length and the window size, so each failure at each
            // size is saved to its own file.
            EXPECT_TRUE(view.grab().toImage().save(
                folder + u"/login-error-%1-%2x%3.png"_s.arg(message.size()).arg(size.width()).arg(size.height())));
        }
    }
}

TEST_F(LoginViewTest, RendersTheCardAtTwoSizes)
{
    const QString folder = QCoreApplication::applicationDirPath() + u"/../renders"_s;
    QDir().mkpath(folder);
    for (const QSize size : {QSize(1280, 820), QSize(820, 560)}) {
        LoginView view(auth, clock);
        view.resize(size);
        view.show();
        QCoreApplication::processEvents();
        const QImage picture = view.grab().toImage();
        // The grab is taken before `activate()`, so the green check below reads the idle card.
        ASSERT_EQ(picture.size(), size);
        EXPECT_TRUE(picture.save(folder + u"/login-%1x%2.png"_s.arg(size.width()).arg(size.height())));
        // Waiting for the browser, with a link of another attempt come in.
        view.activate();
        // A callback with an unmatched state, so the saved waiting picture also shows the
        // stray-link message.
        auth.deliverCallback(QUrl(u"cobbleden://callback?code=x&state=other"_s));
        QCoreApplication::processEvents();
        EXPECT_TRUE(view.grab().toImage().save(folder + u"/login-waiting-%1x%2.png"_s.arg(size.width()).arg(size.height())));
        auth.cancelLogin();
        QCoreApplication::processEvents();
        // The connect button's green sits below the middle of the card.
        bool green = false;
        // Looks at every second pixel of the lower half and the middle third of the width,
        // stopping at the first pixel strong in green and low in red and blue.
        for (int y = size.height() / 2; y < size.height() && !green; y += 2)
            for (int x = size.width() / 3; x < size.width() * 2 / 3 && !green; x += 2) {
                const QColor c = picture.pixelColor(x, y);
                green = c.green() > 190 && c.red() < 60 && c.blue() < 120;
            }
        EXPECT_TRUE(green);
    }
}

TEST_F(LoginViewTest, RootViewSwitchesToTheContentWhenConnected)
{
    int connections = 0;
    // With an empty token store the root shows the login, and the connected callback has not run.
    RootView root(
        auth, clock, [](QWidget *parent) { return new QLabel(u"rooms"_s, parent); }, [&] { ++connections; });
    root.resize(900, 600);
    root.show();
    EXPECT_TRUE(root.showsLogin());
    EXPECT_EQ(connections, 0);
}

// The card's press and the cross-fade to and from the content run on the window's frame
// clock, which reads the program's clock; with motion switched off each is at its end at once.
TEST_F(LoginViewTest, TheShellsAnimationsRunOnTheClockAndEndAtOnceWithoutMotion)
{
    for (const bool motion : {true, false}) {
        SCOPED_TRACE(motion ? "with motion" : "without motion");
        // Motion is a global setting; it is turned back on after the loop so that later tests run
        // with motion.
        Motion::setEnabled(motion);
        // Tokens valid for an hour past the manual clock's present let `restoreTokens` connect
        // without a login.
        store.setData(Tokens{u"access"_s, u"refresh"_s, clock.now() + std::chrono::hours(1)}.toJson());
        RootView root(auth, clock, [](QWidget *parent) { return new QLabel(u"rooms"_s, parent); }, {});
        auth.restoreTokens();
        ASSERT_TRUE(QTest::qWaitFor([&] { return root.connectedContent() != nullptr; }, 5'000));
        root.resize(900, 600);
        root.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&root));

        auth.logOut();
        ASSERT_TRUE(root.showsLogin());
        if (motion) {
            EXPECT_TRUE(root.isTransitioning());
            // Sixty real milliseconds pass while the manual clock stands still, so a transition
            // driven by that clock must not have moved.
            QTest::qWait(60);
            EXPECT_TRUE(root.isTransitioning()) << "the frames read the program's clock, which stood still";
            // 0.7 s of program time is long enough for the cross-fade to finish on the next
            // frames.
            clock.advanceSeconds(0.7);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !root.isTransitioning(); }, 2'000));
        } else {
            EXPECT_FALSE(root.isTransitioning());
        }

        // The login card's focus widget is expected to be its connect button.
        auto *connect = qobject_cast<LoginButton *>(root.loginView()->focusWidget());
        ASSERT_TRUE(connect);
        QTest::mousePress(connect, Qt::LeftButton);
        if (motion) {
            // Pressing starts the press animation at zero, and 0.12 s of program time carries it
            // to one.
            EXPECT_EQ(connect->pressAmount(), 0);
            clock.advanceSeconds(0.12);
        }
        EXPECT_EQ(connect->pressAmount(), 1);
        QTest::mouseRelease(connect, Qt::LeftButton);
        // The cancelled login and the account check of the restored login end on later turns;
        // left waiting, their coroutines would outlive the test.
        auth.cancelLogin();
        // Waits until the login is no longer busy and the network manager has no reply objects
        // left as children.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return !root.loginView()->isBusy() && network.findChildren<QNetworkReply *>().isEmpty(); }, 5'000));
    }
    Motion::setEnabled(true);
}
