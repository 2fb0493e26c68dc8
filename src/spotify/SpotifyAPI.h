// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Clock.h"
#include "core/Json.h"
#include "spotify/APIError.h"
#include "spotify/CatalogueTypes.h"
#include "spotify/HttpExchange.h"
#include "spotify/RateLimit.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace velloran {

// One request to the Web API before it is signed.
struct ApiRequest {
    QByteArray method = "GET";
    QUrl url;
    QByteArray body;
    QByteArray contentType;   // empty: no Content-Type header
};

// The program's only door to the Web API: signs every request, retries once after a
// refused token and after the waits rate limiting asks for, follows paging links and
// decodes the answers into the catalogue records. Apart from the shared RateLimit it holds
// no mutable state, so every operation keeps what it needs alive by itself and the client
// may go away while operations run.
class SpotifyAPI {
    struct State;

public:
    // Yields an access token; `force` asks for a freshly refreshed one.
    using TokenFunction = std::function<QCoro::Task<QString>(bool force)>;

    SpotifyAPI(TokenFunction token, QUrl base, QNetworkAccessManager *network, Clock &clock, HttpLimits limits = {});

    // A command answered 429 this many times in a row fails; a read keeps waiting and trying.
    static constexpr int rateLimitWaits = 3;
    // A command waits at most this long for its turn; a longer wait fails it at once, since
    // it must not take effect long after the user gave it. A read waits as long as asked.
    static constexpr double commandPatienceSeconds = 30;

    const QUrl &base() const { return m_state->base; }
    // When Spotify lets requests go again after a 429, shared by every copy of this client.
    RateLimit &rateLimit() const { return *m_state->rateLimit; }
    // The same, for a part that talks to Spotify outside the client (the account check).
    std::shared_ptr<RateLimit> sharedRateLimit() const { return m_state->rateLimit; }

    // The answer's body for a 2xx status. After a 401 it asks once for a forced token and
    // tries again. A 429 holds every request of the client for the whole Retry-After (see
    // RateLimit), then this one is sent again: a read for as long as Spotify keeps asking,
    // a command up to rateLimitWaits times. The hold is checked right before the request
    // leaves, after the token was had. A refusal's body goes to the log, not the error.
    QCoro::Task<QByteArray> send(ApiRequest request, bool retried = false, bool force = false) const;

    template<typename T>
    QCoro::Task<T> get(QUrl url) const
    {
        const auto state = m_state;
        auto answer = sendWith(state, ApiRequest{"GET", std::move(url), {}, {}}, false, false);
        const QByteArray data = co_await std::move(answer);
        co_return T::fromJson(parseJson(data));
    }

    // Reads a paged resource (a path relative to the base) one page at a time, for a caller
    // that may stop before the end. It keeps what it needs of the client alive by itself.
    template<typename Element>
    class PageWalk {
    public:
        PageWalk(const SpotifyAPI &api, const QString &path)
            : m_state(api.m_state), m_url(m_state->resolve(path))
        {
        }

        bool atEnd() const { return !m_url; }
        // The number of elements the resource holds, as the last page read says.
        std::optional<qint64> total() const { return m_total; }

        // The next page's elements. Call only when not at the end; one page at a time.
        QCoro::Task<QList<Element>> next()
        {
            const auto state = m_state;
            const QUrl url = *m_url;
            m_visited.insert(url);
            auto answer = sendWith(state, ApiRequest{"GET", url, {}, {}}, false, false);
            const QByteArray data = co_await std::move(answer);
            const QJsonValue json = parseJson(data);
            auto page = SpotifyPage<Element>::fromJson(json);
            m_total = pageTotal(json);
            m_url = state->nextPage(page.next, m_visited);
            co_return std::move(page.items);
        }

    private:
        std::shared_ptr<const State> m_state;
        std::optional<QUrl> m_url;
        QSet<QUrl> m_visited;
        std::optional<qint64> m_total;
    };

    // Every element of every page of a paged resource (a path relative to the base), in order.
    template<typename Element>
    QCoro::Task<QList<Element>> allPages(QString path) const
    {
        PageWalk<Element> walk(*this, path);
        QList<Element> elements;
        while (!walk.atEnd()) {
            auto page = walk.next();
            elements.append(co_await std::move(page));
        }
        co_return elements;
    }

    static QString savedAlbumsPath() { return QStringLiteral("me/albums?limit=50"); }
    QCoro::Task<QList<SpotifySavedAlbum>> savedAlbums() const { return allPages<SpotifySavedAlbum>(savedAlbumsPath()); }
    static QString playlistsPath() { return QStringLiteral("me/playlists?limit=50"); }
    QCoro::Task<QList<SpotifyPlaylist>> playlists() const { return allPages<SpotifyPlaylist>(playlistsPath()); }
    QCoro::Task<SpotifyAlbum> album(QString id) const;
    // All tracks of an album: the first page it carries (or fetches), then the rest.
    QCoro::Task<QList<SpotifyTrack>> albumTracks(SpotifyAlbum album) const;
    // All tracks of a playlist, from the items resource or, where that is missing, the
    // older tracks resource. Items without a track are left out. A playlist whose tracks
    // answer 404 or 410 fails with APIError::playlistGone.
    QCoro::Task<QList<SpotifyTrack>> playlistTracks(QString playlistId) const;

    // A command whose answer is not read: `path` is relative to the base, the query goes
    // out sorted by key, the body as compact JSON.
    QCoro::Task<> request(QByteArray method, QString path, QMap<QString, QString> query = {},
                          std::optional<QJsonObject> body = std::nullopt) const;
    QCoro::Task<> setRepeat(QString state, QString deviceId) const;

private:
    struct State {
        TokenFunction token;
        QUrl base;
        QPointer<QNetworkAccessManager> network;
        Clock &clock;
        HttpLimits limits;
        std::shared_ptr<RateLimit> rateLimit;

        std::optional<QUrl> resolve(const QString &path) const;
        // The next page to fetch: only a valid URL on the service itself that was not
        // fetched before (a token must not go elsewhere, and paging must end).
        std::optional<QUrl> nextPage(const std::optional<QString> &next, const QSet<QUrl> &visited) const;
    };

    // A page's "total", when it is a count.
    static std::optional<qint64> pageTotal(const QJsonValue &page);
    static QCoro::Task<QByteArray> sendWith(std::shared_ptr<const State> state, ApiRequest request, bool retried, bool force);

    std::shared_ptr<const State> m_state;
};

} // namespace velloran
