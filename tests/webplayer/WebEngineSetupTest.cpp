// SPDX-License-Identifier: GPL-3.0-or-later
// Where the Widevine CDM is looked for, in a folder tree of the test's own.

#include "webplayer/PlaybackCheck.h"
#include "webplayer/WebEngineSetup.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace velloran;
using namespace Qt::StringLiterals;

namespace {

// Each test gets a fresh temporary folder, whose "home" and "root" subfolders are the trees the
// search looks in.
class WidevineLookup : public ::testing::Test {
protected:
    // Creates the file inside the temporary folder, with any missing parent folders, and writes
    // three bytes so it is not empty; it returns the absolute path so tests can compare it with
    // findWidevine's answer.
    QString place(const QString &relative)
    {
        const QString path = dir.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        (void)file.open(QIODevice::WriteOnly);
        file.write("ELF");
        return QFileInfo(path).absoluteFilePath();
    }

    // The default passes an empty override; home and root always point at the test's own
    // subfolders.
    WidevineSearch search(QString overridePath = {}) const
    {
        return {std::move(overridePath), dir.filePath(u"home"_s), dir.filePath(u"root"_s)};
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(WidevineLookup, FindsNothingInAnEmptySystem)
{
    // Neither an empty tree nor an override naming a file that does not exist yields a path.
    EXPECT_FALSE(findWidevine(search()));
    EXPECT_FALSE(findWidevine(search(dir.filePath(u"missing.so"_s))));
}

TEST_F(WidevineLookup, TheOverrideComesFirstAsAFileOrAFolder)
{
    // A library already sits in the root tree, yet the override wins, whether it names the file
    // itself or the folder "mine" that holds it.
    place(u"root/opt/google/chrome/WidevineCdm/_platform_specific/linux_x64/libwidevinecdm.so"_s);
    const QString own = place(u"mine/libwidevinecdm.so"_s);
    EXPECT_EQ(findWidevine(search(own)), own);
    EXPECT_EQ(findWidevine(search(dir.filePath(u"mine"_s))), own);
}

TEST_F(WidevineLookup, ChromeThenChromiumThenFirefoxNewestVersionFirst)
{
    // Each step adds a candidate from a source that ranks higher, and the answer moves to it: the
    // mozilla profile alone, then the chromium profile where 4.10.2710.0 beats 4.10.2557.0, then
    // the google-chrome profile despite its older 4.10.2662.3, then the install under root/opt,
    // which has no version folder.
    const QString firefox = place(u"home/.mozilla/firefox/ab12.default/gmp-widevinecdm/4.10.2557.0/libwidevinecdm.so"_s);
    EXPECT_EQ(findWidevine(search()), firefox);

    place(u"home/.config/chromium/WidevineCdm/4.10.2557.0/_platform_specific/linux_x64/libwidevinecdm.so"_s);
    const QString chromium =
        place(u"home/.config/chromium/WidevineCdm/4.10.2710.0/_platform_specific/linux_x64/libwidevinecdm.so"_s);
    EXPECT_EQ(findWidevine(search()), chromium);

    const QString chromeProfile =
        place(u"home/.config/google-chrome/WidevineCdm/4.10.2662.3/_platform_specific/linux_x64/libwidevinecdm.so"_s);
    EXPECT_EQ(findWidevine(search()), chromeProfile);

    const QString chrome = place(u"root/opt/google/chrome/WidevineCdm/_platform_specific/linux_x64/libwidevinecdm.so"_s);
    EXPECT_EQ(findWidevine(search()), chrome);
}

TEST_F(WidevineLookup, TheFoundLibraryIsHandedToTheWebEngine)
{
    // With a path, the flags include --widevine-path and the disabled features; without one, they
    // are exactly the features and --disable-gpu; passing false as the second argument adds
    // --no-zygote as well.
    const QString disabled = u"--disable-features=HardwareMediaKeyHandling,AudioServiceOutOfProcess"_s;
    const QStringList flags = playerChromiumFlags(u"/some/libwidevinecdm.so"_s);
    EXPECT_TRUE(flags.contains(u"--widevine-path=/some/libwidevinecdm.so"_s));
    EXPECT_TRUE(flags.contains(disabled));
    const QString noGpu = u"--disable-gpu"_s;
    EXPECT_EQ(playerChromiumFlags(std::nullopt), (QStringList{disabled, noGpu}));
    // Without the sandbox there is nothing for a zygote to do.
    EXPECT_EQ(playerChromiumFlags(std::nullopt, false), (QStringList{disabled, noGpu, u"--no-zygote"_s}));
}

TEST(ChromiumFlags, FeaturesTheUserAndThePageSwitchJoinInOneSwitch)
{
    // Case one: no user flags leaves ours as they are. Case two: a user --disable-features absorbs
    // our features, keeps AudioServiceOutOfProcess once and appends HardwareMediaKeyHandling, and
    // --no-zygote is not doubled. Case three: unrelated user flags come first, followed by ours.
    const QStringList ours{u"--disable-features=HardwareMediaKeyHandling,AudioServiceOutOfProcess"_s, u"--no-zygote"_s};
    const struct {
        QStringList user;
        QStringList merged;
    } cases[] = {
        {{}, ours},
        {{u"--disable-features=Translate,AudioServiceOutOfProcess"_s, u"--no-zygote"_s},
         {u"--disable-features=Translate,AudioServiceOutOfProcess,HardwareMediaKeyHandling"_s, u"--no-zygote"_s}},
        {{u"--enable-features=Foo"_s, u"--js-flags=--x"_s},
         {u"--enable-features=Foo"_s, u"--js-flags=--x"_s, ours[0], ours[1]}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(mergedChromiumFlags(c.user, ours), c.merged) << c.user.join(u' ').toStdString();
}

TEST(PlaybackCheck, ThePageEngineReportsItsCodecsAndKeySystems)
{
    // The outer optional says whether the probe has finished and the inner one whether the page
    // answered; the coroutine runs on the event loop that qWaitFor spins for up to 30 s.
    std::optional<std::optional<PlaybackSupport>> result;
    [](std::optional<std::optional<PlaybackSupport>> &out) -> QCoro::Task<> {
        out = co_await probePlaybackSupport();
    }(result);
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 30000));
    ASSERT_TRUE(*result);
    const PlaybackSupport &support = **result;
    // Debian's Qt WebEngine plays AAC through Media Source Extensions.
    EXPECT_FALSE(support.aac.isEmpty());
    EXPECT_TRUE(support.mediaSourceAac);
    EXPECT_TRUE(support.webAudio);
    // widevine is expected to be true exactly when widevineProblem is empty.
    EXPECT_EQ(support.widevine, support.widevineProblem.isEmpty());

    const QString report = playbackReport(support, WebEngineSetup{});
    EXPECT_TRUE(report.contains("Media Source Extensions:"_L1));
    EXPECT_EQ(report.contains("needs the Widevine content decryption module"_L1), !support.widevine)
        << report.toStdString();
    // A probe that gave no answer still produces a report, one that says the engine did not
    // answer.
    EXPECT_TRUE(playbackReport(std::nullopt, WebEngineSetup{}).contains("did not answer"_L1));
}

TEST(Inspector, OpensOnlyTheLoopbackAndSaysWhatThatMeans)
{
    // Without a port, no address is opened and there is no notice.
    EXPECT_EQ(inspectorRequest(std::nullopt).address, std::nullopt);
    EXPECT_TRUE(inspectorRequest(std::nullopt).notice.isEmpty());

    const InspectorRequest open = inspectorRequest(u"9222"_s);
    EXPECT_EQ(open.address, u"127.0.0.1:9222"_s);
    EXPECT_TRUE(open.notice.contains(u"anyone on this machine"_s)) << open.notice.toStdString();
    EXPECT_TRUE(open.notice.contains(u"http://127.0.0.1:9222"_s));

    // The empty string, 0, a value above 65535, a word and a negative number are each refused with
    // no address, but each refusal still carries a notice.
    for (const QString &bad : {u""_s, u"0"_s, u"65536"_s, u"yes"_s, u"-1"_s}) {
        const InspectorRequest refused = inspectorRequest(bad);
        EXPECT_FALSE(refused.address) << bad.toStdString();
        EXPECT_FALSE(refused.notice.isEmpty());
    }
}
