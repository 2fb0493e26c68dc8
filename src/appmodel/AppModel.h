// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "connect/OutputRouter.h"
#include "core/Clock.h"
#include "model/Library.h"
#include "model/Navigation.h"
#include "model/PlayHistory.h"
#include "playback/AudioEngine.h"
#include "playback/KeptDeck.h"
#include "playback/PlaybackController.h"
#include "playback/SoundOutputs.h"
#include "playback/Turntable.h"
#include "spotify/SpotifyAPI.h"
#include "spotify/SpotifyAuth.h"

#include <QObject>
#include <QSettings>

#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace velloran {

class AuthorizationOpener;
class TokenStore;

// The program's root object: it builds every long-lived model object once, owns them for
// the whole run, writes plays to the history, and holds the navigation state every scene
// shares (which screen shows, and the sleeve flying to the turntable).
class AppModel : public QObject {
    Q_OBJECT

public:
    using Screen = Navigation::Screen;

    // Makes the sound engine once the account objects exist.
    using EngineFactory = std::function<std::unique_ptr<AudioEngine>(SpotifyAuth &, SpotifyAPI &, Clock &)>;
    // Makes whatever else follows the controller (the desktop's now-playing bridge).
    using CompanionFactory = std::function<std::unique_ptr<QObject>(PlaybackController &, Clock &)>;

    // What the program runs against: real Spotify and the keyring, or the demo's stand-in.
    struct Services {
        Clock &clock;
        QSettings &settings;
        QNetworkAccessManager *network;
        TokenStore &tokenStore;
        AuthorizationOpener &opener;
        SpotifyConfig spotify;
        EngineFactory makeEngine;
        CompanionFactory makeNowPlaying;
        // What the library starts from, when its snapshot was read ahead of the model (a
        // LibraryPreload); otherwise the library reads the snapshot as it is made.
        std::function<LibraryContents()> storedLibrary = {};
    };

    explicit AppModel(Services services, QObject *parent = nullptr);
    ~AppModel() override;

    // The screen showing and the sleeve in flight, which the rooms read and set.
    Navigation &navigation() const { return *m_navigation; }
    Screen screen() const { return m_navigation->screen(); }
    void setScreen(Screen screen) { m_navigation->setScreen(screen); }
    const std::optional<SleeveFlight> &flight() const { return m_navigation->flight(); }
    void setFlight(const std::optional<SleeveFlight> &flight) { m_navigation->setFlight(flight); }

    Clock &clock() const { return m_clock; }
    QSettings &settings() const { return m_settings; }
    PlayHistory &history() const { return *m_history; }
    SpotifyAuth &auth() const { return *m_auth; }
    SpotifyAPI &api() const { return *m_api; }
    // This computer's engine, as the factory made it.
    AudioEngine &engine() const { return m_output->page(); }
    // The engine the controller drives: this computer's or the chosen Connect device's.
    OutputRouter &output() const { return *m_output; }
    // Where the sound goes, for the scenes and the menus.
    SoundOutputs &outputs() const { return *m_outputs; }
    PlaybackController &controller() const { return *m_controller; }
    Library &library() const { return *m_library; }
    Turntable &turntable() const { return *m_turntable; }
    QObject *nowPlaying() const { return m_nowPlaying.get(); }

    // Sends a record picked in a browsing scene to the turntable; `from` is where its
    // sleeve starts, in window coordinates.
    void putOnTurntable(const ShelfEntry &entry, const Record &record, const QRectF &from);

    // The menu's "Log Out of Spotify": forgets the tokens, which stops and clears the deck.
    void logOut();

private:
    void noteStatus(PlaybackController::Status status);
    // Playing needs an account: when it goes (a logout, or Spotify ending the session), the
    // controller refuses every command and the deck is emptied.
    void followAccount();
    // Puts the deck kept from the last run back once there is an account and the library
    // holds its record; gives up once the deck holds another record.
    void resumeKeptDeck();
    // The record of the library a context names, for what another app sends to play here.
    QCoro::Task<std::optional<Record>> recordForContext(QString contextURI);

    Clock &m_clock;
    QSettings &m_settings;
    std::unique_ptr<Navigation> m_navigation;
    std::unique_ptr<PlayHistory> m_history;
    std::unique_ptr<SpotifyAuth> m_auth;
    std::unique_ptr<SpotifyAPI> m_api;
    std::unique_ptr<SoundOutputs> m_outputs;
    std::unique_ptr<OutputRouter> m_output;
    std::unique_ptr<PlaybackController> m_controller;
    std::unique_ptr<Library> m_library;
    std::unique_ptr<Turntable> m_turntable;
    std::unique_ptr<DeckKeeper> m_deckKeeper;
    std::unique_ptr<QObject> m_nowPlaying;
    std::optional<KeptDeck> m_keptDeck;

    struct SideStarted {
        QString record;
        qint64 side;
    };
    std::optional<SideStarted> m_lastSideStarted;
    PlaybackController::Status m_seenStatus = PlaybackController::Status::idle;
};

} // namespace velloran
