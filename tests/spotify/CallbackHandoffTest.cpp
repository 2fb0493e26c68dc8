// SPDX-License-Identifier: GPL-3.0-or-later
#include "Loopback.h"

#include "spotify/AuthorizationOpener.h"
#include "spotify/CallbackHandoff.h"
#include "spotify/CallbackScheme.h"
#include "spotify/SpotifyAuth.h"
#include "spotify/TokenStore.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace velloran;
using namespace velloran::test;

namespace {

// Runs the helper that plays the second program; returns its exit code.
int handOver(const QString &socket, const QByteArray &url)
{
    // The helper is started as its own process with the socket path and the encoded URL as its two
    // arguments, as the desktop would start a second copy of the program.
    QProcess sender;
    sender.start(QStringLiteral(CALLBACK_SENDER), {socket, QString::fromLatin1(url)});
    // Polls until the helper has stopped; if it never does within the wait, -1 keeps that apart
    // from the helper's own exit codes 0 (handed over), 1 (not handed over) and 2 (wrong argument
    // count).
    if (!waitUntil([&] { return sender.state() == QProcess::NotRunning; }))
        return -1;
    // A crash also gives -1, so only a normal exit reports what the helper decided.
    return sender.exitStatus() == QProcess::NormalExit ? sender.exitCode() : -1;
}

// Each test gets its own temporary folder, and the listener's socket is a path inside it, so runs
// don't share a socket. Declaration order matters: socketName reads dir and listener reads
// socketName, and members are initialised in that order.
class HandoffTest : public Loopback {
protected:
    QTemporaryDir dir;
    QString socketName = dir.filePath(u"callback"_s);
    // The listener is only constructed here; each test calls listen() itself, so a test can first
    // put something at the path.
    CallbackListener listener{socketName};
};

TEST_F(HandoffTest, SecondProcessHandsTheUrlOver)
{
    ASSERT_TRUE(listener.listen());
    QSignalSpy received(&listener, &CallbackListener::callbackReceived);
    // The percent escape in the query must survive the trip unchanged; the expected URL is built
    // with fromEncoded, so both sides hold the same encoded form.
    EXPECT_EQ(handOver(socketName, "cobbleden://callback?code=abc%20d"), 0);
    // The signal comes from the listener's event loop, so the spy is polled rather than checked at
    // once.
    ASSERT_TRUE(waitUntil([&] { return received.count() == 1; }));
    EXPECT_EQ(received.first().first().toUrl(), QUrl::fromEncoded("cobbleden://callback?code=abc%20d"));

    // Only callback URLs travel, and only to a listening program.
    EXPECT_EQ(handOver(socketName, "https://example.org/?code=1"), 1);
    // A path with no listener behind it makes the helper exit 1.
    EXPECT_EQ(handOver(dir.filePath(u"nobody"_s), "cobbleden://callback?code=1"), 1);
    // Neither refused handover reached the listener, so the count is still the first callback's.
    EXPECT_EQ(received.count(), 1);
}

TEST_F(HandoffTest, ListenerIgnoresAnythingButOneShortCallbackLine)
{
    ASSERT_TRUE(listener.listen());
    QSignalSpy received(&listener, &CallbackListener::callbackReceived);
    // The four inputs are a URL of another scheme, 20000 bytes with no newline, bytes that are not
    // text, and two callback lines on one connection.
    for (const QByteArray &junk : {QByteArray("https://example.org/\n"), QByteArray(20000, 'x'), QByteArray("\xff\xfe\n"),
                                   QByteArray("cobbleden://callback?code=1\ncobbleden://callback?code=2\n")}) {
        // Each input gets a fresh connection, as each second program opens its own.
        QLocalSocket client;
        client.connectToServer(socketName);
        ASSERT_TRUE(client.waitForConnected(2000));
        client.write(junk);
        client.waitForBytesWritten(2000);
        // Gives the listener up to a second to drop the connection; the result is ignored, so a
        // connection left open only slows the loop.
        waitUntil([&] { return client.state() == QLocalSocket::UnconnectedState; }, std::chrono::milliseconds(1000));
    }
    // Exactly one signal over all four connections, and it carries the first line of the two-line
    // input.
    ASSERT_EQ(received.count(), 1);
    EXPECT_EQ(received.first().first().toUrl(), QUrl(u"cobbleden://callback?code=1"_s));
}

TEST_F(HandoffTest, ListenerTakesOverALeftoverSocketButNotALiveOne)
{
    // A plain file at the socket path stands in for one left by a program that ended without
    // removing it; listen() has to take the path over.
    QFile leftover(socketName);
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.close();
    ASSERT_TRUE(listener.listen());
    // While the first listener is live, a second one on the same path must fail rather than take
    // it.
    CallbackListener second(socketName);
    EXPECT_FALSE(second.listen());
}

TEST_F(HandoffTest, WholeLoginThroughTheSecondProcess)
{
    ASSERT_TRUE(listener.listen());
    MemoryTokenStore store;
    DirectAuthorizationOpener browser(&network);
    SpotifyAuth auth(config, &network, clock, store, browser);
    // The "browser" follows the page and the desktop starts the second program with the redirect.
    QObject::connect(&browser, &DirectAuthorizationOpener::redirected, &auth, [&](const QUrl &url) {
        // Each helper is parented to auth and deletes itself once finished; the slot does not wait
        // for it to run.
        auto *sender = new QProcess(&auth);
        QObject::connect(sender, &QProcess::finished, sender, &QObject::deleteLater);
        sender->start(QStringLiteral(CALLBACK_SENDER), {socketName, QString::fromLatin1(url.toEncoded())});
    });
    // The redirect goes from the browser to the helper process, through the socket to the
    // listener, and from its signal into deliverCallback.
    QObject::connect(&listener, &CallbackListener::callbackReceived, &auth, &SpotifyAuth::deliverCallback);

    const auto outcome = outcomeOf(auth.login());
    EXPECT_FALSE(outcome->error) << outcome->errorOf<UserFacingError>().toStdString();
    EXPECT_TRUE(auth.tokens());
    EXPECT_TRUE(store.data());

    // A callback that arrives when no login is pending changes nothing.
    const Tokens tokens = *auth.tokens();
    QSignalSpy received(&listener, &CallbackListener::callbackReceived);
    // The stray code still reaches the listener (exit 0, one signal); what counts is that auth
    // does nothing with it.
    EXPECT_EQ(handOver(socketName, "cobbleden://callback?code=stray"), 0);
    ASSERT_TRUE(waitUntil([&] { return received.count() == 1; }));
    EXPECT_EQ(auth.tokens(), tokens);
    // One token request in all, the login's own, so the stray code was never exchanged.
    EXPECT_EQ(server.accounts().tokenRequests(), 1);
}

TEST(CallbackSchemeTest, ExecLineQuotesOnlyWhatItMustAndRefusesLineBreaks)
{
    struct Case {
        QString path;
        // nullopt means no desktop entry can be written for that path.
        std::optional<QString> exec; // as it stands in the file
    };
    // Paths made of plain characters, including +, @ and -, go unquoted. A space, apostrophe,
    // semicolon or tilde forces double quotes. % is always doubled. Inside quotes, a double quote
    // or dollar sign gets two backslashes before it and a backslash becomes four, as the raw
    // strings show. A line break, a tab or an empty path gives no entry.
    const QList<Case> cases{
        {u"/usr/lib/velloran/bin/velloran"_s, u"/usr/lib/velloran/bin/velloran"_s},
        {u"/home/ann/src/velloran-2.0/build_x+y@z/bin/velloran"_s, u"/home/ann/src/velloran-2.0/build_x+y@z/bin/velloran"_s},
        {u"/opt/my build/bin/velloran"_s, u"\"/opt/my build/bin/velloran\""_s},
        {u"/opt/100%/velloran"_s, u"/opt/100%%/velloran"_s},
        {u"/opt/it's 100%/velloran"_s, u"\"/opt/it's 100%%/velloran\""_s},
        {u"/opt/my build/bin/vel\"lo$ran"_s, uR"("/opt/my build/bin/vel\\"lo\\$ran")"_s},
        {u"/opt/back\\slash/velloran"_s, uR"("/opt/back\\\\slash/velloran")"_s},
        {u"/opt/~me/a;b/velloran"_s, u"\"/opt/~me/a;b/velloran\""_s},
        {u"/opt/line\nbreak/velloran"_s, std::nullopt},
        {u"/opt/tab\there/velloran"_s, std::nullopt},
        {QString(), std::nullopt},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(desktopExecArgument(c.path), c.exec);
        // An entry exists exactly when an Exec value does.
        const std::optional<QByteArray> entry = callbackDesktopEntry(c.path);
        ASSERT_EQ(entry.has_value(), c.exec.has_value());
        if (!entry)
            continue;
        EXPECT_TRUE(entry->contains("MimeType=x-scheme-handler/cobbleden;\n"));
        // The Exec value is followed by %u, the desktop-entry field code for a single URL, and
        // must stand on its own line.
        EXPECT_TRUE(entry->contains(u"\nExec=%1 %u\n"_s.arg(*c.exec).toUtf8())) << entry->toStdString();

        // One file in one folder is reused, truncated for each case.
        QFile file(dir.filePath(u"velloran-build.desktop"_s));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(*entry);
        file.close();
        QProcess validate;
        validate.start(u"desktop-file-validate"_s, {file.fileName()});
        ASSERT_TRUE(validate.waitForFinished(10000));
        // desktop-file-validate exits 0 when it accepts the entry; its report is printed when it
        // does not.
        EXPECT_EQ(validate.exitCode(), 0) << validate.readAllStandardOutput().toStdString();
    }
}

TEST(CallbackSchemeTest, BuildFolderIsRecognisedByItsCache)
{
    QTemporaryDir dir;
    // A bin folder with no CMakeCache.txt in its parent is not a build folder. Once an empty cache
    // file exists there, both the bin folder and the parent itself count as one.
    ASSERT_TRUE(QDir(dir.path()).mkpath(u"bin"_s));
    EXPECT_FALSE(runsFromBuildFolder(dir.filePath(u"bin"_s)));
    QFile cache(dir.filePath(u"CMakeCache.txt"_s));
    ASSERT_TRUE(cache.open(QIODevice::WriteOnly));
    cache.close();
    EXPECT_TRUE(runsFromBuildFolder(dir.filePath(u"bin"_s)));
    EXPECT_TRUE(runsFromBuildFolder(dir.path()));
}

} // namespace
