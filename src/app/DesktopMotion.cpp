// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/DesktopMotion.h"

#include "paint/FrameClock.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QProcess>

using namespace Qt::StringLiterals;

namespace velloran {

namespace {

// The portal's bus name, object path and settings interface, used alike for the Read call and the
// SettingChanged subscription.
const QString portalService = u"org.freedesktop.portal.Desktop"_s;
const QString portalPath = u"/org/freedesktop/portal/desktop"_s;
const QString settingsInterface = u"org.freedesktop.portal.Settings"_s;

// The portal's Read wraps the value in one more variant than its ReadOne does.
QVariant unwrapped(QVariant value)
{
    // Loops rather than unwrapping once, so a value wrapped twice, as Read returns it, and once,
    // as SettingChanged carries it, both end as the plain value.
    while (value.metaType() == QMetaType::fromType<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

std::optional<bool> asBoolean(const QVariant &value)
{
    // Only a real boolean counts; a string "true" or an integer gives nullopt rather than being
    // converted.
    if (value.metaType() != QMetaType::fromType<bool>())
        return std::nullopt;
    return value.toBool();
}

} // namespace

DesktopMotion::DesktopMotion(QDBusConnection bus, QObject *parent)
    : QObject(parent)
    , m_bus(std::move(bus))
{
    // Without a connected bus the portal is skipped and gsettings is asked at once.
    if (m_bus.isConnected())
        askPortal();
    else
        askGsettings();
}

DesktopMotion::~DesktopMotion()
{
    // Disconnecting first keeps the monitor's last output from reaching learn() while this object
    // is destroyed; the kill and a wait of up to one second end the child process.
    if (m_monitor) {
        m_monitor->disconnect(this);
        m_monitor->kill();
        m_monitor->waitForFinished(1000);
    }
}

std::optional<bool> DesktopMotion::readGsettingsValue(QByteArray printed)
{
    // Takes what follows the last colon, so a monitor line "enable-animations: false" and a get
    // line "false" both read as false; anything else, a quoted 'true' among them, gives nullopt.
    printed = printed.trimmed();
    // "gsettings monitor" prints the key before the value.
    if (const qsizetype colon = printed.lastIndexOf(':'); colon >= 0)
        printed = printed.mid(colon + 1).trimmed();
    if (printed == "true")
        return true;
    if (printed == "false")
        return false;
    return std::nullopt;
}

void DesktopMotion::askPortal()
{
    // The slot's signature is matched by its types' names, known only once registered.
    qRegisterMetaType<QDBusVariant>();
    // Subscribed before the Read is sent, so a change made while the Read is pending is not
    // missed.
    m_bus.connect(portalService, portalPath, settingsInterface, u"SettingChanged"_s, this,
                  SLOT(portalSettingChanged(QString, QString, QDBusVariant)));
    QDBusMessage read = QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface, u"Read"_s);
    // Read takes the namespace first, then the key.
    read << QString::fromLatin1(scheme) << QString::fromLatin1(key);
    // Asked without waiting: a portal started on demand may take a moment to answer.
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(read), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        // deleteLater, because the watcher is still inside its own finished signal.
        watcher->deleteLater();
        const QDBusMessage reply = watcher->reply();
        // An error reply, such as a portal that lacks the Settings interface, gives nullopt just
        // as a value that is not a boolean does.
        const std::optional<bool> enabled = reply.type() == QDBusMessage::ReplyMessage
                                                ? asBoolean(unwrapped(reply.arguments().value(0)))
                                                : std::nullopt;
        if (enabled) {
            learn(*enabled);
            return;
        }
        // No portal, or one that does not know the setting.
        m_bus.disconnect(portalService, portalPath, settingsInterface, u"SettingChanged"_s, this,
                         SLOT(portalSettingChanged(QString, QString, QDBusVariant)));
        askGsettings();
    });
}

void DesktopMotion::portalSettingChanged(const QString &changedScheme, const QString &changedKey,
                                         const QDBusVariant &value)
{
    // SettingChanged comes for every setting the portal holds; all but this namespace and key are
    // ignored.
    if (changedScheme != QLatin1String(scheme) || changedKey != QLatin1String(key))
        return;
    if (const std::optional<bool> enabled = asBoolean(unwrapped(value.variant())))
        learn(*enabled);
}

void DesktopMotion::askGsettings()
{
    auto *get = new QProcess(this);
    // The monitor starts only after get exits with code 0, so where gsettings is missing or lacks
    // the key nothing is followed; an unreadable value still starts it.
    connect(get, &QProcess::finished, this, [this, get](int code, QProcess::ExitStatus status) {
        get->deleteLater();
        if (status != QProcess::NormalExit || code != 0)
            return; // no gsettings, or no such setting: nothing to follow
        if (const std::optional<bool> enabled = readGsettingsValue(get->readAllStandardOutput()))
            learn(*enabled);
        followGsettings();
    });
    // A process that fails to start never emits finished, so it is deleted here; after a crash
    // finished still comes and deletes it there.
    connect(get, &QProcess::errorOccurred, get, [get](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            get->deleteLater();
    });
    get->start(u"gsettings"_s, {u"get"_s, QString::fromLatin1(scheme), QString::fromLatin1(key)});
}

void DesktopMotion::followGsettings()
{
    m_monitor = new QProcess(this);
    // Only whole lines are read; a partial line stays buffered until the rest arrives.
    connect(m_monitor, &QProcess::readyReadStandardOutput, this, [this] {
        while (m_monitor->canReadLine())
            if (const std::optional<bool> enabled = readGsettingsValue(m_monitor->readLine()))
                learn(*enabled);
    });
    m_monitor->start(u"gsettings"_s, {u"monitor"_s, QString::fromLatin1(scheme), QString::fromLatin1(key)});
}

void DesktopMotion::learn(bool enabled)
{
    // An equal value changes nothing, so the signal fires only on a real change; the first answer
    // always counts because m_enabled starts empty.
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    Motion::setEnabled(enabled);
    Q_EMIT animationsEnabledChanged();
}

} // namespace velloran
