// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace velloran {

// A Spotify Connect device of the account, as the service lists it.
struct OutputDevice {
    QString id;
    QString name;
    QString type; // the service's word: "Speaker", "Smartphone", "Computer", ...
    bool active = false;

    bool operator==(const OutputDevice &) const = default;
};

// The device's kind in the words of the output plate ("speaker", "phone").
QString outputKindText(const QString &type);

// Where the deck's sound goes, as the scenes and the menus see it: this computer (the
// page's player, the default) or a Connect device of the account. The library that drives
// the devices fills it in and hears the requests; the views read it and ask through it.
class SoundOutputs : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // The account's other devices (this computer's own is not among them).
    const QList<OutputDevice> &devices() const { return m_devices; }
    // The device chosen; none means this computer.
    const std::optional<OutputDevice> &chosen() const { return m_chosen; }
    // Something to tell about the output: a device gone, a device that failed.
    const std::optional<QString> &notice() const { return m_notice; }
    // Another app took the sound to this device while the deck played.
    const std::optional<OutputDevice> &soundWentTo() const { return m_soundWentTo; }
    // The line of the output plate: "This computer", "Kitchen · speaker", "Playing on Phone".
    QString plateText() const;
    // The plate's name for assistive technology: the line with what the button does.
    QString plateAccessibleName() const;

    // What the user can see, which sets how often a device's state is asked for.
    bool turntableShown() const { return m_turntableShown; }
    bool windowShown() const { return m_windowShown; }
    void setTurntableShown(bool shown);
    void setWindowShown(bool shown);

    // The user's requests, carried out by the library that drives the devices.
    void choose(const QString &deviceID) { Q_EMIT chooseRequested(deviceID); }
    void chooseThisComputer() { Q_EMIT chooseRequested(QString()); }
    void lookForDevices() { Q_EMIT lookForDevicesRequested(); }
    // Play where the sound went, or bring it back to the chosen output.
    void followSound();
    void takeSoundBack() { Q_EMIT takeBackRequested(); }

    // Set by the library that drives the devices.
    void setDevices(const QList<OutputDevice> &devices);
    void setChosen(const std::optional<OutputDevice> &device);
    void setNotice(const std::optional<QString> &notice);
    void setSoundWentTo(const std::optional<OutputDevice> &device);

Q_SIGNALS:
    void devicesChanged();
    void chosenChanged();
    void noticeChanged();
    void soundWentToChanged();
    void attentionChanged();
    void chooseRequested(const QString &deviceID);
    void lookForDevicesRequested();
    void takeBackRequested();

private:
    QList<OutputDevice> m_devices;
    std::optional<OutputDevice> m_chosen;
    std::optional<QString> m_notice;
    std::optional<OutputDevice> m_soundWentTo;
    bool m_turntableShown = false;
    bool m_windowShown = true;
};

} // namespace velloran
