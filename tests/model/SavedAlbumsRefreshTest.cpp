// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/SavedAlbumsRefresh.h"

#include <gtest/gtest.h>

using namespace velloran;
using namespace Qt::StringLiterals;

namespace {

// Every album gets the same default date unless one is given, so only ids, order and changed dates
// tell the lists apart.
SpotifySavedAlbum saved(const QString &id, const QString &date = u"2024-01-01T00:00:00Z"_s)
{
    SpotifySavedAlbum entry;
    entry.addedAt = date;
    entry.album.id = id;
    entry.album.uri = u"spotify:album:"_s + id;
    entry.album.name = id;
    return entry;
}

// Albums a0 … a{count-1}, newest first.
QList<SpotifySavedAlbum> albums(int count, const QString &prefix = u"a"_s)
{
    QList<SpotifySavedAlbum> list;
    for (int i = 0; i < count; ++i)
        list.append(saved(prefix + QString::number(i)));
    return list;
}

QStringList ids(const QList<SpotifySavedAlbum> &list)
{
    QStringList result;
    for (const SpotifySavedAlbum &entry : list)
        result.append(entry.album.id);
    return result;
}

// Reads `service` in pages of `pageSize` as the refresh asks for them; returns the pages read.
int walk(SavedAlbumsRefresh &refresh, const QList<SpotifySavedAlbum> &service, int pageSize = 50,
         std::optional<qint64> total = {})
{
    int pages = 0;
    // The pages == 0 condition still feeds one empty page for an empty service. The total defaults
    // to the service's size unless one is passed in.
    for (qsizetype from = 0; from < service.size() || pages == 0; from += pageSize) {
        refresh.take(service.mid(from, pageSize), total ? total : std::optional<qint64>(service.size()));
        ++pages;
        if (refresh.isComplete())
            break;
    }
    return pages;
}

} // namespace

TEST(SavedAlbumsRefresh, ReadsOnlyAsFarAsTheKnownAlbumsContinueUnchanged)
{
    // 500 known albums make ten pages of 50.
    const QList<SpotifySavedAlbum> known = albums(500);
    struct Case {
        const char *name;
        QList<SpotifySavedAlbum> service;
        int pages;      // how many pages the refresh reads
        bool complete;  // whether it stopped early (otherwise it read every page)
    };
    const auto withNew = [&](int count) { return albums(count, u"new"_s) + known; };
    QList<SpotifySavedAlbum> removed = known;
    removed.removeAt(321);
    QList<SpotifySavedAlbum> redated = known;
    redated[3].addedAt = u"2024-02-02T00:00:00Z"_s;
    QList<SpotifySavedAlbum> movedUp = known;
    movedUp.move(400, 0);
    QList<SpotifySavedAlbum> addedAndRemoved = withNew(1);
    addedAndRemoved.removeAt(200);
    QList<SpotifySavedAlbum> reorderedDeep = known;
    reorderedDeep.swapItemsAt(10, 11);
    QList<SpotifySavedAlbum> unknownOnTop = known;
    // a7 now appears twice, once on top with a new date and once at its old place.
    unknownOnTop.prepend(saved(u"a7"_s, u"2025-01-01T00:00:00Z"_s)); // a known album saved again

    // With 70 new albums, page one is all new, and page two has 20 new followed by the known run,
    // so reading stops there. Any removal, redating or move changes what follows, so all pages are
    // read: 10 for 499 or 500 albums, 11 for 501. In every case result() equals the service's
    // list.
    const QList<Case> cases{
        {"unchanged", known, 1, true},
        {"one added", withNew(1), 1, true},
        {"a page and more added", withNew(70), 2, true},
        {"exactly a page added", withNew(50), 2, true},
        {"one removed", removed, 10, false},
        {"one added, one removed", addedAndRemoved, 10, false},
        {"a date changed on the first page", redated, 10, false},
        {"an old album moved to the top", movedUp, 10, false},
        {"a known album on top again", unknownOnTop, 11, false},
        {"two swapped on the first page", reorderedDeep, 10, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SavedAlbumsRefresh refresh(known);
        EXPECT_EQ(walk(refresh, c.service), c.pages);
        EXPECT_EQ(refresh.isComplete(), c.complete);
        EXPECT_EQ(refresh.result(), c.service);
    }
}

TEST(SavedAlbumsRefresh, WithoutATotalOrAKnownListEveryPageIsRead)
{
    const QList<SpotifySavedAlbum> known = albums(120);
    {
        SavedAlbumsRefresh refresh(known);
        // A total of -1 cannot match any list, so all three pages of 120 are read.
        EXPECT_EQ(walk(refresh, known, 50, qint64(-1)), 3) << "a total that does not add up";
        EXPECT_TRUE(refresh.needsEveryPage());
    }
    {
        SavedAlbumsRefresh refresh(known);
        // With no total given, a single page is enough to decide that every page is needed.
        refresh.take(known.mid(0, 50), std::nullopt);
        EXPECT_TRUE(refresh.needsEveryPage());
    }
    {
        SavedAlbumsRefresh refresh({});
        EXPECT_EQ(walk(refresh, known), 3);
        EXPECT_EQ(refresh.result(), known);
    }
    {
        // A known list holding an album twice cannot be trusted to continue.
        QList<SpotifySavedAlbum> twice = known;
        twice.append(known.front());
        SavedAlbumsRefresh refresh(twice);
        refresh.take(known.mid(0, 50), known.size() + 1);
        EXPECT_TRUE(refresh.needsEveryPage());
    }
    {
        // An empty library, and one that emptied.
        SavedAlbumsRefresh refresh(known);
        // The empty service still gets one call with an empty page, and the known albums are not
        // carried into the result.
        EXPECT_EQ(walk(refresh, {}), 1);
        EXPECT_TRUE(refresh.result().isEmpty());
    }
}

TEST(SavedAlbumsRefresh, AShortLibraryIsWholeOnItsOnlyPage)
{
    const QList<SpotifySavedAlbum> known = albums(12);
    // There are 13 albums (two new, then the first 11 known), all within one page of 50, so the
    // page is the whole library.
    QList<SpotifySavedAlbum> service = albums(2, u"new"_s) + known;
    service.removeLast();
    SavedAlbumsRefresh refresh(known);
    EXPECT_EQ(walk(refresh, service), 1);
    EXPECT_EQ(ids(refresh.result()), ids(service));
}
