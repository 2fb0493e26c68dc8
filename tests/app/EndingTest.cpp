// SPDX-License-Identifier: GPL-3.0-or-later
// The program as the system meets it: a settings file's name that holds a pipe, a folder or a
// link elsewhere, and a request to end from outside (log-out, Ctrl+C, a service manager).

#include "app/SettingsFile.h"

#include "core/ManualClock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

using namespace velloran;
using namespace Qt::StringLiterals;

namespace {

// Returns the file's bytes, or the marker "(unreadable)" when it cannot be opened, so a failed
// read still gives a value to compare.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

} // namespace

// Each case plants one kind of entry at the settings name and calls setAsideUnsafeSettingsFile on
// it. Nothing, a regular file and a link to the user's own file must stay where they are. A pipe,
// a folder, a link to another user's file and a dangling link must be moved aside.
TEST(SettingsFile, OnlyARegularFileOfTheUsersOwnIsOpened)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(u"Velloran.conf"_s);
    const QByteArray path8 = QFile::encodeName(path);
    // "owned" is the target of the user's own link. "foreign" is handed to uid/gid 65534 when the
    // test runs as root, and otherwise is replaced by a system file.
    const QString owned = folder.filePath(u"owned.conf"_s), foreign = folder.filePath(u"foreign.conf"_s);
    for (const QString &file : {owned, foreign}) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[General]\nx=1\n");
    }
    // Another user's file: as root, one given away; otherwise a system file.
    const QString othersFile = ::geteuid() == 0 && ::chown(QFile::encodeName(foreign).constData(), 65534, 65534) == 0
        ? foreign
        : u"/etc/passwd"_s;

    // plant creates the entry at path, and setAside is whether the call is expected to return a
    // new name.
    struct Case {
        const char *what;
        std::function<void()> plant;
        bool setAside;
    };
    const Case cases[] = {
        {"nothing", [] {}, false},
        {"a regular file", [&] { QFile f(path); ASSERT_TRUE(f.open(QIODevice::WriteOnly)); }, false},
        {"a link to a file of the user's", [&] { ASSERT_EQ(::symlink(QFile::encodeName(owned).constData(), path8.constData()), 0); }, false},
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(path8.constData(), 0600), 0); }, true},
        {"a folder", [&] { ASSERT_TRUE(QDir().mkpath(path)); }, true},
        {"a link to another's file",
         [&] { ASSERT_EQ(::symlink(QFile::encodeName(othersFile).constData(), path8.constData()), 0); }, true},
        {"a dangling link", [&] { ASSERT_EQ(::symlink("/nowhere/at/all", path8.constData()), 0); }, true},
    };
    // The clock's time is passed to setAsideUnsafeSettingsFile; the test only checks that a name
    // comes back, not how it is built.
    ManualClock clock;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.plant();
        // The returned name is relative to the folder, which is why it is resolved with
        // folder.filePath below.
        const std::optional<QString> aside = setAsideUnsafeSettingsFile(path, clock.now());
        EXPECT_EQ(aside.has_value(), c.setAside);
        struct stat entry {};
        // lstat looks at the name itself rather than a link's target, so a link left in place
        // counts as present. The "nothing" case must leave the name empty.
        EXPECT_EQ(::lstat(path8.constData(), &entry) == 0, !c.setAside && std::string(c.what) != "nothing");
        if (aside) {
            // QFileInfo::exists follows links, so a dangling link that was moved aside is only
            // found through isSymLink.
            EXPECT_TRUE(QFileInfo::exists(folder.filePath(*aside)) || QFileInfo(folder.filePath(*aside)).isSymLink());
        }
        // Clear the name for the next case.
        ::unlink(path8.constData());
        ::rmdir(path8.constData());
    }
    // Opening through a link must not have written to its target. A given-away file must still
    // begin with the "[General]" it was written with.
    EXPECT_EQ(contents(othersFile).left(4), othersFile == foreign ? QByteArray("[Gen") : contents(u"/etc/passwd"_s).left(4));
}

// A pipe at the settings' name no longer blocks the start, and SIGTERM ends the program as
// Quit does (the event loop returns, so what Quit saves is saved): exit status 0, the socket
// removed.
TEST(Ending, ARequestToEndSavesAndLeavesCleanly)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // The child gets its own home, data, config and runtime folders, so it touches nothing of the
    // real user's.
    for (const char *folder : {"home", "data", "config/Velloran", "runtime"})
        ASSERT_TRUE(QDir(root.path()).mkpath(QString::fromLatin1(folder)));
    // The runtime folder is limited to its owner (0700), as a runtime directory is expected to be.
    QFile::setPermissions(root.filePath(u"runtime"_s), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString settings = root.filePath(u"config/Velloran/Velloran Demo.conf"_s);
    // Opening a FIFO for reading blocks until a writer appears, so an unguarded start would hang
    // here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(settings).constData(), 0600), 0);

    // The environment starts empty, so only the variables inserted below reach the child. The
    // session bus address is passed on only when the test has one.
    QProcessEnvironment environment;
    environment.insert(u"PATH"_s, qEnvironmentVariable("PATH"));
    environment.insert(u"HOME"_s, root.filePath(u"home"_s));
    environment.insert(u"XDG_DATA_HOME"_s, root.filePath(u"data"_s));
    environment.insert(u"XDG_CONFIG_HOME"_s, root.filePath(u"config"_s));
    environment.insert(u"XDG_RUNTIME_DIR"_s, root.filePath(u"runtime"_s));
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    environment.insert(u"QTWEBENGINE_CHROMIUM_FLAGS"_s, u"--no-sandbox --disable-gpu"_s);
    environment.insert(u"QTWEBENGINE_DISABLE_SANDBOX"_s, u"1"_s);
    if (qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"))
        environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"));

    QProcess program;
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // In --demo mode the program uses the "Velloran Demo.conf" name and a socket ending in
    // "-demo".
    program.start(QStringLiteral(VELLORAN_PROGRAM), {u"--demo"_s});
    ASSERT_TRUE(program.waitForStarted(10'000));
    const QString socket = root.filePath(u"runtime/velloran-callback-demo"_s);
    // The callback socket appearing shows the start got past reading settings; the wait may last
    // up to 60 s.
    const bool listening = QTest::qWaitFor([&] { return QFileInfo::exists(socket); }, 60'000);
    // The child is killed on failure so that it does not outlive the test.
    if (!listening)
        program.kill();
    ASSERT_TRUE(listening) << "the start was blocked";
    // Up and showing its window before it is asked to end.
    QTest::qWait(1500);

    ::kill(pid_t(program.processId()), SIGTERM);
    // The child is killed if it does not end within 30 s, so the assertion fails without leaving
    // it running.
    const bool ended = QTest::qWaitFor([&] { return program.state() == QProcess::NotRunning; }, 30'000);
    if (!ended)
        program.kill();
    ASSERT_TRUE(ended);
    // A normal exit with code 0, and the socket gone, show the program ended through its own
    // shutdown rather than dying on the signal.
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_FALSE(QFileInfo::exists(socket));
    EXPECT_FALSE(QFileInfo(settings).isSymLink());
    // QDir::System is needed because a FIFO is not listed by AllEntries alone. Exactly one entry
    // moved aside is expected.
    const QStringList aside = QDir(root.filePath(u"config/Velloran"_s)).entryList({u"Velloran Demo.conf.unreadable-*"_s}, QDir::System | QDir::AllEntries);
    EXPECT_EQ(aside.size(), 1) << aside.join(u", "_s).toStdString();
}
