// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ProgramServices.h"

#include "app/DemoEnvironment.h"
#include "app/DesktopMotion.h"
#include "app/FirstFrameGate.h"
#include "app/MainWindow.h"
#include "app/Migration.h"
#include "app/SetAsideNotice.h"
#include "app/SettingsFile.h"
#include "artwork/ArtworkStore.h"
#include "core/Clock.h"
#include "model/LibraryPreload.h"
#include "model/SupportDirectory.h"
#include "nowplaying/NowPlaying.h"
#include "paint/FontRegistration.h"
#include "paint/PaintingThreads.h"
#include "shell/ConnectedContent.h"
#include "shell/GlassChrome.h"
#include "shell/RootView.h"
#include "spotify/AuthorizationOpener.h"
#include "spotify/KeychainTokenStore.h"
#include "spotify/TokenStore.h"
#include "webplayer/WebPlaybackEngine.h"

#include <QCoreApplication>
#include <QDBusConnection>

#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>

#include <cstdio>
#include <malloc.h>

using namespace Qt::StringLiterals;

namespace velloran {

namespace {

// The answer that asks the running program to come to the front.
const QUrl raiseUrl(u"cobbleden://raise"_s);

// Shared by both public factories; widevineFound is handed to the engine's options, nullopt when
// it is not known.
std::unique_ptr<AudioEngine> makeEngine(SpotifyAuth &auth, SpotifyAPI &api, Clock &clock,
                                        std::optional<bool> widevineFound)
{
    // The engine can ask for a token after the auth object is gone at shutdown; the QPointer turns
    // that into a user-facing error instead of a use of a freed object.
    QPointer<SpotifyAuth> guardedAuth(&auth);
    WebPlaybackEngine::Services services;
    services.accessToken = [guardedAuth](bool force) -> QCoro::Task<QString> {
        if (!guardedAuth)
            throw UserFacingError(u"The program is shutting down."_s);
        co_return co_await guardedAuth->accessToken(force);
    };
    // The api is captured by reference, so it has to outlive the engine.
    services.request = [&api](QByteArray method, QString path, QMap<QString, QString> query,
                              std::optional<QJsonObject> body) {
        return api.request(std::move(method), std::move(path), std::move(query), std::move(body));
    };
    services.isNotFound = WebPlaybackEngine::isNotFoundAnswer;
    WebPlaybackEngine::Options options;
    options.widevineFound = widevineFound;
    return std::make_unique<WebPlaybackEngine>(std::move(services), clock, std::move(options));
}

} // namespace

std::unique_ptr<AudioEngine> makeWebPlaybackEngine(SpotifyAuth &auth, SpotifyAPI &api, Clock &clock)
{
    return makeEngine(auth, api, clock, std::nullopt);
}

// The returned factory keeps widevineFound by value and builds an engine whenever the model calls
// it.
AppModel::EngineFactory webPlaybackEngineFactory(std::optional<bool> widevineFound)
{
    return [widevineFound](SpotifyAuth &auth, SpotifyAPI &api, Clock &clock) {
        return makeEngine(auth, api, clock, widevineFound);
    };
}

// What the start found unreadable and renamed aside, for the user to hear of once.
QList<SetAsideFile> filesSetAside(const AppModel &model, const ArtworkStore &store)
{
    // Each store names a file only when it was unreadable at start and renamed; with none, the
    // list is empty.
    QList<SetAsideFile> files;
    if (const std::optional<QString> &name = model.history().setAsideAs())
        files.append({u"your play history"_s, supportDirectory(), *name});
    if (const std::optional<QString> &name = model.library().setAsideAs())
        files.append({u"the saved copy of your library"_s, supportDirectory(), *name});
    if (const std::optional<QString> &name = store.coloursSetAsideAs())
        files.append({u"the colours worked out from your covers"_s, ArtworkStore::artworkDirectory(), *name});
    return files;
}

std::unique_ptr<MainWindow> makeMainWindow(AppModel &model, ArtworkStore &store)
{
    // Starting the player page starts the whole web engine, which the window's first frame
    // does not show: it waits for that frame.
    auto *firstFrame = new FirstFrameGate;
    // The second callback defers the output's start to the window's first frame through the gate,
    // while the library loads at once.
    auto *root = new RootView(
        model.auth(), model.clock(),
        [&model, &store](QWidget *parent) { return makeConnectedContent(model, store, parent); },
        [&model, firstFrame = QPointer<FirstFrameGate>(firstFrame)] {
            // The gate is guarded because it may be deleted before this callback runs; then the
            // output is not started here, though the library still loads.
            if (firstFrame)
                firstFrame->then([&model] { model.output().start(); });
            model.library().load();
        });
    auto window = std::make_unique<MainWindow>(model, root);
    // The gate watches the window whose first frame it waits for, so it can only be set up once
    // the window exists.
    firstFrame->watch(*window);
    // The set-aside notice also waits for the first frame, and is skipped if the window was
    // destroyed before it.
    firstFrame->then([&model, &store, window = QPointer<MainWindow>(window.get())] {
        if (window)
            showSetAsideNotice(*window, filesSetAside(model, store));
    });
    return window;
}

namespace {

// The settings, once nothing at their file's name can block the start or redirect a save.
std::unique_ptr<QSettings> openSettings(const QString &application)
{
    // The path is worked out first so a file there that is not the user's is renamed aside before
    // QSettings opens that name; the note goes to stderr, as this runs while the services are
    // built, before any window exists.
    const QString path = settingsFilePath(u"Velloran"_s, application);
    if (const std::optional<QString> aside = setAsideUnsafeSettingsFile(path, SystemClock::shared().now()))
        std::fputs(qPrintable(u"velloran: the settings file %1 was not a file of yours, so it was kept as “%2” and new "
                              "settings start.\n"_s.arg(path, *aside)),
                   stderr);
    return std::make_unique<QSettings>(u"Velloran"_s, application);
}

} // namespace

// Large blocks (pictures, drawings) get pages of their own that go back to the system when
// freed, and the threads share two heaps: otherwise glibc raises its threshold for that
// after the first large free and keeps a heap per busy thread, and the freed drawings of
// start-up stay resident for the program's whole life.
void keepFreedPicturesReturned()
{
    // 256 * 1024 bytes: blocks of 256 KiB or more get pages of their own.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    mallopt(M_ARENA_MAX, 2);
}

ProgramServices::ProgramServices(bool demo, LibraryPreload *preload)
    : m_demo(demo)
    , m_preload(preload)
    , m_settings(openSettings(demo ? DemoEnvironment::settingsApplication() : u"Velloran"_s))
    , m_listener(demo ? DemoEnvironment::socketName() : callbackSocketName())
{
    keepFreedPicturesReturned();
    limitPaintingThreads();
    // 60'000 ms: a transfer that moves no data for a minute is aborted.
    m_network.setTransferTimeout(60'000);
    // The listener is the connection's context, so the connection ends with it.
    QObject::connect(&m_listener, &CallbackListener::callbackReceived, &m_listener,
                     [this](const QUrl &url) { received(url); });
}

ProgramServices::~ProgramServices()
{
    // The explicit resets destroy the window, then the model, before any other member, including
    // m_motion, which is declared after them.
    m_window.reset();
    m_model.reset();
}

void ProgramServices::setPlaybackSetup(std::optional<bool> widevineFound, bool demoWithoutWidevine)
{
    m_widevineFound = widevineFound;
    m_demoWithoutWidevine = demoWithoutWidevine;
}

bool ProgramServices::claimInstance()
{
    // A listen that succeeds means no other running program holds the socket.
    if (m_listener.listen())
        return true;
    // The raise URL goes to the same socket name the listener tried, the demo's in demo mode, so
    // the running program comes to the front.
    sendCallback(raiseUrl, m_demo ? DemoEnvironment::socketName() : callbackSocketName());
    return false;
}

bool ProgramServices::start()
{
    if (!m_demo) {
        // The earlier suite is passed only when its file exists; otherwise the migration gets null
        // and copies no keys.
        QSettings old(u"com.tarnwick.cobbleden"_s);
        const bool oldExists = QFileInfo::exists(old.fileName());
        // A snapshot read before the earlier support folder moved in was read from nowhere.
        if (Migration::run(*m_settings, oldExists ? &old : nullptr,
                           QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)))
            m_preload = nullptr;
    }
    fonts::registerBundledFonts();
    applyGlassChrome();
    m_motion = std::make_unique<DesktopMotion>(QDBusConnection::sessionBus());

    if (m_demo) {
        m_demoEnvironment = std::make_unique<DemoEnvironment>();
        // On failure the function returns before the model is built, so model() stays null and
        // startError() holds the reason.
        if (!m_demoEnvironment->start(m_demoWithoutWidevine)) {
            m_startError = u"velloran: the demo could not open a port on this computer's loopback address."_s;
            return false;
        }
        // The demo keeps its tokens in memory and signs in without a browser.
        m_tokenStore = std::make_unique<MemoryTokenStore>();
        auto *direct = new DirectAuthorizationOpener(&m_network);
        // The model is made later in this function, so a redirect or failure before then is
        // dropped by the null check.
        QObject::connect(direct, &DirectAuthorizationOpener::redirected, direct, [this](const QUrl &url) {
            if (m_model)
                m_model->auth().deliverCallback(url);
        });
        QObject::connect(direct, &DirectAuthorizationOpener::failed, direct, [this] {
            if (m_model)
                m_model->auth().cancelLogin();
        });
        m_opener.reset(direct);
    } else {
        m_tokenStore = std::make_unique<KeychainTokenStore>();
        m_opener = std::make_unique<BrowserOpener>();
    }

    m_artwork = std::make_unique<ArtworkStore>(&m_artworkNetwork, SystemClock::shared());
    m_model = std::make_unique<AppModel>(AppModel::Services{
        SystemClock::shared(), *m_settings, &m_network, *m_tokenStore, *m_opener, SpotifyConfig::fromEnvironment(),
        webPlaybackEngineFactory(m_widevineFound), [this](PlaybackController &controller, Clock &clock) -> std::unique_ptr<QObject> {
            NowPlaying::Options options;
            options.artworkDirectory = supportPath(u"Artwork"_s);
            options.network = &m_network;
            options.raise = [this] {
                if (m_window)
                    m_window->raiseToFront();
            };
            options.quit = [] { QCoreApplication::quit(); };
            return std::make_unique<NowPlaying>(controller, clock, QDBusConnection::sessionBus(), std::move(options));
        },
        m_preload ? std::function<LibraryContents()>([this] { return m_preload->take(); })
                  : std::function<LibraryContents()>()});
    keepCoverCacheTrimmed(m_model->library(), *m_artwork);
    return true;
}

void keepCoverCacheTrimmed(Library &library, ArtworkStore &store)
{
    // Each refresh that succeeds says which covers the library uses; the others may go.
    QObject::connect(&library, &Library::isLoadingChanged, &library, [&library, &store] {
        // A refresh still loading or one that failed never trims, so an incomplete entry list
        // cannot drop covers still in use.
        if (library.isLoading() || library.error())
            return;
        QList<QUrl> covers;
        covers.reserve(library.entries().size());
        for (const ShelfEntry &entry : library.entries())
            if (entry.artworkURL)
                covers.append(*entry.artworkURL);
        store.trimDiskCache(std::move(covers));
    });
}

void ProgramServices::show()
{
    // Must follow a successful start(): it dereferences m_model and m_artwork.
    m_window = makeMainWindow(*m_model, *m_artwork);
    m_window->show();
}

void ProgramServices::received(const QUrl &url)
{
    // The raise URL comes from a second start of the program; every other URL is handed to sign-in
    // as its callback.
    if (url == raiseUrl) {
        if (m_window)
            m_window->raiseToFront();
        return;
    }
    if (m_model)
        m_model->auth().deliverCallback(url);
}

} // namespace velloran
