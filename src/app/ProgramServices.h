// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "appmodel/AppModel.h"
#include "spotify/CallbackHandoff.h"

#include <QNetworkAccessManager>
#include <QPointer>
#include <QSettings>

#include <memory>

namespace velloran {

class ArtworkStore;
class AuthorizationOpener;
class DemoEnvironment;
class DesktopMotion;
class LibraryPreload;
class MainWindow;
class TokenStore;

// Everything the running program is made of besides the model: the settings, the network,
// where the tokens are kept, how the sign-in page is shown, the single-instance socket, the
// demo's stand-in, the artwork store every view of a cover is given, and the window. It owns
// the model too, so that the window always goes before the objects it shows.
// The program's sound engine: the playback SDK in the hidden web page.
std::unique_ptr<AudioEngine> makeWebPlaybackEngine(SpotifyAuth &auth, SpotifyAPI &api, Clock &clock);
// The same, told whether the program found a Widevine module to hand the web engine.
AppModel::EngineFactory webPlaybackEngineFactory(std::optional<bool> widevineFound);
// The window, showing the root view over the model, its covers from `store`.
std::unique_ptr<MainWindow> makeMainWindow(AppModel &model, ArtworkStore &store);
// Has glibc give large blocks pages of their own and the threads two heaps; the program's
// entry asks for it before its first thread starts, the services again for whoever makes them.
void keepFreedPicturesReturned();
// After every refresh that succeeds, trims the artwork store's disk cache in the background
// to the covers the library uses and what else fits its budget.
void keepCoverCacheTrimmed(Library &library, ArtworkStore &store);

class ProgramServices {
public:
    // `preload`, when given, is the library's snapshot being read since the program started;
    // the model takes it unless the migration moves the support folder first.
    explicit ProgramServices(bool demo, LibraryPreload *preload = nullptr);
    ~ProgramServices();

    ProgramServices(const ProgramServices &) = delete;
    ProgramServices &operator=(const ProgramServices &) = delete;

    // Whether a Widevine module was found for the web engine, and whether the demo plays a
    // computer without one (its stand-in's player then fails to start as Spotify's does).
    // Before start().
    void setPlaybackSetup(std::optional<bool> widevineFound, bool demoWithoutWidevine);

    // Becomes the one running program; when another one runs already, asks it to come to the
    // front and returns false.
    bool claimInstance();
    // The migration, the fonts, the demo's stand-in, the artwork store and the model. False,
    // with startError(), when the program cannot run.
    bool start();
    QString startError() const { return m_startError; }
    // Opens the window.
    void show();

    AppModel *model() const { return m_model.get(); }
    MainWindow *window() const { return m_window.get(); }
    QSettings &settings() const { return *m_settings; }
    // The demo's stand-in, in demo mode.
    DemoEnvironment *demoEnvironment() const { return m_demoEnvironment.get(); }

private:
    void received(const QUrl &url);

    bool m_demo;
    std::optional<bool> m_widevineFound;
    bool m_demoWithoutWidevine = false;
    LibraryPreload *m_preload;
    std::unique_ptr<QSettings> m_settings;
    QNetworkAccessManager m_network;
    std::unique_ptr<TokenStore> m_tokenStore;
    std::unique_ptr<AuthorizationOpener> m_opener;
    std::unique_ptr<DemoEnvironment> m_demoEnvironment;
    CallbackListener m_listener;
    // Covers download on a network of their own, as many at once as it allows, without
    // taking connections from the library's requests.
    QNetworkAccessManager m_artworkNetwork;
    // Made once the support folder is where it stays; outlives the model and the window.
    std::unique_ptr<ArtworkStore> m_artwork;
    std::unique_ptr<AppModel> m_model;
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<DesktopMotion> m_motion;
    QString m_startError;
};

} // namespace velloran
