// SPDX-License-Identifier: GPL-3.0-or-later
#include "TemporaryHome.h"

#include "app/DesktopMotion.h"
#include "paint/FrameClock.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusVariant>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

using namespace velloran;
using namespace Qt::StringLiterals;

namespace {

// The desktop portal's settings as a desktop serves them, on the test's own session bus.
class PortalSettings : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    bool animations = false;

    void change(bool enabled)
    {
        animations = enabled;
        Q_EMIT SettingChanged(u"org.gnome.desktop.interface"_s, u"enable-animations"_s, QDBusVariant(enabled));
    }

public Q_SLOTS:
    QDBusVariant Read(const QString &scheme, const QString &key)
    {
        if (scheme != u"org.gnome.desktop.interface"_s || key != u"enable-animations"_s) {
            sendErrorReply(u"org.freedesktop.portal.Error.NotFound"_s, u"Requested setting not found"_s);
            return {};
        }
        // Read answers with the value in a variant of its own.
        return QDBusVariant(QVariant::fromValue(QDBusVariant(animations)));
    }

Q_SIGNALS:
    void SettingChanged(const QString &scheme, const QString &key, const QDBusVariant &value);
};

// Motion as the program starts, whatever a test left behind.
class DesktopMotionTest : public ::testing::Test {
protected:
    ~DesktopMotionTest() override { Motion::setEnabled(true); }
};

} // namespace

TEST_F(DesktopMotionTest, ThePortalsSettingSwitchesMotionAndIsFollowed)
{
    // The portal on a connection of its own, as another process would serve it.
    QDBusConnection desktop = QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"desktop"_s);
    ASSERT_TRUE(desktop.isConnected());
    PortalSettings portal;
    ASSERT_TRUE(desktop.registerObject(u"/org/freedesktop/portal/desktop"_s, &portal,
                                       QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
    ASSERT_TRUE(desktop.registerService(u"org.freedesktop.portal.Desktop"_s));

    DesktopMotion motion(QDBusConnection::sessionBus());
    QSignalSpy changes(&motion, &DesktopMotion::animationsEnabledChanged);
    ASSERT_TRUE(changes.wait(5'000));
    EXPECT_EQ(motion.animationsEnabled(), false);
    EXPECT_FALSE(Motion::isEnabled());

    // Another setting changing leaves motion alone; this one switches it, both ways.
    Q_EMIT portal.SettingChanged(u"org.gnome.desktop.interface"_s, u"font-name"_s, QDBusVariant(u"Sans 18"_s));
    portal.change(true);
    ASSERT_TRUE(changes.wait(5'000));
    EXPECT_EQ(changes.size(), 2);
    EXPECT_TRUE(Motion::isEnabled());
    portal.change(false);
    ASSERT_TRUE(changes.wait(5'000));
    EXPECT_FALSE(Motion::isEnabled());

    desktop.unregisterService(u"org.freedesktop.portal.Desktop"_s);
    desktop.unregisterObject(u"/org/freedesktop/portal/desktop"_s);
    QDBusConnection::disconnectFromBus(u"desktop"_s);
}

// Without a portal the setting is read through gsettings, here over a settings file of the
// test's own, and changes to it are followed as they are written.
TEST_F(DesktopMotionTest, WithoutAPortalGsettingsIsReadAndFollowed)
{
    if (QStandardPaths::findExecutable(u"gsettings"_s).isEmpty())
        GTEST_SKIP() << "gsettings is not installed";
    test::TemporaryHome home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    qputenv("GSETTINGS_BACKEND", "keyfile");
    const auto set = [](bool enabled) {
        return QProcess::execute(u"gsettings"_s, {u"set"_s, u"org.gnome.desktop.interface"_s, u"enable-animations"_s,
                                                  enabled ? u"true"_s : u"false"_s});
    };
    ASSERT_EQ(set(false), 0);

    DesktopMotion motion(QDBusConnection::sessionBus());
    EXPECT_TRUE(QTest::qWaitFor([&] { return motion.animationsEnabled() == false; }, 5'000));
    EXPECT_FALSE(Motion::isEnabled());
    // The monitor starts after the first reading; a change made once it runs is seen.
    QTest::qWait(500);
    ASSERT_EQ(set(true), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return motion.animationsEnabled() == true; }, 5'000));
    EXPECT_TRUE(Motion::isEnabled());
    qunsetenv("GSETTINGS_BACKEND");
    qunsetenv("XDG_CONFIG_HOME");
}

#include "DesktopMotionTest.moc"
