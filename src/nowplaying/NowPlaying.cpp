// SPDX-License-Identifier: GPL-3.0-or-later
#include "nowplaying/NowPlaying.h"

#include "model/CoverFileName.h"
#include "model/OwnFolder.h"
#include "nowplaying/MprisAdaptors.h"
#include "nowplaying/NowPlayingLog.h"

#include <QBuffer>
#include <QCoroNetworkReply>
#include <QDBusMessage>
#include <QFileInfo>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QStringList>

#include <chrono>
#include <memory>

using namespace Qt::StringLiterals;

namespace velloran {
namespace {

// Publishes the playback controller's state as an MPRIS player on a D-Bus connection and hands the
// bus's commands back to the controller. Each controller signal calls scheduleUpdate, which queues
// a single update. That update recomputes metadata, status, rate and transport, and sends one
// PropertiesChanged holding only what differs from the last published values. Through noteAnchor
// it also emits Seeked when a start is confirmed or the position jumps. Bus commands become
// RemoteActions that reach the controller on a later event-loop turn. A cover is read from the
// artwork folder or downloaded and written there, then published as a local file URL; fetching it
// ends by scheduling another update.
const QString rootInterface = u"org.mpris.MediaPlayer2"_s;
const QString playerInterface = u"org.mpris.MediaPlayer2.Player"_s;
// 20 * 1024 * 1024 = 20971520 bytes, the most a cover may have, whether it is read from the folder
// or downloaded.
constexpr qint64 largestCover = 20 * 1024 * 1024;
// A position that differs this much from where it was expected to run is a jump.
constexpr qint64 jumpThresholdMs = 1000;

// D-Bus object path elements allow only ASCII letters, digits and underscores, so each other
// character becomes "_": "ab-c.1" gives "ab_c_1". An empty element is not allowed either, so an
// empty id gives "_".
QString pathElement(const QString &text)
{
    static const QRegularExpression invalid(u"[^A-Za-z0-9_]"_s);
    QString element = QString(text).replace(invalid, u"_"_s);
    return element.isEmpty() ? u"_"_s : element;
}

// Only bytes that Qt can decode into an image of known size pass, so a broken cached file or a
// downloaded error page is never published as a cover.
bool isImage(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    (void)buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return reader.canRead() && reader.size().isValid();
}

// Gives nullopt when there is no network manager, when the request fails, or when the body is
// larger than largestCover. The transfer timeout aborts a download that receives no data for 60
// seconds.
QCoro::Task<std::optional<QByteArray>> plainGet(QNetworkAccessManager *network, QUrl url)
{
    if (!network)
        co_return std::nullopt;
    QNetworkRequest request(url);
    request.setTransferTimeout(60000);
    // The reply is owned here, so it is deleted on every return path.
    std::unique_ptr<QNetworkReply> reply(co_await network->get(request));
    if (reply->error() != QNetworkReply::NoError)
        co_return std::nullopt;
    // Reading one byte past the limit is enough to tell an oversized body from one of exactly
    // largestCover bytes.
    QByteArray bytes = reply->read(largestCover + 1);
    if (bytes.size() > largestCover)
        co_return std::nullopt;
    co_return bytes;
}

} // namespace

NowPlaying::NowPlaying(PlaybackController &controller, Clock &clock, QDBusConnection connection, Options options,
                       QObject *parent)
    : QObject(parent), m_controller(controller), m_clock(clock), m_connection(std::move(connection)),
      m_options(std::move(options))
{
    if (!m_options.download) {
        m_options.download = [network = m_options.network](QUrl url) { return plainGet(network, std::move(url)); };
    }
    // Both adaptors are children of this object and are exported with it. Only the player adaptor
    // is kept, because noteAnchor emits Seeked through it.
    new MprisRootAdaptor(this);
    m_playerAdaptor = new MprisPlayerAdaptor(this);

    connect(&m_controller, &PlaybackController::recordChanged, this, &NowPlaying::scheduleUpdate);
    connect(&m_controller, &PlaybackController::sideIndexChanged, this, &NowPlaying::scheduleUpdate);
    connect(&m_controller, &PlaybackController::trackIndexChanged, this, &NowPlaying::scheduleUpdate);
    connect(&m_controller, &PlaybackController::statusChanged, this, &NowPlaying::scheduleUpdate);
    connect(&m_controller, &PlaybackController::positionAnchored, this, &NowPlaying::scheduleUpdate);
    connect(&m_controller, &PlaybackController::availableChanged, this, &NowPlaying::scheduleUpdate);
    // Every start publishes its side; its confirmation may come within the same update.
    connect(&m_controller, &PlaybackController::sideIndexPublished, this, [this] {
        m_startWaiting = true;
        scheduleUpdate();
    });

    // The steps short-circuit, so a failure skips the ones after it. m_registered then keeps
    // emitPropertiesChanged silent and tells the destructor whether there is anything to
    // unregister.
    m_registered = m_connection.isConnected()
        && m_connection.registerObject(QString::fromLatin1(objectPath), this, QDBusConnection::ExportAdaptors)
        && m_connection.registerService(m_options.serviceName);
    if (!m_registered)
        qCDebug(nowPlayingLog) << "MPRIS player not on the session bus";
    // The first update compares against this and reads the published track id from it, so it must
    // hold the NoTrack id before any update runs.
    m_metadata = {{u"mpris:trackid"_s, QVariant::fromValue(QDBusObjectPath(QString::fromLatin1(noTrackPath)))}};
    // Starting from the current value, the first update announces the transport capabilities only
    // if they change afterwards.
    m_transport = offersTransport();
}

NowPlaying::~NowPlaying()
{
    if (m_registered) {
        m_connection.unregisterService(m_options.serviceName);
        m_connection.unregisterObject(QString::fromLatin1(objectPath));
    }
}

void NowPlaying::scheduleUpdate()
{
    // Several fields change in one step; one update after it publishes them together.
    if (m_updateScheduled)
        return;
    m_updateScheduled = true;
    // The flag is cleared before update runs, so a change made during update schedules a fresh one
    // rather than being lost.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_updateScheduled = false;
            update();
        },
        Qt::QueuedConnection);
}

// For example, record id "a-1", side 0, track 2 gives "/app/velloran/record/a_1/side0/track2".
// NoTrack stands for no record or no current track.
QDBusObjectPath NowPlaying::currentTrackId() const
{
    const auto &record = m_controller.record();
    if (!record || !m_controller.currentTrack())
        return QDBusObjectPath(QString::fromLatin1(noTrackPath));
    return QDBusObjectPath(u"/app/velloran/record/"_s + pathElement(record->id) + u"/side"_s
                           + QString::number(m_controller.sideIndex()) + u"/track"_s
                           + QString::number(m_controller.trackIndex()));
}

// mpris:length is in microseconds: a track of 215000 ms gives 215000000. mpris:artUrl is added
// only once this exact cover URL has a cached file. Otherwise a fetch starts, and its completion
// schedules an update that adds the URL.
QVariantMap NowPlaying::computeMetadata()
{
    const auto &record = m_controller.record();
    const Side *side = m_controller.currentSide();
    const Track *track = m_controller.currentTrack();
    if (!record || !side || !track)
        return {{u"mpris:trackid"_s, QVariant::fromValue(currentTrackId())}};

    QVariantMap metadata{
        {u"mpris:trackid"_s, QVariant::fromValue(currentTrackId())},
        {u"xesam:title"_s, track->title},
        {u"xesam:artist"_s, QStringList{track->artist}},
        {u"xesam:album"_s, QString(record->title + u" \u00B7 Side "_s + side->letter())},
        {u"xesam:albumArtist"_s, QStringList{record->artist}},
        {u"mpris:length"_s, qlonglong(track->durationMs) * 1000},
        {u"xesam:url"_s, track->uri},
    };
    if (record->artworkURL) {
        if (m_artwork && m_artwork->first == *record->artworkURL)
            metadata.insert(u"mpris:artUrl"_s, m_artwork->second.toString());
        else
            loadArtwork(*record->artworkURL);
    }
    return metadata;
}

void NowPlaying::update()
{
    // This is read before m_metadata is replaced, so noteAnchor compares the previously published
    // track with the current one.
    const QDBusObjectPath publishedTrack = m_metadata.value(u"mpris:trackid"_s).value<QDBusObjectPath>();
    const QVariantMap metadata = computeMetadata();
    const QString status = playbackStatus();
    const double currentRate = rate();

    QVariantMap changed;
    if (metadata != m_metadata) {
        m_metadata = metadata;
        changed.insert(u"Metadata"_s, m_metadata);
    }
    if (status != m_status) {
        m_status = status;
        changed.insert(u"PlaybackStatus"_s, m_status);
    }
    // An exact comparison is enough because rate only ever returns 0.0 or 1.0.
    if (currentRate != m_rate) {
        m_rate = currentRate;
        changed.insert(u"Rate"_s, m_rate);
    }
    if (const bool transport = offersTransport(); transport != m_transport) {
        m_transport = transport;
        for (const QString &capability : {u"CanPlay"_s, u"CanPause"_s, u"CanGoNext"_s, u"CanGoPrevious"_s, u"CanSeek"_s})
            changed.insert(capability, transport);
    }

    // This runs on every update, even when nothing changed, so the last known position and time
    // follow each controller signal.
    noteAnchor(publishedTrack == currentTrackId());
    if (!changed.isEmpty()) {
        emitPropertiesChanged(playerInterface, changed);
        // published is emitted even when the player is not registered, since emitPropertiesChanged
        // only skips the bus send.
        Q_EMIT published();
    }
}

// While playing, at 10000 ms and 3000 ms of clock later, 13000 is expected. A position of 13400
// differs by 400 and gives no signal; 20000 differs by 7000 and gives Seeked(20000000). While
// paused the expected position stays put. A changed track never counts as a jump. While status is
// starting, the waiting flag stays set; a start that settles paused clears it without a signal.
void NowPlaying::noteAnchor(bool sameTrack)
{
    // Seeked tells the desktop where the position stands when its clock cannot know: a
    // start confirmed at the engine's position, or a jump. A position running on as
    // expected, or a new track starting, is read from Position without a signal. While a
    // start waits, the rate is 0 and nothing is signalled.
    using Status = PlaybackController::Status;
    const Instant now = m_clock.now();
    const qint64 position = m_controller.trackPosition(now);
    const Status status = m_controller.status();
    bool seeked = false;
    if (m_controller.currentTrack() && status != Status::starting) {
        if (m_startWaiting) {
            m_startWaiting = false;
            seeked = status == Status::playing;
        } else {
            qint64 expected = m_lastPositionMs;
            if (m_lastPlaying)
                expected += std::chrono::duration_cast<std::chrono::milliseconds>(now - m_lastPositionAt).count();
            seeked = sameTrack && std::abs(position - expected) > jumpThresholdMs;
        }
    }
    if (seeked)
        Q_EMIT m_playerAdaptor->Seeked(qlonglong(position) * 1000);
    m_lastPositionMs = position;
    m_lastPositionAt = now;
    m_lastPlaying = status == Status::playing;
}

void NowPlaying::emitPropertiesChanged(const QString &interface, const QVariantMap &changed)
{
    if (!m_registered)
        return;
    QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(objectPath),
                                                     u"org.freedesktop.DBus.Properties"_s, u"PropertiesChanged"_s);
    // The arguments follow the Properties signal: the interface name, the changed values, and an
    // empty list of invalidated names.
    signal << interface << changed << QStringList();
    m_connection.send(signal);
}

// A starting side already reports Playing, while rate stays 0 until the engine confirms it.
QString NowPlaying::playbackStatus() const
{
    using Status = PlaybackController::Status;
    if (!m_controller.record() || !m_controller.currentTrack())
        return u"Stopped"_s;
    switch (m_controller.status()) {
    case Status::starting:
    case Status::playing:
        return u"Playing"_s;
    case Status::paused:
        return u"Paused"_s;
    case Status::idle:
    case Status::sideEnded:
        break;
    }
    return u"Stopped"_s;
}

qint64 NowPlaying::positionMicroseconds() const
{
    return m_controller.trackPosition(m_clock.now()) * 1000;
}

double NowPlaying::rate() const
{
    return m_controller.currentTrack() && m_controller.status() == PlaybackController::Status::playing ? 1.0 : 0.0;
}

// The QPointer drops the command if the controller is gone before the queued call runs. The call
// is also queued on this object, so it is discarded if this object is destroyed first.
void NowPlaying::perform(RemoteAction action)
{
    // Handed over on a later turn, like every other remote command the controller hears.
    // Each call is one deliberate command, so none is dropped as a repeat: two quick
    // PlayPause calls pause and resume.
    QPointer<PlaybackController> controller(&m_controller);
    QMetaObject::invokeMethod(
        this,
        [controller, action] {
            if (controller)
                controller->command(action);
        },
        Qt::QueuedConnection);
}

void NowPlaying::play() { perform(RemoteAction::play()); }
void NowPlaying::pause() { perform(RemoteAction::pause()); }
void NowPlaying::playPause() { perform(RemoteAction::toggle()); }

// Any rate other than 0 does nothing, since the published range is 0 to 1.
void NowPlaying::setRate(double rate)
{
    if (rate == 0.0)
        perform(RemoteAction::pause());
}
// A side cannot be stopped half-way like a file; stopping leaves the needle where it is.
void NowPlaying::stop() { perform(RemoteAction::pause()); }
void NowPlaying::next() { perform(RemoteAction::next()); }
void NowPlaying::previous() { perform(RemoteAction::previous()); }

// The offset is truncated to milliseconds. At 200000 ms in a 210000 ms track, +15000000 µs targets
// 215000, which is at or past the end, so the action is next. A target below 0 seeks to 0.
void NowPlaying::seekBy(qint64 offsetMicroseconds)
{
    const Track *track = m_controller.currentTrack();
    if (!track)
        return;
    const qint64 target = m_controller.trackPosition(m_clock.now()) + offsetMicroseconds / 1000;
    if (target >= track->durationMs) {
        perform(RemoteAction::next());
        return;
    }
    perform(RemoteAction::seek(std::max<qint64>(target, 0)));
}

// A stale track id or a position outside 0 to the track's length in microseconds is ignored.
// Exactly the length is accepted as a seek, unlike seekBy, which moves to the next track there.
void NowPlaying::setPosition(const QDBusObjectPath &trackId, qint64 positionMicroseconds)
{
    const Track *track = m_controller.currentTrack();
    if (!track || trackId != currentTrackId())
        return;
    if (positionMicroseconds < 0 || positionMicroseconds > track->durationMs * 1000)
        return;
    perform(RemoteAction::seek(positionMicroseconds / 1000));
}

void NowPlaying::raise()
{
    if (m_options.raise)
        m_options.raise();
}

void NowPlaying::quit()
{
    if (m_options.quit)
        m_options.quit();
}

// computeMetadata runs on every update, so without this check each update would start another
// fetch of the same cover.
void NowPlaying::loadArtwork(QUrl url)
{
    if (m_artworkLoading == url)
        return;
    m_artworkLoading = url;
    fetchArtwork(std::move(url));
}

QCoro::Task<> NowPlaying::fetchArtwork(QUrl url)
{
    // Everything needed is copied before the first co_await; after it, self tells whether this
    // object still exists.
    QPointer<NowPlaying> self(this);
    const Download download = m_options.download;
    const QString directory = m_options.artworkDirectory;
    const QString name = coverFileName(url);
    // The folder is opened without following a link at its name, as the artwork store does.
    const auto artworkFolder = [&directory] {
        const QFileInfo folder(directory);
        return OwnFolder::open(folder.path(), folder.fileName());
    };

    // The artwork store may have the bytes already; otherwise they are fetched and kept
    // under the same name, so both caches agree.
    std::optional<QByteArray> bytes;
    // Without an artwork directory nothing is read or cached, so no mpris:artUrl is ever
    // published.
    if (!directory.isEmpty())
        bytes = artworkFolder().read(name, largestCover);
    bool fresh = false;
    // A cached file that is missing or not an image is downloaded again; fresh marks bytes that
    // must still be written.
    if (!bytes || !isImage(*bytes)) {
        bytes = co_await download(url);
        fresh = true;
    }
    if (!self)
        co_return;
    // The loading mark is cleared only if it still names this URL, because a later loadArtwork for
    // another cover may have replaced it.
    const auto finish = [&] {
        if (m_artworkLoading == url)
            m_artworkLoading.reset();
    };
    if (!bytes || !isImage(*bytes) || directory.isEmpty()) {
        finish();
        co_return;
    }
    const OwnFolder folder = artworkFolder();
    // A cover found in the folder is not written again. A failed write leaves the cover
    // unpublished and lets a later update try again.
    if (fresh && !folder.write(name, *bytes)) {
        finish();
        co_return;
    }
    // Only one cover is cached; a new one replaces the previous URL pair.
    m_artwork = std::pair{url, QUrl::fromLocalFile(folder.path() + u'/' + name)};
    finish();
    // Queued: a download that needed no wait finishes inside an update.
    scheduleUpdate();
}

} // namespace velloran
