// SPDX-License-Identifier: GPL-3.0-or-later
// The saved albums of a large library refreshed against the stand-in: how many pages each
// refresh asks for, and that the library it ends with is the one a full walk reads.

#include "model/AtomicFile.h"
#include "model/Library.h"

#include "core/ManualClock.h"
#include "spotify/SpotifyAPI.h"
#include "standin/StandinServer.h"

#include "Await.h"
#include "TemporaryHome.h"

#include <QJsonArray>
#include <QNetworkAccessManager>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace velloran;

namespace {

const QString albumsPath = u"/v1/me/albums"_s;

class LibraryRefreshTest : public ::testing::Test {
protected:
    LibraryRefreshTest()
    {
        // One track an album is all a refresh of the list needs, and keeps the pages small.
        for (QJsonObject &album : server.catalogue().albums)
            album.insert(u"tracks"_s, QJsonArray{album.value("tracks"_L1).toArray().first()});
        server.listenOnLoopback();
        const QString token = server.accounts().issueTokens().access;
        api = std::make_unique<SpotifyAPI>([token](bool) -> QCoro::Task<QString> { co_return token; },
                                           server.urlFor(u"/v1/"_s), &network, SystemClock::shared());
    }
    ~LibraryRefreshTest() override { fileWriterPool().waitForDone(); }

    // A library started from the snapshot the last one left.
    std::unique_ptr<Library> restart(std::unique_ptr<Library> &library)
    {
        library.reset();
        fileWriterPool().waitForDone();
        return std::make_unique<Library>(*api, clock);
    }

    // Refreshes and returns how many pages of saved albums it asked for.
    int refresh(Library &library)
    {
        server.faults().resetCounts();
        test::await(library.load());
        EXPECT_FALSE(library.error()) << library.errorText().toStdString();
        return server.faults().count(albumsPath);
    }

    // The saved albums as a walk over every page reads them, as the library shows them.
    void expectSameAsAFullWalk(const Library &library)
    {
        const QList<SpotifySavedAlbum> walked = test::await(api->savedAlbums());
        QList<SpotifyAlbum> albums;
        Library::Dates dates;
        for (const SpotifySavedAlbum &entry : walked) {
            albums.append(entry.album);
            dates.insert(entry.album.id, *Library::parseAddedAt(*entry.addedAt));
        }
        EXPECT_EQ(library.albums().size(), walked.size());
        EXPECT_TRUE(library.albums() == albums);
        EXPECT_TRUE(library.addedAt() == dates);
    }

    test::TemporaryHome home;
    ManualClock clock;
    standin::StandinServer server{standin::Catalogue::generate({5000, 3, 7})};
    QNetworkAccessManager network;
    std::unique_ptr<SpotifyAPI> api;
};

} // namespace

TEST_F(LibraryRefreshTest, AnUnchangedOrGrownLibraryCostsARequestAndARemovalAFullWalk)
{
    auto library = std::make_unique<Library>(*api, clock);
    // A first load says how far it has come, page by page, of the albums and playlists there are.
    QList<LoadProgress> progress;
    QObject::connect(library.get(), &Library::loadProgressChanged, [&] {
        if (library->loadProgress())
            progress.append(*library->loadProgress());
    });
    EXPECT_EQ(refresh(*library), 100) << "nothing known: every page";
    EXPECT_FALSE(library->loadProgress());
    ASSERT_GE(progress.size(), 100);
    EXPECT_EQ(progress.back(), (LoadProgress{5003, 5003}));
    for (qsizetype i = 1; i < progress.size(); ++i)
        EXPECT_GE(progress[i].read, progress[i - 1].read);
    library = restart(library);
    ASSERT_EQ(library->albums().size(), 5000);

    // The next start with nothing changed.
    EXPECT_LE(refresh(*library), 3);
    expectSameAsAFullWalk(*library);

    // One album saved since, on top.
    QJsonObject added = server.catalogue().albums.front();
    added.insert(u"id"_s, u"freshlysaved000000000"_s);
    added.insert(u"uri"_s, u"spotify:album:freshlysaved000000000"_s);
    added.insert(u"added_at"_s, u"2026-03-01T09:30:00Z"_s);
    server.catalogue().albums.prepend(added);
    server.catalogue().reindex();
    EXPECT_LE(refresh(*library), 3);
    expectSameAsAFullWalk(*library);
    library = restart(library);
    EXPECT_EQ(library->albums().size(), 5001);
    EXPECT_EQ(library->albums().front().id, u"freshlysaved000000000"_s);

    // One removed, deep in the list: only a full walk finds it.
    const QString gone = server.catalogue().albums.at(2500).value("id"_L1).toString();
    server.catalogue().albums.removeAt(2500);
    server.catalogue().reindex();
    EXPECT_EQ(refresh(*library), 100);
    expectSameAsAFullWalk(*library);
    for (const SpotifyAlbum &album : library->albums())
        ASSERT_NE(album.id, gone);
}

// An album replaced in place below the first page, the total unchanged, agrees with every page
// the short refresh reads: only a full walk, a day after the last or at the tenth refresh
// since it, finds it. The time of the last one survives a restart.
TEST_F(LibraryRefreshTest, AnAlbumChangedDeepInTheListIsReplacedAtTheDailyAndTenthFullWalk)
{
    auto library = std::make_unique<Library>(*api, clock);
    EXPECT_EQ(refresh(*library), 100) << "nothing known: every page";
    library = restart(library);

    const auto renameDeepAlbum = [&](const QString &name) {
        server.catalogue().albums[2500].insert(u"name"_s, name);
        server.catalogue().reindex();
    };
    const auto deepAlbumName = [&] { return library->albums().at(2500).name; };
    const QString original = deepAlbumName();
    renameDeepAlbum(u"Renamed in place"_s);
    clock.advanceSeconds(23 * 3600);
    EXPECT_LE(refresh(*library), 3);
    EXPECT_EQ(deepAlbumName(), original) << "the short refresh cannot see it";

    library = restart(library);
    clock.advanceSeconds(3600);
    EXPECT_EQ(refresh(*library), 100) << "a day after the last full walk";
    expectSameAsAFullWalk(*library);
    EXPECT_EQ(deepAlbumName(), u"Renamed in place"_s);

    // The walk's time was kept: the next start's refresh is short again, and so are the next
    // eight, until the tenth since the walk.
    library = restart(library);
    EXPECT_EQ(deepAlbumName(), u"Renamed in place"_s);
    renameDeepAlbum(u"Renamed again"_s);
    for (int i = 1; i < Library::refreshesPerFullWalk; ++i)
        EXPECT_LE(refresh(*library), 3) << "refresh " << i;
    EXPECT_EQ(deepAlbumName(), u"Renamed in place"_s);
    EXPECT_EQ(refresh(*library), 100) << "the tenth refresh";
    EXPECT_EQ(deepAlbumName(), u"Renamed again"_s);
}
