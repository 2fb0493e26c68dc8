// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/SoundOutputs.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace velloran {

// Known service words map to the plate's words, with both cast kinds read as "cast device"; any
// other word is shown lower-cased ("Robot" becomes "robot"), and an empty one becomes "device".
QString outputKindText(const QString &type)
{
    static const QHash<QString, QString> words{
        {u"Computer"_s, u"computer"_s},        {u"Smartphone"_s, u"phone"_s},   {u"Tablet"_s, u"tablet"_s},
        {u"Speaker"_s, u"speaker"_s},          {u"TV"_s, u"TV"_s},              {u"AVR"_s, u"receiver"_s},
        {u"STB"_s, u"set-top box"_s},          {u"AudioDongle"_s, u"dongle"_s}, {u"GameConsole"_s, u"console"_s},
        {u"CastVideo"_s, u"cast device"_s},    {u"CastAudio"_s, u"cast device"_s},
        {u"Automobile"_s, u"car"_s},           {u"Smartwatch"_s, u"watch"_s},
    };
    const auto found = words.constFind(type);
    if (found != words.cend())
        return *found;
    return type.isEmpty() ? u"device"_s : type.toLower();
}

// Sound taken elsewhere outranks a notice, and a notice outranks the chosen device, so while a
// notice is set the chosen device's name is hidden.
QString SoundOutputs::plateText() const
{
    if (m_soundWentTo)
        return u"Playing on "_s + m_soundWentTo->name;
    if (m_notice)
        return *m_notice;
    if (m_chosen)
        return m_chosen->name + u" · "_s + outputKindText(m_chosen->type);
    return u"This computer"_s;
}

QString SoundOutputs::plateAccessibleName() const
{
    return u"Play on: "_s + plateText();
}

// Each setter signals only on a real change; both visibility setters share attentionChanged, so a
// listener rereads both flags.
void SoundOutputs::setTurntableShown(bool shown)
{
    if (m_turntableShown == shown)
        return;
    m_turntableShown = shown;
    Q_EMIT attentionChanged();
}

void SoundOutputs::setWindowShown(bool shown)
{
    if (m_windowShown == shown)
        return;
    m_windowShown = shown;
    Q_EMIT attentionChanged();
}

// Does nothing unless sound went elsewhere; otherwise it asks through chooseRequested with that
// device's id, the same path as choose.
void SoundOutputs::followSound()
{
    if (m_soundWentTo)
        Q_EMIT chooseRequested(m_soundWentTo->id);
}

// The lists are compared element by element, so setting an equal list emits nothing.
void SoundOutputs::setDevices(const QList<OutputDevice> &devices)
{
    if (m_devices == devices)
        return;
    m_devices = devices;
    Q_EMIT devicesChanged();
}

void SoundOutputs::setChosen(const std::optional<OutputDevice> &device)
{
    if (m_chosen == device)
        return;
    m_chosen = device;
    Q_EMIT chosenChanged();
}

void SoundOutputs::setNotice(const std::optional<QString> &notice)
{
    if (m_notice == notice)
        return;
    m_notice = notice;
    Q_EMIT noticeChanged();
}

void SoundOutputs::setSoundWentTo(const std::optional<OutputDevice> &device)
{
    if (m_soundWentTo == device)
        return;
    m_soundWentTo = device;
    Q_EMIT soundWentToChanged();
}

} // namespace velloran
