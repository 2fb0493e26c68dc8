// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>
#include <QPointer>

#include <optional>

class QProcess;

namespace velloran {

// Whether the desktop wants things on screen to move, followed while the program runs and
// handed to the program's one motion switch. Qt has no such hint of its own; the desktop's
// setting (GNOME's "enable-animations", which other desktops' portals answer too) is read
// through the desktop portal's settings when a portal runs, else through gsettings, and each
// change of it is followed. Where neither answers, motion stays as it was.
class DesktopMotion final : public QObject {
    Q_OBJECT

public:
    static constexpr auto scheme = "org.gnome.desktop.interface";
    static constexpr auto key = "enable-animations";

    explicit DesktopMotion(QDBusConnection bus, QObject *parent = nullptr);
    ~DesktopMotion() override;

    // What the desktop said last, if it said anything.
    std::optional<bool> animationsEnabled() const { return m_enabled; }

Q_SIGNALS:
    void animationsEnabledChanged();

private Q_SLOTS:
    void portalSettingChanged(const QString &scheme, const QString &key, const QDBusVariant &value);

private:
    // Reads "true" or "false" as gsettings prints a boolean, alone or after the key.
    static std::optional<bool> readGsettingsValue(QByteArray printed);
    void askPortal();
    void askGsettings();
    void followGsettings();
    void learn(bool enabled);

    QDBusConnection m_bus;
    QPointer<QProcess> m_monitor;
    std::optional<bool> m_enabled;
};

} // namespace velloran
