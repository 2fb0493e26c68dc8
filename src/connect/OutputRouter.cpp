// SPDX-License-Identifier: GPL-3.0-or-later
#include "connect/OutputRouter.h"

#include "connect/ConnectLog.h"
#include "connect/ConnectReading.h"
#include "connect/PlayerLookups.h"
#include "core/FailureForLog.h"


using namespace Qt::StringLiterals;

namespace velloran {

// `page` must not be null, as the assert holds. Its events, like those of any remote engine, pass
// through forward, so listeners only hear the output that is chosen now.
OutputRouter::OutputRouter(std::unique_ptr<AudioEngine> page, const SpotifyAPI &api, Clock &clock,
                           QSettings &settings, SoundOutputs &outputs, QObject *parent)
    : QObject(parent)
    , m_page(std::move(page))
    , m_api(api)
    , m_clock(clock)
    , m_settings(settings)
    , m_outputs(outputs)
{
    Q_ASSERT(m_page);
    m_page->onEvent = [this](const EngineEvent &event) { forward(m_page.get(), event); };
    // The device chosen last time is taken at its word until the service's list says otherwise.
    const QString id = settings.value(deviceKey).toString();
    // An empty or missing saved id means this computer, so no remote engine is made and the chosen
    // output stays unset here.
    if (!id.isEmpty())
        useRemote(OutputDevice{id, settings.value(deviceNameKey).toString(), settings.value(deviceTypeKey).toString()});

    // A choice made while the sound is elsewhere passes resume = true, so picking a device takes
    // the side back and plays it there.
    connect(&outputs, &SoundOutputs::chooseRequested, this, [this](const QString &deviceID) {
        choose(deviceID, m_outputs.soundWentTo().has_value());
    });
    connect(&outputs, &SoundOutputs::lookForDevicesRequested, this, [this] { lookForDevices(); });
    // This does something only while the sound is elsewhere. It clears that and asks the
    // controller to play, which goes to current().
    connect(&outputs, &SoundOutputs::takeBackRequested, this, [this] {
        if (!m_outputs.soundWentTo())
            return;
        m_outputs.setSoundWentTo(std::nullopt);
        emitEvent(engine_event::Remote{RemoteAction::play()});
    });
}

// The engines' callbacks are cleared first, so an event raised while the members are being torn
// down does not call back into this router.
OutputRouter::~OutputRouter()
{
    m_page->onEvent = nullptr;
    if (m_remote)
        m_remote->onEvent = nullptr;
}

AudioEngine &OutputRouter::current() const
{
    if (m_remote)
        return *m_remote;
    return *m_page;
}

// Busy while any devices or player lookup awaits its answer, or while the remote engine has a
// request under way.
bool OutputRouter::isBusy() const
{
    return m_lookups > 0 || (m_remote && m_remote->isBusy());
}

void OutputRouter::start()
{
    // This computer is always ready, so that the sound can come back to it at any time.
    m_page->start();
    if (m_remote)
        m_remote->start();
    // Set after both engines start, so a remote chosen later is started by useRemote.
    m_started = true;
    lookForDevices();
}

QCoro::Task<> OutputRouter::play(QStringList uris, qint64 startIndex, qint64 positionMs)
{
    // Playing here makes the deck sound on its own output again, so any note of where the sound
    // went is dropped.
    m_sounding = true;
    m_outputs.setSoundWentTo(std::nullopt);
    return current().play(std::move(uris), startIndex, positionMs);
}

void OutputRouter::pause()
{
    m_sounding = false;
    current().pause();
}

void OutputRouter::resume()
{
    m_sounding = true;
    m_outputs.setSoundWentTo(std::nullopt);
    current().resume();
}

void OutputRouter::seek(qint64 positionMs)
{
    current().seek(positionMs);
}

void OutputRouter::forward(const AudioEngine *from, const EngineEvent &event)
{
    // Only the chosen output speaks for the deck.
    if (from != &current())
        return;
    if (const auto *state = std::get_if<engine_event::State>(&event)) {
        // A state follows the engine's paused flag. A Cleared or NotReady ends the sounding.
        m_sounding = !state->state.paused;
    } else if (std::holds_alternative<engine_event::Cleared>(event)) {
        const bool wasSounding = m_sounding;
        m_sounding = false;
        // A Cleared from the page while it played means another app took the sound, so the player
        // is asked where it went. A remote engine reports that through soundWentTo instead.
        if (wasSounding && from == m_page.get())
            findWhereSoundWent();
    } else if (std::holds_alternative<engine_event::NotReady>(event)) {
        m_sounding = false;
    }
    emitEvent(event);
}

// Replaces the remote engine, or drops it when `device` is empty. The outputs are always told the
// new choice, with none meaning this computer.
void OutputRouter::useRemote(const std::optional<OutputDevice> &device)
{
    if (m_remote) {
        // The callback is cleared before release, so a request still running on the old engine
        // cannot forward events.
        m_remote->stop();
        m_remote->onEvent = nullptr;
        // A request under way finishes on an engine that no longer reports.
        m_remote.release()->deleteLater();
    }
    if (device) {
        m_remote = std::make_unique<ConnectEngine>(m_api, m_clock, m_outputs, *device);
        ConnectEngine *engine = m_remote.get();
        engine->onEvent = [this, engine](const EngineEvent &event) { forward(engine, event); };
        connect(engine, &ConnectEngine::soundWentTo, this, [this](const OutputDevice &to) {
            m_outputs.setSoundWentTo(to);
            lookForDevices();
        });
        // A device the service no longer knows gives the sound back to this computer.
        connect(engine, &ConnectEngine::deviceGone, this, &OutputRouter::fallBack);
        if (m_started)
            engine->start();
    }
    m_outputs.setChosen(device);
}

// Same id while the sound is not elsewhere changes nothing. An id missing from the list returns
// early and leaves the settings alone. Choosing the current device while the sound is elsewhere
// skips useRemote but still emits Cleared and, with goOn, play, so the side comes back.
void OutputRouter::choose(const QString &deviceID, bool resume)
{
    const QString currentID = m_remote ? m_remote->device().id : QString();
    m_outputs.setNotice(std::nullopt);
    if (deviceID == currentID && !m_outputs.soundWentTo())
        return;
    std::optional<OutputDevice> device;
    if (!deviceID.isEmpty()) {
        // If two entries share the id, the last one wins.
        for (const OutputDevice &listed : m_outputs.devices()) {
            if (listed.id == deviceID)
                device = listed;
        }
        if (!device)
            return;
    }
    // goOn is read before m_sounding is cleared, because the pause just below would lose whether
    // the deck was sounding.
    const bool goOn = resume || m_sounding;
    if (m_sounding)
        current().pause();
    m_sounding = false;
    m_outputs.setSoundWentTo(std::nullopt);
    // The same id keeps the running engine, so a take-back does not rebuild it.
    if (deviceID != currentID)
        useRemote(device);
    if (device) {
        m_settings.setValue(deviceKey, device->id);
        m_settings.setValue(deviceNameKey, device->name);
        m_settings.setValue(deviceTypeKey, device->type);
    } else {
        m_settings.remove(deviceKey);
        m_settings.remove(deviceNameKey);
        m_settings.remove(deviceTypeKey);
    }
    // Synced now, so the choice survives a quit before Qt writes the settings by itself.
    m_settings.sync();
    // The deck lets go of the old output's track; told to play, it starts the side again at
    // its place on the new one.
    emitEvent(engine_event::Cleared{});
    if (goOn)
        emitEvent(engine_event::Remote{RemoteAction::play()});
}

void OutputRouter::fallBack()
{
    // Already on this computer, so there is nothing to fall back from.
    if (!m_remote)
        return;
    // The name is copied before useRemote lets the engine go.
    const QString name = m_remote->device().name;
    m_sounding = false;
    useRemote(std::nullopt);
    m_settings.remove(deviceKey);
    m_settings.remove(deviceNameKey);
    m_settings.remove(deviceTypeKey);
    m_settings.sync();
    // Without a name, the notice reads "The device isn't available · This computer".
    m_outputs.setNotice((name.isEmpty() ? u"The device"_s : name) + u" isn't available · This computer"_s);
    emitEvent(engine_event::Cleared{});
}

void OutputRouter::lookForDevices()
{
    // Every lookup raises m_lookups and lowers it in lookupAnswered. QCoro::connect drops the
    // answer if the router is gone.
    ++m_lookups;
    QCoro::connect(askDevices(m_api), this, [this](ServiceAnswer<QList<OutputDevice>> answer) {
        lookupAnswered();
        if (!answer.failure)
            takeDevices(std::move(answer.value));
        else // the list stays as it was; the menu can look again
            qCDebug(connectLog) << "the devices were not read:" << failureForLog(answer.failure);
    });
}

void OutputRouter::takeDevices(QList<OutputDevice> devices)
{
    const std::optional<QString> own = m_page->connectDeviceID();
    // The page's own Connect id, when it has one, is taken out, so the list holds only other
    // devices.
    devices.removeIf([&own](const OutputDevice &device) { return own && device.id == *own; });
    m_outputs.setDevices(devices);
    if (!m_remote)
        return;
    const QString chosen = m_remote->device().id;
    const auto listed = std::find_if(devices.cbegin(), devices.cend(),
                                     [&chosen](const OutputDevice &device) { return device.id == chosen; });
    // A chosen id missing from a fresh list falls back. A listed device with a new name or type
    // only updates what the outputs show.
    if (listed == devices.cend())
        fallBack();
    else if (listed->name != m_remote->device().name || listed->type != m_remote->device().type)
        m_outputs.setChosen(*listed);
}

void OutputRouter::findWhereSoundWent()
{
    ++m_lookups;
    QCoro::connect(askPlayer(m_api, m_clock), this, [this](ServiceAnswer<std::optional<PlayerReading>> answer) {
        lookupAnswered();
        if (answer.failure) // nothing is known of where the sound went, so nothing changes
            qCDebug(connectLog) << "the player was not read:" << failureForLog(answer.failure);
        const std::optional<PlayerReading> &reading = answer.value;
        const std::optional<QString> own = m_page->connectDeviceID();
        // Still this computer's output, and another device has the playback.
        if (!m_remote && reading && reading->device && (!own || reading->device->id != *own)) {
            m_outputs.setSoundWentTo(*reading->device);
            lookForDevices();
        }
    });
}

void OutputRouter::lookupAnswered()
{
    // Every call pairs with one increment in lookForDevices or findWhereSoundWent.
    Q_ASSERT(m_lookups > 0);
    --m_lookups;
}

} // namespace velloran
