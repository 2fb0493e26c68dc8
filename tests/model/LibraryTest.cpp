// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/AtomicFile.h"
#include "model/Library.h"
#include "model/LibraryPreload.h"
#include "model/OperationCancelled.h"
#include "model/SupportDirectory.h"

#include "core/ManualClock.h"
#include "core/WaitSentence.h"
#include "spotify/APIError.h"
#include "spotify/SpotifyAPI.h"
#include "standin/StandinServer.h"

#include "Await.h"
#include "TemporaryHome.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace velloran;

namespace {

// Gives the object's "id" as a string; a missing or non-string id comes back as an empty QString,
// as QJsonValue::toString does.
QString idOf(const QJsonObject &object)
{
    return object.value("id"_L1).toString();
}

class LibraryTest : public ::testing::Test {
protected:
    // Every library in a test shares this one API object. Its base URL and token come from the
    // server started here.
    LibraryTest()
    {
        // Playlist pages here hold tracks only; how the client reads empty slots is its own
        // concern, tested with it.
        for (standin::Catalogue::Playlist &playlist : server.catalogue().playlists) {
            // Keeps only the object items of each playlist's items, so a null or other non-object
            // slot in the generated catalogue never reaches these tests.
            QJsonArray tracks;
            for (const QJsonValue &item : std::as_const(playlist.items))
                if (item.isObject())
                    tracks.append(item);
            playlist.items = tracks;
        }
        // The server listens before its URL is taken for the API base.
        server.listenOnLoopback();
        // One access token is issued up front.
        const QString token = server.accounts().issueTokens().access;
        // The token source ignores its flag and hands back that same token on every call, so no
        // test here goes through a token refresh.
        api = std::make_unique<SpotifyAPI>([token](bool) -> QCoro::Task<QString> { co_return token; },
                                           server.urlFor(u"/v1/"_s), &network, clock);
    }
    // Runs before the members go. Any reply or write it settles here still finds the network
    // manager, server and temporary home alive.
    ~LibraryTest() override
    {
        // A snapshot write still queued would otherwise land in a home that is about to be
        // removed.
        fileWriterPool().waitForDone();
        // A refresh that outlived its library may still be waiting for an answer: it ends now,
        // not on an event loop that will never run again.
        for (QNetworkReply *reply : network.findChildren<QNetworkReply *>())
            reply->abort();
        // Delivers the events the aborts posted while the objects they target still exist.
        QCoreApplication::sendPostedEvents();
    }

    // Builds a library that reads its snapshot on construction. Every restart in these tests goes
    // through here.
    std::unique_ptr<Library> makeLibrary()
    {
        // Waiting first means the new library reads the file the previous one last wrote, not an
        // older one or a file still being replaced.
        fileWriterPool().waitForDone();
        return std::make_unique<Library>(*api, clock);
    }

    QString albumId(int i) { return idOf(server.catalogue().albums.at(i)); }
    QString playlistId(int i) { return idOf(server.catalogue().playlists.at(i).playlist); }
    // Counts the requests the server got for that exact path since the last resetCounts.
    int requests(const QString &path) { return server.faults().count(path); }

    // Gives nullopt when no snapshot file can be opened. A file whose JSON is not an object reads
    // as an empty object.
    std::optional<QJsonObject> snapshotFile() const
    {
        fileWriterPool().waitForDone();
        QFile file(supportPath(Library::fileName()));
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return QJsonDocument::fromJson(file.readAll()).object();
    }

    // A library loaded once with one record built, and the snapshot it saved.
    std::optional<QJsonObject> savedLibraryWithARecord()
    {
        {
            auto library = makeLibrary();
            test::await(library->load());
            test::await(library->record(LibraryItem::album(albumId(0))));
            // Half a second lets the delayed save fire. The library is then destroyed at the
            // closing brace, before the file is read.
            clock.advanceSeconds(0.5);
        }
        return snapshotFile();
    }

    // Replaces the snapshot file atomically, after any save still in flight.
    void writeSnapshotFile(const QByteArray &bytes)
    {
        fileWriterPool().waitForDone();
        // An ASSERT in a void helper ends only the helper; the calling test carries on.
        ASSERT_TRUE(writeFileAtomically(supportPath(Library::fileName()), bytes));
    }

    // Points the support directory at a scratch folder, so each test starts with no snapshot.
    test::TemporaryHome home;
    // Time moves only when a test advances it. The save delay, retry waits and find-index settling
    // all follow this clock.
    ManualClock clock;
    // The tests below rely on this catalogue holding 4 albums and 3 playlists.
    standin::StandinServer server{standin::Catalogue::generate({4, 3, 11})};
    QNetworkAccessManager network;
    std::unique_ptr<SpotifyAPI> api;
};

} // namespace

TEST_F(LibraryTest, LoadFillsTheListsAndDatesAndWritesOneSnapshot)
{
    auto library = makeLibrary();
    EXPECT_TRUE(library->albums().isEmpty());
    QSignalSpy loading(library.get(), &Library::isLoadingChanged);

    test::await(library->load());
    // Two changes: one to true when the refresh starts, one back to false when it ends.
    EXPECT_EQ(loading.count(), 2);
    EXPECT_FALSE(library->isLoading());
    EXPECT_FALSE(library->error());
    ASSERT_EQ(library->albums().size(), 4);
    EXPECT_EQ(library->albums().at(2).id, albumId(2));
    EXPECT_EQ(library->playlists().size(), 3);
    EXPECT_EQ(library->addedAt().size(), 4);
    // The date kept for an album is the server's added_at text, parsed the same way parseAddedAt
    // parses it.
    EXPECT_EQ(library->addedAt().value(albumId(0)),
              Library::parseAddedAt(server.catalogue().albums.at(0).value("added_at"_L1).toString()));

    // Right after the load there is no file yet: the save waits on the clock.
    EXPECT_FALSE(snapshotFile());
    clock.advanceSeconds(0.5);
    const std::optional<QJsonObject> snapshot = snapshotFile();
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->value("saved"_L1).toArray().size(), 4);
    EXPECT_EQ(snapshot->value("playlists"_L1).toArray().size(), 3);
    // Records are built only on request, so a plain load saves none.
    EXPECT_TRUE(snapshot->value("records"_L1).toArray().isEmpty());

    // The next start shows the last refreshed library at once.
    auto restarted = makeLibrary();
    // Built while the first library still lives, so its lists can only have come from the file.
    EXPECT_EQ(restarted->albums(), library->albums());
    EXPECT_EQ(restarted->playlists(), library->playlists());
    EXPECT_EQ(restarted->addedAt(), library->addedAt());
    EXPECT_EQ(restarted->entries(), library->entries());
}

// The service gives every album and track copies of the artists it names. The albums that
// name the same artists share one list; an album's packed tracks give back one list for the
// artists they share, and the one type they all have without a copy.
TEST_F(LibraryTest, AlbumsLoadedFromTheServiceShareTheirRepeatedNames)
{
    auto library = makeLibrary();
    test::await(library->load());
    // Joins the names with NUL separators, so ["ab","c"] and ["a","bc"] give different keys.
    const auto key = [](const QList<SpotifyArtist> &artists) {
        QString names;
        for (const SpotifyArtist &artist : artists)
            names += artist.name + u'\0';
        return names;
    };
    // Each list seen, by the names in it; true when a second holder of the names shared it.
    const auto expectShared = [&](QHash<QString, const SpotifyArtist *> &seen, const QList<SpotifyArtist> &artists) {
        const auto first = seen.constFind(key(artists));
        if (first == seen.constEnd()) {
            seen.insert(key(artists), artists.constData());
            return false;
        }
        EXPECT_EQ(artists.constData(), *first);
        return true;
    };
    // One map for the whole library: albums share artist lists across albums.
    QHash<QString, const SpotifyArtist *> albumArtists;
    int sharedTracks = 0;
    for (const SpotifyAlbum &album : library->albums()) {
        expectShared(albumArtists, album.artists);
        ASSERT_TRUE(album.tracks);
        const QList<SpotifyTrack> tracks = album.tracks->items();
        // Made anew for each album: track artist lists are only expected to be shared within one
        // album.
        QHash<QString, const SpotifyArtist *> trackArtists;
        for (const SpotifyTrack &track : tracks) {
            ASSERT_TRUE(track.artists && track.type);
            sharedTracks += expectShared(trackArtists, *track.artists);
            // Every track of an album shares the type string's storage with the album's first
            // track.
            EXPECT_EQ(track.type->constData(), tracks.front().type->constData());
        }
    }
    // Across the generated catalogue, more than ten tracks must have reused a list.
    EXPECT_GT(sharedTracks, 10);
}

// Through the shared fetch one unreadable entry once failed the whole refresh.
TEST_F(LibraryTest, AnOddEntryOfAPageIsSkippedAndTheLibraryStillLoads)
{
    // Three album slots: one with no album, one null, and one good album whose only artist has no
    // name. Only the last can become a record.
    server.faults().add(u"/v1/me/albums"_s, {.status = 200, .body = R"({"items":[
        {"added_at":"2023-05-01T12:34:56Z"}, null,
        {"added_at":"2023-05-01T12:34:56Z","album":{"id":"kept","name":"Kept","artists":[{"id":"nameless"}]}}],
        "next":null})"});
    // Three playlist slots: one good, one null, and one without an id.
    server.faults().add(u"/v1/me/playlists"_s, {.status = 200, .body = R"({"items":[
        {"id":"p1","name":"Mine","owner":{"display_name":"Mira"}}, null, {"name":"No id"}], "next":null})"});
    auto library = makeLibrary();
    test::await(library->load());
    EXPECT_FALSE(library->error());
    ASSERT_EQ(library->albums().size(), 1);
    EXPECT_EQ(library->albums().front().uri, u"spotify:album:kept"_s);
    ASSERT_EQ(library->playlists().size(), 1);
    EXPECT_EQ(library->playlists().front().uri, u"spotify:playlist:p1"_s);
    // One album and one playlist, in that order.
    ASSERT_EQ(library->entries().size(), 2);
    // The album's only artist has no name, so its line is empty.
    EXPECT_EQ(library->entries().at(0).artist, QString());
    EXPECT_EQ(library->entries().at(1).artist, u"Mira"_s);
}

TEST_F(LibraryTest, EntriesListAlbumsThenPlaylistsWithTheirLines)
{
    auto library = makeLibrary();
    test::await(library->load());
    const QList<ShelfEntry> entries = library->entries();
    // 4 albums followed by 3 playlists.
    ASSERT_EQ(entries.size(), 7);
    for (qsizetype i = 0; i < entries.size(); ++i)
        EXPECT_EQ(entries.at(i).order, i);

    // Albums come first, so the album at index 1 is entry 1.
    const SpotifyAlbum &album = library->albums().at(1);
    const ShelfEntry &first = entries.at(1);
    EXPECT_EQ(first.item, LibraryItem::album(album.id));
    EXPECT_EQ(first.title, album.name);
    QStringList artists;
    for (const SpotifyArtist &artist : album.artists)
        artists.append(artist.name);
    // The artist line joins every artist's name with ", ".
    EXPECT_EQ(first.artist, artists.join(u", "_s));
    // The year is the first four characters of the release date, e.g. "2019-04-12" gives "2019".
    EXPECT_EQ(first.year, album.releaseDate->left(4));
    EXPECT_EQ(first.addedAt, library->addedAt().value(album.id));
    // The artwork chosen is the image whose URL path ends in /640.
    EXPECT_TRUE(first.artworkURL->path().endsWith(u"/640"_s));

    // Index 4 is the first playlist, just after the 4 albums.
    const ShelfEntry &playlist = entries.at(4);
    EXPECT_EQ(playlist.item, LibraryItem::playlist(library->playlists().at(0).id));
    EXPECT_EQ(playlist.artist, *library->playlists().at(0).owner->displayName);
    // Playlists carry neither a year nor an added date.
    EXPECT_FALSE(playlist.year);
    EXPECT_FALSE(playlist.addedAt);
}

TEST_F(LibraryTest, AChangedSnapshotIdDropsThatPlaylistsRecordOnly)
{
    {
        auto library = makeLibrary();
        test::await(library->load());
        test::await(library->record(LibraryItem::playlist(playlistId(0))));
        test::await(library->record(LibraryItem::playlist(playlistId(1))));
        clock.advanceSeconds(0.5);
    }
    // Only the first playlist's snapshot_id changes on the server before the restart.
    server.catalogue().playlists[0].playlist.insert(u"snapshot_id"_s, u"changed"_s);

    auto library = makeLibrary();
    // Before the refresh, the records read from the file are all still there.
    ASSERT_TRUE(library->cachedRecord(LibraryItem::playlist(playlistId(0))));
    test::await(library->load());
    // The refresh compares snapshot ids and drops just the changed playlist's record.
    EXPECT_FALSE(library->cachedRecord(LibraryItem::playlist(playlistId(0))));
    ASSERT_TRUE(library->cachedRecord(LibraryItem::playlist(playlistId(1))));

    const QString itemsPath = u"/v1/playlists/"_s + playlistId(1) + u"/items"_s;
    // An unchanged count proves the kept record was answered from the cache.
    const int before = requests(itemsPath);
    const Record kept = test::await(library->record(LibraryItem::playlist(playlistId(1))));
    EXPECT_EQ(requests(itemsPath), before);
    EXPECT_EQ(kept, *library->cachedRecord(LibraryItem::playlist(playlistId(1))));

    const QString changedPath = u"/v1/playlists/"_s + playlistId(0) + u"/items"_s;
    const int changedBefore = requests(changedPath);
    test::await(library->record(LibraryItem::playlist(playlistId(0))));
    // The dropped record is built again from the server.
    EXPECT_GT(requests(changedPath), changedBefore);
}

TEST_F(LibraryTest, RecordsBuiltCloseTogetherAreWrittenOnceTogether)
{
    auto library = makeLibrary();
    // Not among the saved albums (nothing is loaded): both are fetched by id.
    const Record first = test::await(library->record(LibraryItem::album(albumId(0))));
    EXPECT_EQ(first.id, albumId(0));
    // With nothing loaded, the album is fetched by id.
    EXPECT_EQ(requests(u"/v1/albums/"_s + albumId(0)), 1);
    // Worked timing: the second record comes at 0.2 s. At 0.6 s, 0.4 s after it, nothing is
    // written; at 0.7 s, 0.5 s after it, both records are written at once. Each change restarts
    // the half-second delay.
    clock.advanceSeconds(0.2);
    test::await(library->record(LibraryItem::album(albumId(1))));
    clock.advanceSeconds(0.4);
    EXPECT_FALSE(snapshotFile());
    clock.advanceSeconds(0.1);

    const std::optional<QJsonObject> snapshot = snapshotFile();
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->value("records"_L1).toArray().size(), 2);

    // Asked again, the record comes from the cache and the album is not fetched a second time.
    const Record again = test::await(library->record(LibraryItem::album(albumId(0))));
    EXPECT_EQ(again, first);
    EXPECT_EQ(requests(u"/v1/albums/"_s + albumId(0)), 1);
}

TEST_F(LibraryTest, FailuresOfRecordsReachTheCallerAndCacheNothing)
{
    auto library = makeLibrary();
    // Before any load, a playlist record ends in OperationCancelled, and no items request goes
    // out.
    EXPECT_THROW(test::await(library->record(LibraryItem::playlist(playlistId(0)))), OperationCancelled);
    EXPECT_EQ(requests(u"/v1/playlists/"_s + playlistId(0) + u"/items"_s), 0);

    // The server has no such album, so the APIError reaches the caller.
    EXPECT_THROW(test::await(library->record(LibraryItem::album(u"nonexistent"_s))), APIError);
    EXPECT_FALSE(library->cachedRecord(LibraryItem::album(u"nonexistent"_s)));
    // A full second later still no file: a failed record plans no save.
    clock.advanceSeconds(1);
    EXPECT_FALSE(snapshotFile());
}

TEST_F(LibraryTest, AFailedRefreshKeepsTheLibrarySaysWhyInWordsAndTriesAgainWhenItMayPass)
{
    const QByteArray json = R"({"error": {"status": 503, "message": "Service unavailable"}})";
    const QByteArray html = "<html><head><title>503 Service Temporarily Unavailable</title></head>"
                            "<body><h1>Service Temporarily Unavailable</h1></body></html>";
    // Each case gives the failing status, the body, the words the library must show, and whether a
    // retry is planned.
    struct Case {
        const char *name;
        int status;
        QByteArray body;
        QString words;
        bool triedAgain;
    };
    const Case cases[] = {
        {"a 503 in JSON", 503, json, u"Spotify isn't answering right now (503)."_s, true},
        {"a 503 in HTML", 503, html, u"Spotify isn't answering right now (503)."_s, true},
        {"a 502 without a body", 502, "", u"Spotify isn't answering right now (502)."_s, true},
        {"a 403", 403, R"({"error": {"status": 403, "message": "Forbidden"}})", u"Spotify doesn't let Velloran do that (403)."_s,
         false},
    };
    // A successful load first, so there is a library the failures must leave untouched.
    auto library = makeLibrary();
    test::await(library->load());
    const QList<ShelfEntry> before = library->entries();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Counts start at zero for each case, so the request figures below are per case.
        server.faults().resetCounts();
        // Four failures in a row, then Spotify answers again.
        server.faults().add(u"/v1/me/albums"_s, {.status = c.status, .times = c.triedAgain ? 4 : 1, .body = c.body});
        QSignalSpy errors(library.get(), &Library::errorChanged);
        test::await(library->load());
        ASSERT_TRUE(library->error());
        EXPECT_EQ(*library->error(), c.words);
        // One failed load changes the error exactly once.
        EXPECT_EQ(errors.count(), 1);
        EXPECT_FALSE(library->isLoading());
        EXPECT_EQ(library->entries(), before);
        if (!c.triedAgain) {
            EXPECT_FALSE(library->retryAt());
            // A 403 plans no retry: an hour on the clock brings no new request.
            clock.advanceSeconds(3600);
            // Lets events run, so a retry planned by mistake would show in the count.
            QTest::qWait(50);
            EXPECT_EQ(requests(u"/v1/me/albums"_s), 1);
            // The fault is used up, so the user's own load succeeds and clears the error.
            test::await(library->load()); // "Try again"
            EXPECT_FALSE(library->error());
            continue;
        }
        // Each try comes by itself after a longer wait, and the words say when.
        for (const int wait : {30, 60, 120, 240}) {
            SCOPED_TRACE(wait);
            const int asked = requests(u"/v1/me/albums"_s);
            ASSERT_TRUE(library->retryAt());
            // The waits double from 30 s, measured from the moment the last try failed.
            EXPECT_EQ(*library->retryAt(), addSeconds(clock.now(), wait));
            // The sentence adds the retry time to the error words, as local hours and minutes.
            EXPECT_EQ(retrySentence(*library->error(), *library->retryAt(), clock.now()),
                      c.words + u" Velloran will try again at "_s
                          + QDateTime::fromMSecsSinceEpoch(
                                std::chrono::duration_cast<std::chrono::milliseconds>(
                                    library->retryAt()->time_since_epoch()).count())
                                .toString(u"HH:mm"_s)
                          + u"."_s);
            // One second short of the wait, no request has been made.
            clock.advanceSeconds(wait - 1);
            QTest::qWait(20);
            EXPECT_EQ(requests(u"/v1/me/albums"_s), asked);
            // The last second starts the retry, and isRetrying is already true before it ends.
            clock.advanceSeconds(1);
            EXPECT_TRUE(library->isRetrying());
            // Up to ten seconds of real time for the retry to end.
            ASSERT_TRUE(QTest::qWaitFor([&] { return !library->isLoading(); }, 10'000));
            EXPECT_EQ(requests(u"/v1/me/albums"_s), asked + 1);
        }
        EXPECT_FALSE(library->error());
        EXPECT_FALSE(library->retryAt());
        EXPECT_FALSE(library->isRetrying());
        EXPECT_EQ(library->entries(), before);
    }
    // The wait is capped at 15 minutes, and both 6 and 40 hit the cap.
    EXPECT_EQ(RefreshRetry::waitAfter(6), std::chrono::minutes(15));
    EXPECT_EQ(RefreshRetry::waitAfter(40), std::chrono::minutes(15));
}

TEST_F(LibraryTest, TryAgainNowRunsAtOnceAndThePlannedTryIsDropped)
{
    auto library = makeLibrary();
    // A 500 also plans a retry, at 30 s.
    server.faults().add(u"/v1/me/albums"_s, {.status = 500});
    test::await(library->load());
    ASSERT_TRUE(library->retryAt());
    // A manual load succeeds at once and clears both the error and the planned time.
    test::await(library->load());
    EXPECT_FALSE(library->error());
    EXPECT_FALSE(library->retryAt());
    server.faults().resetCounts();
    // Sixty seconds passes the dropped 30 s retry, yet no request is made.
    clock.advanceSeconds(60);
    QTest::qWait(20);
    EXPECT_EQ(requests(u"/v1/me/albums"_s), 0);
}

TEST_F(LibraryTest, APlaylistWhoseTracksAreGoneSaysSoInWords)
{
    auto library = makeLibrary();
    test::await(library->load());
    const QString items = u"/v1/playlists/"_s + playlistId(0) + u"/items"_s;
    const QString tracks = u"/v1/playlists/"_s + playlistId(0) + u"/tracks"_s;
    struct Case {
        const char *name;
        int items;
        std::optional<int> tracks;
    };
    // Items gone with 410; items and tracks both 404; items 404 then tracks 410. All three must
    // end in the same words.
    for (const Case &c : {Case{"items 410", 410, std::nullopt}, Case{"items and tracks 404", 404, 404},
                          Case{"items 404, tracks 410", 404, 410}}) {
        SCOPED_TRACE(c.name);
        server.faults().add(items, {.status = c.items, .body = R"({"error": {"status": 410, "message": "Gone"}})"});
        // The tracks path gets a fault only in the cases that name a status for it.
        if (c.tracks)
            server.faults().add(tracks, {.status = *c.tracks});
        // outcomeOf keeps the failure instead of throwing, so the error's words can be read.
        const auto outcome = test::outcomeOf(library->record(LibraryItem::playlist(playlistId(0))));
        EXPECT_EQ(outcome->errorOf<APIError>(), u"Spotify no longer gives this app this playlist's tracks."_s);
        // A failed playlist record is not cached.
        EXPECT_FALSE(library->cachedRecord(LibraryItem::playlist(playlistId(0))));
    }
}

// The records built in the snapshot exist only on this machine. A fault inside one entry
// costs that entry; a file that cannot be read as a whole gives an empty start and is renamed
// aside, bytes untouched, before the next save writes the name.
TEST_F(LibraryTest, ASpoiltSnapshotKeepsItsGoodEntriesOrIsSetAsideUntouched)
{
    const std::optional<QJsonObject> good = savedLibraryWithARecord();
    ASSERT_TRUE(good);
    // The good file as compact bytes, for cutting and for the size-bound case.
    const QByteArray whole = QJsonDocument(*good).toJson(QJsonDocument::Compact);
    // The file with one more saved album on top whose id is `id`, as written.
    const auto withOddAlbum = [&](const QByteArray &id) {
        QJsonObject entry = good->value("saved"_L1).toArray().first().toObject();
        QJsonObject album = entry.value("album"_L1).toObject();
        album.remove(u"uri"_s);
        album.insert(u"id"_s, u"@id@"_s);
        entry.insert(u"album"_s, album);
        QJsonObject snapshot = *good;
        QJsonArray saved = snapshot.value("saved"_L1).toArray();
        saved.prepend(entry);
        snapshot.insert(u"saved"_s, saved);
        return QJsonDocument(snapshot).toJson(QJsonDocument::Compact).replace("\"@id@\"", id);
    };
    QJsonObject withoutRecords = *good;
    withoutRecords.remove("records"_L1);
    QJsonObject savedNotAList = *good;
    savedNotAList.insert(u"saved"_s, QJsonObject{});
    QJsonObject nullAlbum = *good;
    QJsonArray savedWithNull = nullAlbum.value("saved"_L1).toArray();
    // A null is placed at index 2 of the saved list, between good entries.
    savedWithNull.insert(2, QJsonValue::Null);
    nullAlbum.insert(u"saved"_s, savedWithNull);

    // Where the snapshot name points: an ordinary file, a named pipe, or a symbolic link.
    enum class At { file, pipe, link };
    struct Case {
        const char *what;
        QByteArray bytes;
        bool kept;
        bool setAside;
        At at = At::file;
        // The read bound defaults to the library's size limit. The "past the bound" case passes
        // one byte less than the whole file.
        qint64 bound = Library::snapshotSizeLimit;
    };
    // A kept case keeps all 4 albums, 3 playlists and the record, dropping only the odd entry. An
    // empty file starts empty and is not set aside. Every other spoilt file starts empty and is
    // set aside.
    const Case cases[] = {
        {"1e400 as one album's id", withOddAlbum("1e400"), true, false},
        {"a 400-digit number as one album's id", withOddAlbum(QByteArray(400, '9')), true, false},
        {"a number as one album's id", withOddAlbum("5"), true, false},
        {"null for one album", QJsonDocument(nullAlbum).toJson(QJsonDocument::Compact), true, false},
        {"empty", "", false, false},
        {"cut in half", whole.left(whole.size() / 2), false, true},
        {"past the bound", whole, false, true, At::file, whole.size() - 1},
        {"null", "null", false, true},
        {"an empty object", "{}", false, true},
        {"a list", "[1,2]", false, true},
        {"without records", QJsonDocument(withoutRecords).toJson(), false, true},
        {"saved not a list", QJsonDocument(savedNotAList).toJson(), false, true},
        {"a pipe", {}, false, true, At::pipe},
        {"a link to /dev/zero", {}, false, true, At::link},
    };
    const QString path = supportPath(Library::fileName());
    const QByteArray path8 = QFile::encodeName(path);
    // The set-aside name carries the clock's current date as a local ISO date.
    const QString day = QDateTime::fromMSecsSinceEpoch(
        std::chrono::duration_cast<std::chrono::milliseconds>(clock.now().time_since_epoch()).count()).date().toString(Qt::ISODate);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fileWriterPool().waitForDone();
        // Each case starts from an empty support folder, with nothing left over from the case
        // before.
        ASSERT_TRUE(QDir(supportDirectory()).removeRecursively());
        QDir().mkpath(supportDirectory());
        if (c.at == At::file)
            writeSnapshotFile(c.bytes);
        else
            ASSERT_EQ(c.at == At::pipe ? ::mkfifo(path8.constData(), 0600) : ::symlink("/dev/zero", path8.constData()), 0);

        // The contents are read with this case's bound and handed to the constructor.
        auto library = std::make_unique<Library>(*api, clock, Library::readContents(path, c.bound));
        EXPECT_EQ(library->albums().size(), c.kept ? 4 : 0);
        EXPECT_EQ(library->playlists().size(), c.kept ? 3 : 0);
        EXPECT_EQ(library->cachedRecord(LibraryItem::album(albumId(0))).has_value(), c.kept);
        EXPECT_EQ(library->setAsideAs(), c.setAside ? std::optional(u"library.json.unreadable-"_s + day) : std::nullopt);
        if (c.setAside) {
            struct stat kept {};
            // lstat does not follow links, so what is checked is the set-aside link itself, not
            // /dev/zero.
            ASSERT_EQ(::lstat(QFile::encodeName(supportPath(*library->setAsideAs())).constData(), &kept), 0);
            if (c.at == At::file) {
                QFile keptFile(supportPath(*library->setAsideAs()));
                ASSERT_TRUE(keptFile.open(QIODevice::ReadOnly));
                // A set-aside file keeps its bytes exactly as written.
                EXPECT_EQ(keptFile.readAll(), c.bytes);
            } else {
                EXPECT_EQ(c.at == At::pipe ? S_ISFIFO(kept.st_mode) : S_ISLNK(kept.st_mode), true);
            }
        }
        // The refresh and the save go on as ever: the next start shows the whole library.
        test::await(library->load());
        clock.advanceSeconds(0.5);
        library.reset();
        const auto restarted = makeLibrary();
        EXPECT_EQ(restarted->albums().size(), 4);
        // A good file read at start is not set aside.
        EXPECT_FALSE(restarted->setAsideAs());
    }
}

// One odd entry used to empty the whole wall until a refresh succeeded.
TEST_F(LibraryTest, AnOddEntryOfTheSnapshotIsLeftOutAndTheRestShown)
{
    const std::optional<QJsonObject> good = savedLibraryWithARecord();
    ASSERT_TRUE(good);
    const QJsonObject sample = good->value("saved"_L1).toArray().first().toObject();
    // Seven odd saved entries: a number, a null, an empty object, an album that is a number, a
    // numeric added_at, an album with neither id nor uri, and images given as a string.
    const QJsonValue oddAlbums[] = {
        5, QJsonValue::Null, QJsonObject{}, QJsonObject{{u"album"_s, 5}},
        QJsonObject{{u"added_at"_s, 7}, {u"album"_s, sample.value("album"_L1)}},
        QJsonObject{{u"album"_s, QJsonObject{{u"name"_s, u"Neither id nor uri"_s}}}},
        QJsonObject{{u"album"_s, QJsonObject{{u"id"_s, u"x"_s}, {u"images"_s, u"none"_s}}}},
    };
    for (const QJsonValue &odd : oddAlbums) {
        SCOPED_TRACE(QJsonDocument(QJsonArray{odd}).toJson(QJsonDocument::Compact).toStdString());
        QJsonArray saved;
        QStringList ids;
        // 120 good albums al0 to al119. The odd entry goes in before al60, in the middle of the
        // list.
        for (int i = 0; i < 120; ++i) {
            if (i == 60)
                saved.append(odd);
            QJsonObject entry = sample;
            QJsonObject album = entry.value("album"_L1).toObject();
            ids.append(u"al%1"_s.arg(i));
            album.insert(u"id"_s, ids.last());
            album.insert(u"uri"_s, QString(u"spotify:album:"_s + ids.last()));
            entry.insert(u"album"_s, album);
            saved.append(entry);
        }
        QJsonArray playlists = good->value("playlists"_L1).toArray();
        // A playlist without an id goes in at index 1.
        playlists.insert(1, QJsonObject{{u"name"_s, u"no id"_s}});
        QJsonArray records = good->value("records"_L1).toArray();
        // A record whose id is a number goes in at the front.
        records.prepend(QJsonObject{{u"id"_s, 5}});
        QJsonObject snapshot = *good;
        snapshot.insert(u"saved"_s, saved);
        snapshot.insert(u"playlists"_s, playlists);
        snapshot.insert(u"records"_s, records);
        writeSnapshotFile(QJsonDocument(snapshot).toJson(QJsonDocument::Compact));

        auto library = makeLibrary();
        QStringList shown;
        for (const SpotifyAlbum &album : library->albums())
            shown.append(album.id);
        // Only the odd entry is left out; the good ids keep their order.
        EXPECT_EQ(shown, ids);
        EXPECT_EQ(library->addedAt().size(), 120);
        EXPECT_EQ(library->playlists().size(), 3);
        // 120 albums plus 3 playlists.
        EXPECT_EQ(library->entries().size(), 123);
        // The good record survives the odd one placed before it.
        EXPECT_TRUE(library->cachedRecord(LibraryItem::album(albumId(0))));
    }
}

TEST_F(LibraryTest, ASnapshotReadAheadStartsTheLibraryAsItsOwnReadDoes)
{
    ASSERT_TRUE(savedLibraryWithARecord());
    const auto own = makeLibrary();
    // The file is read ahead, and take hands its contents to the library's constructor.
    LibraryPreload preload(supportLocation(Library::fileName()));
    const Library ahead(*api, clock, preload.take());
    EXPECT_EQ(ahead.albums(), own->albums());
    EXPECT_EQ(ahead.playlists(), own->playlists());
    EXPECT_EQ(ahead.addedAt(), own->addedAt());
    EXPECT_EQ(ahead.entries(), own->entries());
    // 4 albums plus 3 playlists, the same as a library reading the file itself.
    EXPECT_EQ(ahead.entries().size(), 7);
    EXPECT_TRUE(ahead.cachedRecord(LibraryItem::album(albumId(0))));

    // Nothing to read: an empty start, without making the support folder on the way (the
    // migration may yet move the earlier one into its place).
    fileWriterPool().waitForDone();
    // Waits for writes first, so no save recreates the folder after it is removed.
    ASSERT_TRUE(QDir(supportDirectory()).removeRecursively());
    LibraryPreload missing(supportLocation(Library::fileName()));
    EXPECT_TRUE(missing.take().entries.isEmpty());
    // The preload must not have created the support folder.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(supportLocation(Library::fileName())).path()));
}

TEST_F(LibraryTest, APendingSaveIsWrittenWhenTheLibraryGoes)
{
    {
        auto library = makeLibrary();
        // Destroyed right after the load, with no clock advance, so the save is still pending at
        // that point.
        test::await(library->load());
    }
    // makeLibrary waits for the writer pool, so the save made on destruction is on disk.
    EXPECT_EQ(makeLibrary()->playlists().size(), 3);
}

namespace {

// Runs a refresh without waiting for it; the flag handed back is set when it ends. The
// refresh may outlive the test's body and the library.
std::shared_ptr<bool> refreshInBackground(Library &library)
{
    // Shared with the caller, so the flag outlives a coroutine that may end after the test body.
    auto done = std::make_shared<bool>(false);
    [](QCoro::Task<> refresh, std::shared_ptr<bool> flag) -> QCoro::Task<> {
        // The refresh task lives in the coroutine's frame for as long as it runs.
        co_await std::move(refresh);
        *flag = true;
    }(library.load(), done);
    return done;
}

} // namespace

TEST_F(LibraryTest, ARateLimitIsWaitedOutWholeAndTheRefreshGoesOnByItself)
{
    auto library = makeLibrary();
    QSignalSpy waits(library.get(), &Library::waitUntilChanged);
    // A 429 that asks for an hour's wait.
    server.faults().add(u"/v1/me/albums"_s,
                        {.status = 429, .retryAfter = "3600",
                         .body = R"({"error":{"status":429,"message":"API rate limit exceeded","reason":"QUOTA_EXCEEDED"}})"});
    // The clock does not move before the request, so the wait is measured from this instant.
    const Instant asked = clock.now();
    const std::shared_ptr<bool> done = refreshInBackground(*library);
    ASSERT_TRUE(QTest::qWaitFor([&] { return library->waitUntil().has_value(); }, 10'000));
    // The wait is the whole Retry-After, added to the moment of the request.
    EXPECT_EQ(*library->waitUntil(), addSeconds(asked, 3600));
    // Waiting out a rate limit counts as loading, not as an error.
    EXPECT_TRUE(library->isLoading());
    EXPECT_FALSE(library->error());

    // Asked again meanwhile (a "Try again"), the library waits for the refresh under way.
    const std::shared_ptr<bool> againDone = refreshInBackground(*library);
    // One second short of the hour: nothing ends, and each list has been asked for once.
    clock.advanceSeconds(3599);
    QTest::qWait(100);
    EXPECT_FALSE(*done);
    EXPECT_EQ(requests(u"/v1/me/albums"_s), 1);
    EXPECT_EQ(requests(u"/v1/me/playlists"_s), 1);

    clock.advanceSeconds(1);
    // The last second ends both the refresh and the second load that waited on it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return *done && *againDone; }, 10'000));
    EXPECT_FALSE(library->waitUntil());
    // waitUntil changed twice: set at the 429, cleared when the wait ended.
    EXPECT_EQ(waits.count(), 2);
    EXPECT_FALSE(library->error());
    EXPECT_FALSE(library->isLoading());
    EXPECT_EQ(library->albums().size(), 4);
    // Two album requests, the refused one and the one after the wait; the second load sent none of
    // its own.
    EXPECT_EQ(requests(u"/v1/me/albums"_s), 2);
}

TEST_F(LibraryTest, AQuotaAnsweredAgainAndAgainIsWaitedOutEachTimeWithNoTimeInThePast)
{
    auto library = makeLibrary();
    // Five 429s in a row, each asking for 600 s.
    server.faults().add(u"/v1/me/albums"_s, {.status = 429, .times = 5, .retryAfter = "600"});
    const std::shared_ptr<bool> done = refreshInBackground(*library);
    for (int refusal = 1; refusal <= 5; ++refusal) {
        SCOPED_TRACE(refusal);
        ASSERT_TRUE(QTest::qWaitFor([&] { return library->waitUntil().has_value(); }, 10'000));
        EXPECT_EQ(requests(u"/v1/me/albums"_s), refusal);
        // Every wait lies in the future of the clock at the moment it is set.
        EXPECT_GT(*library->waitUntil(), clock.now());
        EXPECT_TRUE(library->isRetrying());
        EXPECT_FALSE(library->error());
        clock.advanceSeconds(600);
        // The wait is over: nothing says a time any more until Spotify asks for another.
        EXPECT_FALSE(library->waitUntil() && *library->waitUntil() <= clock.now());
        EXPECT_TRUE(library->isRetrying() || *done);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return *done; }, 10'000));
    EXPECT_FALSE(library->error());
    EXPECT_FALSE(library->isRetrying());
    EXPECT_EQ(library->albums().size(), 4);
    // Five refused requests plus the one that was answered.
    EXPECT_EQ(requests(u"/v1/me/albums"_s), 6);
}

TEST_F(LibraryTest, ALongWaitHoldsUpNeitherTheLibraryGoingNorTheClockStopping)
{
    {
        auto library = makeLibrary();
        // A first library saves the full library for the second to start from.
        test::await(library->load());
    }
    auto library = makeLibrary();
    server.faults().add(u"/v1/me/albums"_s, {.status = 429, .retryAfter = "3600"});
    const std::shared_ptr<bool> done = refreshInBackground(*library);
    ASSERT_TRUE(QTest::qWaitFor([&] { return library->waitUntil().has_value(); }, 10'000));
    // The program quits an hour early: the library goes at once, with its snapshot whole.
    library.reset();
    // The refresh never ended, so its flag stays false.
    EXPECT_FALSE(*done);
    // The snapshot read at start is still whole.
    EXPECT_EQ(makeLibrary()->albums().size(), 4);
    // The clock stops with the wait still pending (the fixture's end); nothing is left waiting.
}

TEST(LibraryDates, OnlyInternetDateTimesWithoutFractionsAreDates)
{
    const Instant base = Instant{std::chrono::seconds{1682944496}};   // 2023-05-01T12:34:56Z
    EXPECT_EQ(Library::parseAddedAt(u"2023-05-01T12:34:56Z"_s), base);
    // Worked: 14:34:56 at +02:00 is 12:34:56 UTC, the same instant as base.
    EXPECT_EQ(Library::parseAddedAt(u"2023-05-01T14:34:56+02:00"_s), base);
    // Worked: 10:04:56 at -02:30 is 12:34:56 UTC.
    EXPECT_EQ(Library::parseAddedAt(u"2023-05-01T10:04:56-02:30"_s), base);
    // Rejected: an empty string, a date with no time, a time with no offset, fractional seconds,
    // an impossible day, hour 24, a space instead of T, words, and a letter among the digits.
    for (const QString &text : {u""_s, u"2023-05-01"_s, u"2023-05-01T12:34:56"_s, u"2023-05-01T12:34:56.123Z"_s,
                                u"2023-02-30T12:34:56Z"_s, u"2023-05-01T24:00:00Z"_s, u"2023-05-01 12:34:56Z"_s,
                                u"yesterday at noon!!"_s, u"2023-05-01T12:34:5xZ"_s})
        EXPECT_FALSE(Library::parseAddedAt(text)) << text.toStdString();
}

TEST_F(LibraryTest, TheFindIndexIsMadeAheadOnceTheEntriesStandStillAndOnlyForThem)
{
    auto library = makeLibrary();
    test::await(library->load());
    const QList<ShelfEntry> loaded = library->entries();
    ASSERT_FALSE(loaded.isEmpty());

    // Not before the entries have stood still for a moment.
    clock.advance(FindIndexAhead::settleTime / 2);
    QCoreApplication::processEvents();
    EXPECT_FALSE(library->findIndex());
    // Now 1.5 times the settle time has passed since the load, so the index is built.
    clock.advance(FindIndexAhead::settleTime);
    ASSERT_TRUE(test::waitUntil([&] { return library->findIndex() != nullptr; }));
    const std::shared_ptr<const FindIndex> index = library->findIndex();
    EXPECT_EQ(index->entries(), loaded);
    // Entry ids are positions, so searching entry 2's title must find id 2.
    const std::vector<FindIndex::EntryId> found = findMatches(*index, loaded.at(2).title);
    EXPECT_NE(std::find(found.begin(), found.end(), 2u), found.end());

    // New entries: the old index is not handed out for them, and theirs comes in its turn.
    server.catalogue().albums.removeFirst();
    test::await(library->load());
    ASSERT_NE(library->entries(), loaded);
    // The index built for the old entries is withheld once the entries differ.
    EXPECT_FALSE(library->findIndex());
    clock.advance(FindIndexAhead::settleTime);
    ASSERT_TRUE(test::waitUntil([&] { return library->findIndex() != nullptr; }));
    // The new index is built for exactly the new entries.
    EXPECT_EQ(library->findIndex()->entries(), library->entries());
}
