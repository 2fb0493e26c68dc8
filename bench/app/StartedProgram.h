// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The program started inside a benchmark's process as its entry and its services start it
// with stored tokens, up to the application model; the benchmark makes the window and
// measures.

#include "ProcessTree.h"

#include "app/ProgramServices.h"
#include "appmodel/AppModel.h"
#include "artwork/ArtworkStore.h"
#include "core/Clock.h"
#include "model/Library.h"
#include "model/LibraryPreload.h"
#include "model/SupportDirectory.h"
#include "paint/FontRegistration.h"
#include "paint/PaintingThreads.h"
#include "spotify/AuthorizationOpener.h"
#include "spotify/SpotifyConfig.h"
#include "spotify/TokenStore.h"
#include "webplayer/WebEngineSetup.h"

#include <QApplication>
#include <QNetworkAccessManager>
#include <QSettings>
#include <QUrl>

#include <optional>
#include <unistd.h>

namespace velloran::bench {

// A login never opens a browser in a benchmark.
class NoBrowser final : public AuthorizationOpener {
public:
    bool open(const QUrl &) override { return false; }
};

// Made in the program's order, from the first moment of the process; gone in reverse. The data
// and configuration folders are the ones the environment names when it is made.
class StartedProgram {
public:
    // Signed in with the access token `access` (any text where nothing answers) to Spotify at
    // `server`, the settings kept in `settingsFile`.
    StartedProgram(int &argc, char **argv, const QString &settingsFile, const QUrl &server,
                   const QString &access = QStringLiteral("access"))
    {
        // As the program's entry does: the heaps set up, the snapshot read from the first
        // moment, the web engine's switches (without the sandbox when run as root, where
        // Chromium cannot start it), then the application object.
        keepFreedPicturesReturned();
        m_preload.emplace(supportLocation(Library::fileName()));
        if (geteuid() == 0)
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        prepareWebEngine();
        m_app.emplace(argc, argv);
        m_applicationReady = processAge();

        // As the program's services do.
        limitPaintingThreads();
        fonts::registerBundledFonts();
        m_settings.emplace(settingsFile, QSettings::IniFormat);
        m_network.emplace();
        m_tokens.setData(
            Tokens{access, QStringLiteral("refresh"), addSeconds(SystemClock::shared().now(), 3600)}.toJson());
        m_artworkNetwork.emplace();
        m_artwork.emplace(&*m_artworkNetwork, SystemClock::shared());
        m_model.emplace(AppModel::Services{SystemClock::shared(), *m_settings, &*m_network, m_tokens, m_opener,
                                           SpotifyConfig::forServer(server), makeWebPlaybackEngine, {},
                                           [this] { return m_preload->take(); }});
        m_modelReady = processAge();
    }

    StartedProgram(const StartedProgram &) = delete;
    StartedProgram &operator=(const StartedProgram &) = delete;

    QApplication &app() { return *m_app; }
    AppModel &model() { return *m_model; }
    ArtworkStore &artwork() { return *m_artwork; }
    // Seconds from the process's start until the application object and the model were made.
    double applicationReady() const { return m_applicationReady; }
    double modelReady() const { return m_modelReady; }

private:
    std::optional<LibraryPreload> m_preload;
    std::optional<QApplication> m_app;
    std::optional<QSettings> m_settings;
    std::optional<QNetworkAccessManager> m_network;
    MemoryTokenStore m_tokens;
    NoBrowser m_opener;
    std::optional<QNetworkAccessManager> m_artworkNetwork;
    std::optional<ArtworkStore> m_artwork;
    std::optional<AppModel> m_model;
    double m_applicationReady = 0;
    double m_modelReady = 0;
};

} // namespace velloran::bench
