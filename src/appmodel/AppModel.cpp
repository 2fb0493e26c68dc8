// SPDX-License-Identifier: GPL-3.0-or-later
#include "appmodel/AppModel.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace velloran {

AppModel::AppModel(Services services, QObject *parent)
    : QObject(parent)
    , m_clock(services.clock)
    , m_settings(services.settings)
    , m_navigation(std::make_unique<Navigation>())
{
    m_history = std::make_unique<PlayHistory>(m_clock);
    m_auth = std::make_unique<SpotifyAuth>(services.spotify, services.network, m_clock, services.tokenStore,
                                           services.opener);

    // The client may ask from any coroutine; the authorisation object is asked on its own thread.
    QPointer<SpotifyAuth> auth(m_auth.get());
    m_api = std::make_unique<SpotifyAPI>(
        [auth](bool force) -> QCoro::Task<QString> {
            if (!auth)
                throw UserFacingError(QStringLiteral("The program is shutting down."));
            co_return co_await auth->accessToken(force);
        },
        services.spotify.apiBase, services.network, m_clock);
    // The account check obeys and feeds the client's hold; the check after a restore needs it.
    m_auth->shareRateLimit(m_api->sharedRateLimit());
    m_auth->restoreTokens();

    m_outputs = std::make_unique<SoundOutputs>();
    m_output = std::make_unique<OutputRouter>(services.makeEngine(*m_auth, *m_api, m_clock), *m_api, m_clock,
                                              services.settings, *m_outputs);
    m_controller = std::make_unique<PlaybackController>(*m_output, m_clock, services.settings);
    m_library = services.storedLibrary ? std::make_unique<Library>(*m_api, m_clock, services.storedLibrary())
                                       : std::make_unique<Library>(*m_api, m_clock);
    m_controller->setRecordFinder([this](QString contextURI) { return recordForContext(std::move(contextURI)); });
    m_turntable = std::make_unique<Turntable>(*m_controller, m_clock, services.settings);
    // Read before the keeper exists, which writes over it as soon as the controller plays.
    m_keptDeck = KeptDeck::read(services.settings);
    m_deckKeeper = std::make_unique<DeckKeeper>(*m_controller, m_clock, services.settings);
    if (services.makeNowPlaying)
        m_nowPlaying = services.makeNowPlaying(*m_controller, m_clock);

    // A device's state is asked for more often while the turntable shows it.
    const auto followScreen = [this] { m_outputs->setTurntableShown(screen() == Screen::turntable); };
    connect(m_navigation.get(), &Navigation::screenChanged, this, followScreen);
    followScreen();

    // When this computer cannot play, the output plate under the sentence that says why offers
    // the account's other devices: it reads so, and opens their list.
    connect(m_controller.get(), &PlaybackController::cannotPlayHere, this, [this] {
        if (m_outputs->chosen())
            return;
        m_outputs->setNotice(u"Play on another device…"_s);
        m_outputs->lookForDevices();
    });

    followAccount();
    connect(m_auth.get(), &SpotifyAuth::tokensChanged, this, &AppModel::followAccount);
    connect(m_library.get(), &Library::albumsChanged, this, &AppModel::resumeKeptDeck);
    connect(m_library.get(), &Library::playlistsChanged, this, &AppModel::resumeKeptDeck);
    resumeKeptDeck();

    m_seenStatus = m_controller->status();
    connect(m_controller.get(), &PlaybackController::statusChanged, this, &AppModel::noteStatus, Qt::QueuedConnection);
    connect(
        m_controller.get(), &PlaybackController::sideIndexPublished, this, [this](qint64) { m_lastSideStarted.reset(); },
        Qt::QueuedConnection);
}

AppModel::~AppModel()
{
    // The companions and the turntable follow the controller; they go first.
    m_nowPlaying.reset();
    m_deckKeeper.reset();
    m_turntable.reset();
    m_library.reset();
    m_controller.reset();
    m_output.reset();
    m_outputs.reset();
}

void AppModel::noteStatus(PlaybackController::Status status)
{
    // Consecutive repeats are dropped; the values of now, not of the signal, are recorded.
    if (status == m_seenStatus)
        return;
    m_seenStatus = status;
    if (status != PlaybackController::Status::playing)
        return;
    const std::optional<Record> &record = m_controller->record();
    // A plain disc for a track another app sent is no record of the library.
    if (!record || m_controller->holdsSentTrack())
        return;
    const qint64 side = m_controller->sideIndex();
    if (m_lastSideStarted && m_lastSideStarted->record == record->id && m_lastSideStarted->side == side)
        return;
    m_lastSideStarted = SideStarted{record->id, side};
    m_history->record(*record);
}

void AppModel::putOnTurntable(const ShelfEntry &entry, const Record &record, const QRectF &from)
{
    const std::optional<Record> &onDeck = m_turntable->record();
    if (!onDeck || onDeck->id != record.id)
        setFlight(SleeveFlight{QUuid::createUuid(), entry, from});
    setScreen(Screen::turntable);
    m_turntable->load(record, flight().has_value());
}

void AppModel::logOut()
{
    // The next account starts with an empty deck.
    m_keptDeck.reset();
    KeptDeck::forget(m_settings);
    m_auth->logOut();
}

void AppModel::followAccount()
{
    const bool signedIn = m_auth->isLoggedIn();
    if (signedIn == m_controller->isAvailable())
        return;
    m_controller->setAvailable(signedIn);
    if (signedIn) {
        resumeKeptDeck();
        return;
    }
    m_turntable->clear();
    setFlight(std::nullopt);
    setScreen(Screen::shelf);
}

void AppModel::resumeKeptDeck()
{
    if (!m_keptDeck)
        return;
    if (m_turntable->record() || m_controller->record()) {
        m_keptDeck.reset();
        return;
    }
    if (!m_controller->isAvailable())
        return;
    const std::optional<Record> record = m_library->cachedRecord(m_keptDeck->item);
    if (!record)
        return;
    const std::optional<ResumePoint> point = resumePoint(*m_keptDeck, *record);
    m_keptDeck.reset();
    if (point)
        m_turntable->restore(*record, point->side, point->sideMs);
}

QCoro::Task<std::optional<Record>> AppModel::recordForContext(QString contextURI)
{
    std::optional<LibraryItem> item;
    for (const SpotifyAlbum &album : m_library->albums()) {
        if (album.uri == contextURI)
            item = LibraryItem::album(album.id);
    }
    for (const SpotifyPlaylist &playlist : m_library->playlists()) {
        if (playlist.uri == contextURI)
            item = LibraryItem::playlist(playlist.id);
    }
    if (!item)
        co_return std::nullopt;
    if (std::optional<Record> cached = m_library->cachedRecord(*item))
        co_return cached;
    auto building = m_library->record(*item);
    Record record = co_await std::move(building);
    co_return std::optional<Record>(std::move(record));
}

} // namespace velloran
