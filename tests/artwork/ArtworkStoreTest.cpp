// SPDX-License-Identifier: GPL-3.0-or-later
#include "artwork/ArtworkDecoding.h"
#include "artwork/ArtworkStore.h"
#include "model/AtomicFile.h"
#include "model/OwnFolder.h"
#include "model/SupportDirectory.h"

#include "core/ManualClock.h"

#include "ArtworkTestSupport.h"
#include "Await.h"
#include "CoverServer.h"
#include "TemporaryHome.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace velloran;

namespace {

// Takes the list by value and returns it sorted, so expected names can be written in any order and
// still compare equal to cacheFiles(), which is sorted too.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

class ArtworkStoreTest : public ::testing::Test {
protected:
    // Waits for the background writer pool before the members are destroyed, so no pending cover
    // or colours write runs after the temporary home is removed.
    ~ArtworkStoreTest() override { fileWriterPool().waitForDone(); }

    // The files of the artwork folder, sorted.
    QStringList cacheFiles() const
    {
        // Background writes are waited for first, so a listing taken right after an await sees
        // every file the store has queued.
        fileWriterPool().waitForDone();
        QStringList files = QDir(ArtworkStore::artworkDirectory()).entryList(QDir::Files);
        files.sort();
        return files;
    }

    QJsonObject coloursFile() const
    {
        // Yields an empty object when the file is absent or does not parse to a JSON object, so
        // tests read "empty" as "no save has happened yet".
        fileWriterPool().waitForDone();
        QFile file(ArtworkStore::artworkDirectory() + u"/colours.json"_s);
        return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
    }

    test::TemporaryHome home;
    test::CoverServer server;
    ManualClock clock;
    QNetworkAccessManager network;
    // Built after the network manager and the manual clock, since members initialise in
    // declaration order; the store takes the clock so tests decide when a delayed colours save
    // falls due.
    std::unique_ptr<ArtworkStore> store = std::make_unique<ArtworkStore>(&network, clock);
};

} // namespace

TEST_F(ArtworkStoreTest, ViewsAskingAtOnceShareOneDownloadAndOneDecode)
{
    server.serve(u"/cover"_s, {200, test::encodedImage({800, 400}, Qt::red)});
    const QUrl url = server.url(u"/cover"_s);

    // Both requests start before either is awaited, so they are in flight together.
    auto first = store->image(url, 340);
    auto second = store->image(url, 340);
    const std::optional<QImage> a = test::await(std::move(first));
    const std::optional<QImage> b = test::await(std::move(second));

    ASSERT_TRUE(a && b);
    EXPECT_EQ(server.requests(u"/cover"_s), 1);
    // Equal cache keys mean both callers got the same image data, so the bytes were decoded once.
    EXPECT_EQ(a->cacheKey(), b->cacheKey());
    // The pixel size bounds the longer side: 800x400 asked at 340 scales by 340/800 to 340x170.
    EXPECT_EQ(a->size(), QSize(340, 170));
    EXPECT_EQ(a->pixelColor(10, 10), QColor(Qt::red));
    EXPECT_EQ(cacheFiles(), QStringList{ArtworkStore::cacheFileName(url)});

    // Another size decodes the same bytes from the disk cache.
    const std::optional<QImage> small = test::await(store->image(url, 160));
    ASSERT_TRUE(small);
    EXPECT_EQ(small->size(), QSize(160, 80));
    // Still one request: the 160-pixel decode read the bytes from the disk file, not the network.
    EXPECT_EQ(server.requests(u"/cover"_s), 1);
}

TEST_F(ArtworkStoreTest, MemoryLookupFallsBackToAnotherCachedSize)
{
    server.serve(u"/big"_s, {200, test::encodedImage({900, 900}, Qt::blue)});
    const QUrl url = server.url(u"/big"_s);
    // Nothing is cached yet, and a missing URL gives no image at all.
    EXPECT_FALSE(store->cachedImage(url, 700));
    EXPECT_FALSE(store->cachedImage(std::nullopt, 700));

    ASSERT_TRUE(test::await(store->image(url, 160)));
    // Only a 160-wide copy is in memory, so a request for 700 gets that one rather than nothing.
    std::optional<QImage> shown = store->cachedImage(url, 700);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->width(), 160);

    ASSERT_TRUE(test::await(store->image(url, 700)));
    EXPECT_EQ(store->cachedImage(url, 700)->width(), 700);
    EXPECT_EQ(store->cachedImage(url, 160)->width(), 160);
    // With 160 and 700 both held, a request for 340 gets the 700-wide copy rather than the
    // 160-wide one.
    EXPECT_EQ(store->cachedImage(url, 340)->width(), 700);
}

TEST_F(ArtworkStoreTest, FailedAnswersLeaveNoFileAndNoImage)
{
    server.serve(u"/missing"_s, {404, "gone"});
    server.serve(u"/moved"_s, {301, "elsewhere"});
    // A 500 whose body is a valid image is still a failure: the status decides, not whether the
    // bytes decode.
    server.serve(u"/broken"_s, {500, test::encodedImage({10, 10}, Qt::green)});
    server.serve(u"/garbage"_s, {200, "this is not an image"});
    for (const QString &path : {u"/missing"_s, u"/moved"_s, u"/broken"_s})
        EXPECT_FALSE(test::await(store->image(server.url(path), 160))) << path.toStdString();
    // None of the failed statuses left a file in the disk cache.
    EXPECT_TRUE(cacheFiles().isEmpty());

    EXPECT_FALSE(test::await(store->image(server.url(u"/garbage"_s), 160)));
    EXPECT_FALSE(test::await(store->colour(server.url(u"/garbage"_s))));
    // Bytes that do not decode record no colour either.
    EXPECT_FALSE(store->knownColour(server.url(u"/garbage"_s)));
    // An unreachable server is as absent as a missing cover.
    EXPECT_FALSE(test::await(store->image(QUrl(u"http://127.0.0.1:1/x"_s), 160)));
    // No URL yields no image.
    EXPECT_FALSE(test::await(store->image(std::nullopt, 160)));
}

TEST_F(ArtworkStoreTest, ACoverCrossesTheNetworkOnce)
{
    server.serve(u"/once"_s, {200, test::encodedImage({300, 300}, Qt::yellow, "JPEG")});
    const QUrl url = server.url(u"/once"_s);
    ASSERT_TRUE(test::await(store->image(url, 160)));
    // The cover file must be on disk before a second store starts, or that store would download
    // again.
    fileWriterPool().waitForDone();

    ArtworkStore restarted(&network, clock);
    // A new store starts with empty memory, yet below it serves both image and colour from the
    // disk file, so the request count stays at one.
    EXPECT_FALSE(restarted.cachedImage(url, 160));
    ASSERT_TRUE(test::await(restarted.image(url, 160)));
    ASSERT_TRUE(test::await(restarted.colour(url)));
    EXPECT_EQ(server.requests(u"/once"_s), 1);

    const QString name = ArtworkStore::cacheFileName(url);
    EXPECT_EQ(name.size(), 32);
    // The cache name must be the whole string of 32 lowercase hex digits, with nothing before or
    // after.
    EXPECT_TRUE(QRegularExpression(u"\\A[0-9a-f]{32}\\z"_s).match(name).hasMatch());
}

TEST_F(ArtworkStoreTest, ColoursWithinOneSecondAreWrittenOnce)
{
    server.serve(u"/red"_s, {200, test::encodedImage({50, 50}, Qt::red)});
    server.serve(u"/clear"_s, {200, test::encodedImage({50, 50}, Qt::transparent)});
    const QUrl red = server.url(u"/red"_s), clear = server.url(u"/clear"_s);

    EXPECT_EQ(test::await(store->colour(red)), (CodableColour{1, 0, 0}));
    clock.advanceSeconds(0.6);
    // A fully transparent cover gives black, not an absent colour.
    EXPECT_EQ(test::await(store->colour(clear)), (CodableColour{0, 0, 0}));
    clock.advanceSeconds(0.6);
    // At 1.2 seconds, 0.6 after the second colour, nothing has been saved; at 1.7, 1.1 after it,
    // both colours are in one file, as if each new colour put the save off again.
    EXPECT_TRUE(coloursFile().isEmpty());
    clock.advanceSeconds(0.5);

    const QJsonObject stored = coloursFile();
    EXPECT_EQ(stored.size(), 2);
    // Entries are keyed by colourKey and hold the colour's JSON form.
    EXPECT_EQ(stored.value(ArtworkStore::colourKey(red)).toObject(), (CodableColour{1, 0, 0}.toJson()));

    ArtworkStore restarted(&network, clock);
    // knownColour answers at once from the file read at startup; colour(red) below needs no new
    // download.
    EXPECT_EQ(restarted.knownColour(clear), (CodableColour{0, 0, 0}));
    EXPECT_EQ(test::await(restarted.colour(red)), (CodableColour{1, 0, 0}));
    EXPECT_EQ(server.requests(u"/red"_s), 1);
}

TEST_F(ArtworkStoreTest, AnUnreadableColoursFileStartsEmpty)
{
    // Truncated JSON, an array instead of an object, a component of 2, and a colour with only one
    // component each leave "u" without a known colour.
    for (const QByteArray &bytes : {QByteArray("{"), QByteArray("[]"), QByteArray(R"({"u":{"red":2,"green":0,"blue":0}})"),
                                    QByteArray(R"({"u":{"red":0.5}})")}) {
        QFile file(ArtworkStore::artworkDirectory() + u"/colours.json"_s);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        // Each pass builds a fresh store after the file is closed, so it reads exactly these
        // bytes.
        ArtworkStore reread(&network, clock);
        EXPECT_FALSE(reread.knownColour(QUrl(u"u"_s))) << bytes.constData();
    }
}

// One colour that cannot be read is worked out again; the rest stay. A file that cannot be read
// as a whole is renamed aside, bytes untouched, before the next save writes the name.
TEST_F(ArtworkStoreTest, ASpoiltColourCostsOnlyItselfAndASpoiltFileIsSetAside)
{
    const QString path = ArtworkStore::artworkDirectory() + u"/colours.json"_s;
    const auto plant = [&](const QByteArray &bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    };
    // "u" is null and "w" has a red beyond the range of a double; both are dropped, while "v" is
    // kept.
    plant(R"({"u":null,"v":{"red":0,"green":1,"blue":0},"w":{"red":1e400,"green":0,"blue":0}})");
    {
        ArtworkStore reread(&network, clock);
        EXPECT_FALSE(reread.knownColour(QUrl(u"u"_s)));
        EXPECT_FALSE(reread.knownColour(QUrl(u"w"_s)));
        EXPECT_EQ(reread.knownColour(QUrl(u"v"_s)), (CodableColour{0, 1, 0}));
        // The file parsed as a whole, so nothing is set aside.
        EXPECT_FALSE(reread.coloursSetAsideAs());
    }

    server.serve(u"/red"_s, {200, test::encodedImage({50, 50}, Qt::red)});
    // Cut off inside a key, so the document as a whole fails to parse.
    const QByteArray cut = R"({"v":{"red":0,"green":1,"bl)";
    plant(cut);
    ArtworkStore reread(&network, clock);
    // The spoilt file is set aside while the store is built, before any colour is asked for.
    ASSERT_TRUE(reread.coloursSetAsideAs());
    EXPECT_TRUE(reread.coloursSetAsideAs()->startsWith(u"colours.json.unreadable-"_s));
    EXPECT_EQ(test::await(reread.colour(server.url(u"/red"_s))), (CodableColour{1, 0, 0}));
    // Two seconds pass the save delay; waiting on the pool makes the new colours.json present.
    clock.advanceSeconds(2);
    fileWriterPool().waitForDone();
    QFile aside(ArtworkStore::artworkDirectory() + u'/' + *reread.coloursSetAsideAs());
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), cut);
    // The new file holds only red: "v" from the spoilt file is not recovered.
    EXPECT_EQ(coloursFile().size(), 1);
}

TEST(ArtworkDecoding, VividPixelsOutweighGreyOnes)
{
    struct Case {
        QList<QColor> pixels;
        CodableColour expected;
    };
    const double grey = 128 / 255.0;
    // The expected mixed colour is a weighted mean with these weights: red = (2.15 + 0.502 × 0.15)
    // / 2.3 ≈ 0.9675, green = blue = 0.0753 / 2.3 ≈ 0.0327. A single pixel gives its own colour
    // whatever its weight.
    const double redWeight = 2.15, greyWeight = 0.15;
    const Case cases[] = {
        {{Qt::red}, {1, 0, 0}},
        {{Qt::transparent, Qt::transparent}, {0, 0, 0}},
        {{QColor(128, 128, 128)}, {grey, grey, grey}},
        {{Qt::red, QColor(128, 128, 128)},
         {(redWeight + grey * greyWeight) / (redWeight + greyWeight), grey * greyWeight / (redWeight + greyWeight),
          grey * greyWeight / (redWeight + greyWeight)}},
    };
    for (const Case &c : cases) {
        // One row with one pixel per listed colour; ARGB32 keeps the alpha of transparent pixels.
        QImage image(int(c.pixels.size()), 1, QImage::Format_ARGB32);
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, 0, c.pixels.at(x));
        const std::optional<CodableColour> colour = representativeColour(image);
        ASSERT_TRUE(colour);
        EXPECT_NEAR(colour->red, c.expected.red, 1e-12);
        EXPECT_NEAR(colour->green, c.expected.green, 1e-12);
        EXPECT_NEAR(colour->blue, c.expected.blue, 1e-12);
    }
    // The overload taking encoded bytes gives no colour when they do not decode.
    EXPECT_FALSE(representativeColour(QByteArray("\x89PNG broken")));
}

TEST(ArtworkDecoding, DecodesToTheSizeWithTheOrientationApplied)
{
    const QByteArray upright = test::encodedImage({400, 200}, Qt::red, "JPEG", QImageIOHandler::TransformationRotate90);
    const std::optional<QImage> image = decodeThumbnail(upright, 100);
    ASSERT_TRUE(image);
    // Stored as 400x200 with a 90-degree rotation, the upright image is 200x400; its longer side
    // 400 is scaled to 100, giving 50x100.
    EXPECT_EQ(image->size(), QSize(50, 100));

    // Smaller images are not enlarged.
    EXPECT_EQ(decodeThumbnail(test::encodedImage({30, 20}, Qt::red), 160)->size(), QSize(30, 20));
    // Empty bytes give no image.
    EXPECT_FALSE(decodeThumbnail(QByteArray(), 160));
}

TEST_F(ArtworkStoreTest, MemoryHoldsAtMostSixHundredImages)
{
    server.serve(u"/many"_s, {200, test::encodedImage({64, 64}, Qt::cyan)});
    const QUrl url = server.url(u"/many"_s);
    // Each of the 650 pixel sizes is a separate memory entry, so the memory cache must drop
    // entries to stay at its limit.
    for (int pixels = 1; pixels <= 650; ++pixels)
        ASSERT_TRUE(test::await(store->image(url, pixels)));
    EXPECT_EQ(store->memoryCacheCount(), ArtworkStore::memoryCacheLimit);
    // Later sizes are decoded without another download.
    EXPECT_EQ(server.requests(u"/many"_s), 1);
}

TEST_F(ArtworkStoreTest, RequestsForOneCoverAtOnceShareOneDownload)
{
    server.serve(u"/shared"_s, {200, test::encodedImage({400, 400}, Qt::green)});
    const QUrl url = server.url(u"/shared"_s);

    // Views of different sizes and the colour pass ask for the same cover in one turn.
    auto large = store->image(url, 700);
    auto small = store->image(url, 160);
    auto colour = store->colour(url);
    auto again = store->image(url, 360);
    // 700 was asked for, but the 400-wide cover is not enlarged.
    EXPECT_EQ(test::await(std::move(large))->width(), 400);
    EXPECT_EQ(test::await(std::move(small))->width(), 160);
    // The colour comes from the same shared download as the images.
    EXPECT_EQ(test::await(std::move(colour)), (CodableColour{0, 1, 0}));
    EXPECT_EQ(test::await(std::move(again))->width(), 360);
    EXPECT_EQ(server.requests(u"/shared"_s), 1);
    EXPECT_EQ(cacheFiles(), QStringList{ArtworkStore::cacheFileName(url)});

    // A cover that could not be had is asked for again later, once for all who ask at once.
    server.serve(u"/later"_s, {503, {}});
    const QUrl later = server.url(u"/later"_s);
    auto first = store->image(later, 700);
    auto second = store->image(later, 160);
    EXPECT_FALSE(test::await(std::move(first)));
    EXPECT_FALSE(test::await(std::move(second)));
    // Both waiting requests fail together on one request.
    EXPECT_EQ(server.requests(u"/later"_s), 1);
    server.serve(u"/later"_s, {200, test::encodedImage({50, 50}, Qt::blue)});
    // The failure is not remembered: a later request downloads again, making a second request.
    EXPECT_TRUE(test::await(store->image(later, 160)));
    EXPECT_EQ(server.requests(u"/later"_s), 2);
}

// With the artwork folder a link to a folder elsewhere, every cover and the colours were
// once written there.
TEST_F(ArtworkStoreTest, ALinkAtTheArtworkFolderIsMovedAsideAndNeverWrittenThrough)
{
    server.serve(u"/red"_s, {200, test::encodedImage({50, 50}, Qt::red)});
    const QUrl url = server.url(u"/red"_s);
    const QString artwork = supportPath(u"Artwork"_s);
    const QString outside = home.path() + u"/elsewhere"_s;
    ASSERT_TRUE(QDir().mkpath(outside));
    // The outside folder already holds a blue colour for url, so reading through the link would
    // show up as a known colour.
    ASSERT_TRUE(writeFileAtomically(outside + u"/colours.json"_s,
                                    QJsonDocument(QJsonObject{{ArtworkStore::colourKey(url), CodableColour{0, 0, 1}.toJson()}})
                                        .toJson()));
    // Waits for pending writes, removes the real folder, and puts a symbolic link to the outside
    // folder in its place.
    const auto plantLink = [&] {
        fileWriterPool().waitForDone();
        ASSERT_TRUE(QDir(artwork).removeRecursively());
        ASSERT_EQ(::symlink(QFile::encodeName(outside).constData(), QFile::encodeName(artwork).constData()), 0);
    };
    const auto isRealFolder = [&] {
        struct stat info {};
        // lstat does not follow links, so a link at the artwork path fails S_ISDIR even though its
        // target is a directory.
        return ::lstat(QFile::encodeName(artwork).constData(), &info) == 0 && S_ISDIR(info.st_mode);
    };

    // Planted before the start: the colours behind it are not read.
    store.reset();
    plantLink();
    store = std::make_unique<ArtworkStore>(&network, clock);
    // Starting the store moved the link aside and made a real folder in its place.
    EXPECT_TRUE(isRealFolder());
    EXPECT_FALSE(store->knownColour(url));
    // The blue colour behind the link was never read, so the cover is downloaded and its red
    // colour worked out.
    EXPECT_EQ(test::await(store->colour(url)), (CodableColour{1, 0, 0}));
    // 1.1 seconds passes the save delay, so colours.json is written into the new folder.
    clock.advanceSeconds(1.1);
    EXPECT_EQ(cacheFiles(), sorted({ArtworkStore::cacheFileName(url), u"colours.json"_s}));

    // Planted while the program runs: the next cover and colours land in a real folder again.
    plantLink();
    server.serve(u"/blue"_s, {200, test::encodedImage({50, 50}, Qt::blue)});
    EXPECT_EQ(test::await(store->colour(server.url(u"/blue"_s))), (CodableColour{0, 0, 1}));
    clock.advanceSeconds(1.1);
    fileWriterPool().waitForDone();
    EXPECT_TRUE(isRealFolder());
    EXPECT_EQ(cacheFiles(), sorted({ArtworkStore::cacheFileName(server.url(u"/blue"_s)), u"colours.json"_s}));
    // Both red, kept in memory, and blue are saved into the new real folder.
    EXPECT_EQ(coloursFile().size(), 2);

    // The outside folder still holds only its original file with one entry, so nothing was written
    // through the link.
    EXPECT_EQ(QDir(outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{u"colours.json"_s});
    QFile outsideColours(outside + u"/colours.json"_s);
    ASSERT_TRUE(outsideColours.open(QIODevice::ReadOnly));
    EXPECT_EQ(QJsonDocument::fromJson(outsideColours.readAll()).object().size(), 1);
    // One aside entry for each planted link; the System flag makes the links show up in the
    // listing.
    EXPECT_EQ(QDir(supportDirectory()).entryList({u"Artwork.aside-*"_s}, QDir::AllEntries | QDir::System).size(), 2);
}

TEST_F(ArtworkStoreTest, ACacheBeyondItsBudgetLosesUnusedCoversLeastRecentlyUsedFirst)
{
    // Six covers of one size on disk, each used an hour after the one before, with colours.
    const QByteArray cover = test::encodedImage({40, 40}, Qt::magenta);
    // Every cover has this same byte count, so budgets and totals are whole multiples of it.
    const qint64 size = cover.size();
    QList<QUrl> urls;
    QHash<QString, QString> nameOf;
    QJsonObject colours;
    const OwnFolder folder = OwnFolder::open(supportDirectory(), u"Artwork"_s);
    for (int i = 0; i < 6; ++i) {
        // Nothing answers here: a cover read comes from the disk.
        urls.append(QUrl(u"http://127.0.0.1:1/cover/%1"_s.arg(i)));
        const QString name = ArtworkStore::cacheFileName(urls.last());
        nameOf.insert(urls.last().toString(), name);
        ASSERT_TRUE(folder.write(name, cover));
        // Cover i was last touched 10 − i hours ago, so cover 0 is the oldest and cover 5 the
        // newest.
        ASSERT_TRUE(folder.setModified(name, clock.now() - std::chrono::hours(10 - i)));
        colours.insert(ArtworkStore::colourKey(urls.last()), CodableColour{1, 0, 1}.toJson());
    }
    // Not covers: never counted, never removed.
    ASSERT_TRUE(folder.write(u"notes"_s, QByteArray(10 * size, 'x')));
    ASSERT_TRUE(folder.write(u"colours.json"_s, QJsonDocument(colours).toJson()));
    // Built after the files are planted, so it reads these colours at startup.
    store = std::make_unique<ArtworkStore>(&network, clock);
    ASSERT_TRUE(store->knownColour(urls[1]));

    // Reading cover 2 makes it the most recently used.
    ASSERT_TRUE(test::await(store->image(urls[2], 20)));
    const auto names = [&](std::initializer_list<int> indices) {
        QStringList list;
        for (int i : indices)
            list.append(nameOf.value(urls[i].toString()));
        return list;
    };

    // Cover 0 is in use; the unused ones go oldest first until three covers fit.
    ArtworkStore::DiskCacheTrim trim = test::await(store->trimDiskCache({urls[0]}, 3 * size));
    // Unused covers from oldest to newest are 1, 3, 4, 5 and then 2; removing 1, 3 and 4 leaves 3
    // × size, which fits.
    EXPECT_EQ(trim.removed, names({1, 3, 4}));
    // The notes file, ten times a cover's size, is not part of the total.
    EXPECT_EQ(trim.bytesBefore, 6 * size);
    EXPECT_EQ(trim.bytesAfter, 3 * size);
    EXPECT_EQ(cacheFiles(), sorted(names({0, 2, 5}) + QStringList{u"colours.json"_s, u"notes"_s}));
    for (int i : {1, 3, 4})
        EXPECT_FALSE(store->knownColour(urls[i])) << i;
    for (int i : {0, 2, 5})
        EXPECT_TRUE(store->knownColour(urls[i])) << i;
    clock.advanceSeconds(1.1);
    EXPECT_EQ(sorted(coloursFile().keys()),
              sorted({ArtworkStore::colourKey(urls[0]), ArtworkStore::colourKey(urls[2]), ArtworkStore::colourKey(urls[5])}));

    // Within the budget nothing goes; a cover in use stays even beyond it.
    EXPECT_TRUE(test::await(store->trimDiskCache({urls[0]}, 3 * size)).removed.isEmpty());
    trim = test::await(store->trimDiskCache({urls[0]}, 0));
    // With a budget of 0, every unused cover goes, oldest first: 5 and then 2. Cover 0 stays
    // though it is over budget, leaving one cover's worth of bytes.
    EXPECT_EQ(trim.removed, names({5, 2}));
    EXPECT_EQ(trim.bytesAfter, size);
    EXPECT_EQ(folder.files(QRegularExpression(u"[0-9a-f]{32}"_s)).size(), 1);
}
