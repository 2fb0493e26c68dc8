// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/turntable/PlayOnMenu.h"

#include "playback/SoundOutputs.h"

#include <QActionGroup>

using namespace Qt::StringLiterals;

namespace velloran {

PlayOnMenu::PlayOnMenu(SoundOutputs &outputs, QWidget *parent)
    : QMenu(u"Play On"_s, parent)
    , m_outputs(outputs)
{
    // Every opening rebuilds the actions from the outputs' current state, so choices made
    // elsewhere show; m_looked limits the device search to the first opening.
    connect(this, &QMenu::aboutToShow, this, [this] {
        // The first opening asks the service, in case the list is older than the devices.
        if (!m_looked) {
            m_looked = true;
            m_outputs.lookForDevices();
        }
        fill();
    });
    // A list that arrives while the menu is open shows at once.
    connect(&outputs, &SoundOutputs::devicesChanged, this, [this] {
        if (isVisible())
            fill();
    });
    // Filled once at construction as well, so the menu already holds its actions before it first
    // opens.
    fill();
}

void PlayOnMenu::fill()
{
    clear();
    // The follow and take-back pair sits above the outputs only while soundWentTo() names a
    // device, and that device's name goes into the first action's title.
    if (const auto &away = m_outputs.soundWentTo()) {
        connect(addAction(u"Follow to "_s + away->name), &QAction::triggered, &m_outputs,
                [this] { m_outputs.followSound(); });
        connect(addAction(u"Take the Sound Back"_s), &QAction::triggered, &m_outputs,
                [this] { m_outputs.takeSoundBack(); });
        addSeparator();
    }
    auto *group = new QActionGroup(this);
    group->setExclusive(true);
    // This Computer is added with a default QString id, the same value chosen takes when nothing
    // is chosen, so it is the checked entry then.
    const QString chosen = m_outputs.chosen() ? m_outputs.chosen()->id : QString();
    const auto addOutput = [this, group, &chosen](const QString &title, const QString &id) {
        QAction *action = addAction(title);
        action->setCheckable(true);
        action->setChecked(id == chosen);
        group->addAction(action);
        // The id is captured by value, since the action and its slot outlive this call.
        connect(action, &QAction::triggered, &m_outputs, [this, id] { m_outputs.choose(id); });
    };
    addOutput(u"This Computer"_s, QString());
    for (const OutputDevice &device : m_outputs.devices())
        addOutput(device.name + u" · "_s + outputKindText(device.type), device.id);
    addSeparator();
    connect(addAction(u"Look for Devices Again"_s), &QAction::triggered, &m_outputs,
            [this] { m_outputs.lookForDevices(); });
}

} // namespace velloran
