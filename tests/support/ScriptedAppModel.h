// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// An application model for tests: a scripted engine in place of the player page and no
// browser, over the clock, settings, network and token store the test owns.

#include "ScriptedEngine.h"

#include "appmodel/AppModel.h"
#include "core/Clock.h"
#include "spotify/AuthorizationOpener.h"
#include "spotify/SpotifyConfig.h"
#include "spotify/TokenStore.h"
#include "spotify/Tokens.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QSettings>
#include <QUrl>

#include <chrono>
#include <memory>

namespace velloran::test {

// An opener that opens nothing, for a model that never logs in through a browser.
class NoBrowser final : public AuthorizationOpener {
public:
    bool open(const QUrl &) override { return true; }
};

// Declared first in a fixture, so destroyed last: what the model's requests resume once their
// network is gone runs before the test ends, so that nothing is left waiting.
struct LeftoverWork {
    ~LeftoverWork() { QCoreApplication::sendPostedEvents(); }
};

// A Spotify nobody answers at, for a model that must not reach the network.
inline SpotifyConfig unreachableSpotify()
{
    return SpotifyConfig::forServer(QUrl(QStringLiteral("http://127.0.0.1:9")));
}

// Keeps a login from an earlier run in the store, good for an hour, as the model finds it
// at the start.
inline void keepLogin(MemoryTokenStore &store, const Clock &clock)
{
    store.setData(Tokens{QStringLiteral("access"), QStringLiteral("refresh"), clock.now() + std::chrono::hours(1)}.toJson());
}

// The services of a model whose engine is a ScriptedEngine; `engine`, when given, is pointed
// at the engine once the model makes it.
inline AppModel::Services scriptedServices(Clock &clock, QSettings &settings, QNetworkAccessManager &network,
                                           TokenStore &tokens, AuthorizationOpener &opener,
                                           SpotifyConfig spotify = unreachableSpotify(),
                                           ScriptedEngine **engine = nullptr)
{
    return AppModel::Services{clock, settings, &network, tokens, opener, std::move(spotify),
                              [engine](SpotifyAuth &, SpotifyAPI &, Clock &c) {
                                  auto scripted = std::make_unique<ScriptedEngine>(c);
                                  if (engine)
                                      *engine = scripted.get();
                                  return scripted;
                              },
                              {}};
}

} // namespace velloran::test
