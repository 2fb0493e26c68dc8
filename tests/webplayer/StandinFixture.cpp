// SPDX-License-Identifier: GPL-3.0-or-later
#include "StandinFixture.h"

#include "core/Clock.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace velloran::test {

// Builds the URI of the two-second track n, the same form fixtureCatalogue gives its "fixture"
// ids, so only n from 0 to 9 names a track the catalogue holds.
QString fixtureTrackURI(int n)
{
    return u"spotify:track:fixture"_s + QString::number(n);
}

standin::Catalogue fixtureCatalogue()
{
    // For each n from 0 to 9 the inner loop appends a two-second "fixture<n>" and then a
    // one-minute "long<n>", so the array holds 20 tracks in the order fixture0, long0, fixture1,
    // long1 and so on, and both tracks of a pair share track_number n + 1.
    QJsonArray tracks;
    for (int n = 0; n < 10; ++n) {
        for (const auto &[prefix, duration] : {std::pair{u"fixture"_s, 2000}, std::pair{u"long"_s, 60000}}) {
            const QString id = prefix + QString::number(n);
            tracks.append(QJsonObject{{u"id"_s, id},
                                      {u"uri"_s, QString(u"spotify:track:"_s + id)},
                                      {u"name"_s, QString(u"Track "_s + id)},
                                      {u"duration_ms"_s, duration},
                                      {u"artists"_s, QJsonArray{QJsonObject{{u"name"_s, u"The Fixtures"_s}}}},
                                      {u"track_number"_s, n + 1},
                                      {u"type"_s, u"track"_s}});
        }
    }
    standin::Catalogue catalogue;
    // A single album carries all twenty tracks; total_tracks is read from the array, so it stays
    // equal to the track count if the loop changes.
    catalogue.albums.append(QJsonObject{{u"id"_s, u"fixturealbum"_s},
                                        {u"uri"_s, u"spotify:album:fixturealbum"_s},
                                        {u"name"_s, u"Short Pieces"_s},
                                        {u"album_type"_s, u"album"_s},
                                        {u"artists"_s, QJsonArray{QJsonObject{{u"name"_s, u"The Fixtures"_s}}}},
                                        {u"images"_s, QJsonArray{}},
                                        {u"release_date"_s, u"2001-01-01"_s},
                                        {u"total_tracks"_s, tracks.size()},
                                        {u"added_at"_s, u"2024-01-01T12:00:00Z"_s},
                                        {u"tracks"_s, tracks}});
    // Runs only after the album is appended, so whatever the catalogue derives from its albums
    // covers it.
    catalogue.reindex();
    return catalogue;
}

// m_server is declared first, so it is built before m_api, and the constructor body can read its
// accounts and base URL; the result of listenOnLoopback is discarded.
StandinFixture::StandinFixture()
    : m_server(std::make_unique<standin::StandinServer>(fixtureCatalogue()))
{
    (void)m_server->listenOnLoopback();
    m_token = m_server->accounts().issueTokens().access;
    // The client's token callback ignores its force flag and answers a copy of m_token on every
    // call; the base URL gets "/v1/" appended, so client paths are relative to it.
    m_api = std::make_unique<SpotifyAPI>(
        [this](bool) -> QCoro::Task<QString> { co_return QString(m_token); },
        QUrl(m_server->baseUrl().toString() + u"/v1/"_s), &m_network, SystemClock::shared());
}

StandinFixture::~StandinFixture() = default;

int StandinFixture::requests(const QString &path) const
{
    // Counted through the fault registry, so requests answered with a scripted fault are included
    // in the total.
    return m_server->faults().count(path);
}

QStringList StandinFixture::commandPaths() const
{
    QStringList paths;
    // Keeps only paths under /v1/me/player/, in request-log order; mid(4) drops "/v1/", so
    // "/v1/me/player/play" becomes "me/player/play".
    for (const auto &request : m_server->requestLog()) {
        if (request.path.startsWith("/v1/me/player/"_L1))
            paths.append(request.path.mid(4));
    }
    return paths;
}

WebPlaybackEngine::Services StandinFixture::services()
{
    WebPlaybackEngine::Services services;
    // Every call bumps tokenRequests, and a forced one also bumps forcedTokenRequests; pageToken
    // replaces the issued token only for the engine, while m_api keeps m_token.
    services.accessToken = [this](bool force) -> QCoro::Task<QString> {
        ++tokenRequests;
        if (force)
            ++forcedTokenRequests;
        co_return pageToken.value_or(m_token);
    };
    services.request = [this](QByteArray method, QString path, QMap<QString, QString> query,
                              std::optional<QJsonObject> body) {
        return m_api->request(std::move(method), std::move(path), std::move(query), std::move(body));
    };
    services.isNotFound = WebPlaybackEngine::isNotFoundAnswer;
    return services;
}

} // namespace velloran::test
