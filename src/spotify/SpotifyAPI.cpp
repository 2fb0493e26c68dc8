// SPDX-License-Identifier: GPL-3.0-or-later
#include "spotify/SpotifyAPI.h"

#include "spotify/SpotifyLog.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>

#include <cmath>

using namespace Qt::StringLiterals;

namespace velloran {

namespace {

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    return a.scheme() == b.scheme() && a.host() == b.host() && a.port(-1) == b.port(-1);
}

QString pathSegment(const QString &id)
{
    // Every character except the unreserved ones is encoded, so an id holding "/" or "?" stays one
    // segment: "a/b" becomes "a%2Fb".
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

} // namespace

// Everything lives in one shared, const State, so copies of this object share the token function,
// network, limits and a single RateLimit. A coroutine holding the pointer keeps them alive.
SpotifyAPI::SpotifyAPI(TokenFunction token, QUrl base, QNetworkAccessManager *network, Clock &clock, HttpLimits limits)
    : m_state(std::make_shared<const State>(
        State{std::move(token), std::move(base), network, clock, limits, std::make_shared<RateLimit>(clock)}))
{
}

std::optional<QUrl> SpotifyAPI::State::resolve(const QString &path) const
{
    // Absolute paths are refused, so no caller can point a request at another host. Resolution
    // follows URL rules: "albums/x" replaces the last segment of a base that has no trailing
    // slash.
    const QUrl relative(path, QUrl::StrictMode);
    if (!relative.isValid() || !relative.isRelative())
        return std::nullopt;
    const QUrl url = base.resolved(relative);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

std::optional<QUrl> SpotifyAPI::State::nextPage(const std::optional<QString> &next, const QSet<QUrl> &visited) const
{
    if (!next)
        return std::nullopt;
    const QUrl url(*next, QUrl::StrictMode);
    // A next link must be absolute, share the base's origin and not have been fetched before. A
    // page linking back to an earlier one therefore ends the paging instead of looping.
    if (!url.isValid() || url.isRelative() || !sameOrigin(url, base) || visited.contains(url))
        return std::nullopt;
    return url;
}

std::optional<qint64> SpotifyAPI::pageTotal(const QJsonValue &page)
{
    try {
        // A missing, negative or malformed total gives nullopt; a decode failure is swallowed
        // rather than thrown.
        const std::optional<qint64> total = JsonReader(page, {}).optionalInteger("total"_L1);
        if (total && *total >= 0)
            return total;
    } catch (const DecodeError &) {
    }
    return std::nullopt;
}

QCoro::Task<QByteArray> SpotifyAPI::send(ApiRequest request, bool retried, bool force) const
{
    return sendWith(m_state, std::move(request), retried, force);
}

QCoro::Task<QByteArray> SpotifyAPI::sendWith(std::shared_ptr<const State> state, ApiRequest request, bool retried,
                                             bool force)
{
    // Any method other than GET counts as a command.
    const bool isCommand = request.method != "GET";
    // Only commands get a patience; a read waits for as long as the hold lasts.
    const std::optional<double> patience = isCommand ? std::optional<double>(commandPatienceSeconds) : std::nullopt;
    int rateLimited = 0;
    for (;;) {
        auto turn = state->rateLimit->waitTurn(patience);
        co_await std::move(turn);
        const QString token = co_await state->token(force);
        // A hold that began while the token was awaited (a refresh can take a while) holds
        // this request too: it is checked right before the request leaves, and the token is
        // asked for again after the wait.
        if (state->rateLimit->holds())
            continue;
        QNetworkRequest networkRequest(request.url);
        networkRequest.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        if (!request.contentType.isEmpty())
            networkRequest.setRawHeader("Content-Type", request.contentType);
        // A 2xx status returns the body as it is, which may be empty, as for a 204.
        auto answer = exchange(state->network, networkRequest, request.method, request.body, state->limits);
        const HttpResponse response = co_await std::move(answer);

        if (response.isHttp && response.status >= 200 && response.status < 300)
            co_return response.body;
        // An answer that didn't come over HTTP is reported as status 0.
        if (!response.isHttp) {
            logRefusal(request.method, request.url, 0, response.body);
            throw APIError::http(0, response.body);
        }
        // A 401 retries once with `force` set; a second 401, or one when `force` was set on entry,
        // falls through to the error below.
        if (response.status == 401 && !force) {
            force = true;
            continue;
        }
        if (response.status == 429) {
            // The hold is shared, so the next pass of waitTurn waits for it, or throws for a
            // command beyond its patience. When `retried` is set, the first 429 throws; a command
            // throws on the 429 after rateLimitWaits of them.
            const Instant until = state->rateLimit->holdAfter(response.header("Retry-After"));
            // A read waits as often as Spotify asks; a command must not take effect long
            // after it was given.
            if (retried || (isCommand && ++rateLimited > rateLimitWaits))
                throw APIError::rateLimited(until, state->clock.now());
            continue;
        }
        logRefusal(request.method, request.url, response.status, response.body);
        throw APIError::http(response.status, response.body);
    }
}

QCoro::Task<SpotifyAlbum> SpotifyAPI::album(QString id) const
{
    const auto state = m_state;
    // An id that doesn't form a valid relative path is reported as 404, and nothing is sent.
    const std::optional<QUrl> url = state->resolve(u"albums/"_s + pathSegment(id));
    if (!url)
        throw APIError::http(404, {});
    auto answer = sendWith(state, ApiRequest{"GET", *url, {}, {}}, false, false);
    const QByteArray data = co_await std::move(answer);
    co_return SpotifyAlbum::fromJson(parseJson(data));
}

QCoro::Task<QList<SpotifyTrack>> SpotifyAPI::albumTracks(SpotifyAlbum album) const
{
    // The copy in the coroutine frame keeps the shared state alive while suspended, even if the
    // calling object is gone.
    const SpotifyAPI self = *this;
    // An album given without its tracks is fetched in full first; if it still has none, the result
    // is empty.
    if (!album.tracks) {
        auto full = self.album(album.id);
        album = co_await std::move(full);
    }
    if (!album.tracks)
        co_return QList<SpotifyTrack>{};

    QList<SpotifyTrack> tracks = album.tracks->items();
    QSet<QUrl> visited;
    std::optional<QUrl> url = self.m_state->nextPage(album.tracks->next(), visited);
    while (url) {
        // Each URL is recorded before it is fetched, so nextPage rejects a link back to it.
        visited.insert(*url);
        auto answer = sendWith(self.m_state, ApiRequest{"GET", *url, {}, {}}, false, false);
        const QByteArray data = co_await std::move(answer);
        auto page = SpotifyPage<SpotifyTrack>::fromJson(parseJson(data));
        tracks.append(std::move(page.items));
        url = self.m_state->nextPage(page.next, visited);
    }
    co_return tracks;
}

QCoro::Task<QList<SpotifyTrack>> SpotifyAPI::playlistTracks(QString playlistId) const
{
    const SpotifyAPI self = *this;
    const QString playlist = u"playlists/"_s + pathSegment(playlistId);

    QList<SpotifyPlaylistItem> items;
    bool useFallback = false;
    // The "/items" listing is tried first. A 403 means not readable and a 410 means gone; only a
    // 404 leads to the "/tracks" fallback, and any other error passes through unchanged.
    try {
        auto pages = self.allPages<SpotifyPlaylistItem>(playlist + u"/items?limit=50"_s);
        items = co_await std::move(pages);
    } catch (const APIError &error) {
        if (error.kind() != APIError::Kind::http)
            throw;
        if (error.status() == 403)
            throw APIError::playlistNotReadable();
        if (error.status() == 410)
            throw APIError::playlistGone(error.status());
        if (error.status() != 404)
            throw;
        useFallback = true;
    }
    // co_await is not allowed inside a catch handler, so the catch only sets a flag and the
    // fallback request runs here.
    if (useFallback) {
        std::optional<int> gone;
        try {
            auto pages = self.allPages<SpotifyPlaylistItem>(playlist + u"/tracks?limit=50"_s);
            items = co_await std::move(pages);
        } catch (const APIError &error) {
            // In the fallback, a 404 or a 410 both mean the playlist is gone, reported with that
            // status.
            if (error.kind() != APIError::Kind::http || (error.status() != 404 && error.status() != 410))
                throw;
            gone = error.status();
        }
        if (gone)
            throw APIError::playlistGone(*gone);
    }

    QList<SpotifyTrack> tracks;
    tracks.reserve(items.size());
    // Each entry's `item` is preferred over its `track`. Entries with neither are dropped, so
    // there may be fewer tracks than entries.
    for (SpotifyPlaylistItem &item : items) {
        if (item.item)
            tracks.append(std::move(*item.item));
        else if (item.track)
            tracks.append(std::move(*item.track));
    }
    co_return tracks;
}

QCoro::Task<> SpotifyAPI::request(QByteArray method, QString path, QMap<QString, QString> query,
                                  std::optional<QJsonObject> body) const
{
    const auto state = m_state;
    QUrl url = state->base;
    // The path is appended to the base's path as text, with no slash added between them.
    url.setPath(url.path() + path);
    if (!query.isEmpty()) {
        QByteArray encoded;
        for (auto it = query.cbegin(); it != query.cend(); ++it) {   // QMap iterates sorted by key
            if (!encoded.isEmpty())
                encoded += '&';
            // Only ':' and '/' stay unencoded, so a space becomes "%20" and '&' becomes "%26".
            encoded += QUrl::toPercentEncoding(it.key(), ":/") + '=' + QUrl::toPercentEncoding(it.value(), ":/");
        }
        url.setQuery(QString::fromLatin1(encoded), QUrl::StrictMode);
    }
    ApiRequest request{std::move(method), url, {}, {}};
    if (body) {
        // The body is sent as compact JSON, marked with its content type.
        request.body = QJsonDocument(*body).toJson(QJsonDocument::Compact);
        request.contentType = "application/json";
    }
    auto answer = sendWith(state, std::move(request), false, false);
    co_await std::move(answer);
}

QCoro::Task<> SpotifyAPI::setRepeat(QString state, QString deviceId) const
{
    // Both items are always sent, so an empty deviceId goes out as "device_id="; the query reads
    // device_id first, as keys come sorted.
    return request("PUT", u"me/player/repeat"_s, {{u"state"_s, state}, {u"device_id"_s, deviceId}});
}

} // namespace velloran
