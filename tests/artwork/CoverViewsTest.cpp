// SPDX-License-Identifier: GPL-3.0-or-later
#include "artwork/ArtworkImage.h"
#include "artwork/ArtworkStore.h"
#include "artwork/CoverPainting.h"
#include "artwork/RecordCover.h"
#include "model/AtomicFile.h"
#include "paint/FontRegistration.h"

#include "core/ManualClock.h"

#include "ArtworkTestSupport.h"
#include "Await.h"
#include "CoverServer.h"
#include "TemporaryHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLinearGradient>
#include <QNetworkAccessManager>
#include <QPainter>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace velloran;

namespace {

// A label artwork with a clear structure: a warm gradient with a dark bar.
QImage sampleArtwork(int side)
{
    // The same premultiplied format as the renders, so the painter draws it without a conversion
    // step.
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, side, side);
    gradient.setColorAt(0, QColor(220, 70, 60));
    gradient.setColorAt(1, QColor(250, 190, 60));
    painter.fillRect(image.rect(), gradient);
    // The dark bar covers 62% to 74% of the height; the album test samples at 68% to land inside
    // it.
    painter.fillRect(QRectF(0, side * 0.62, side, side * 0.12), QColor(30, 40, 70));
    return image;
}

QImage render(const ShelfEntry &entry, int side, const std::optional<QImage> &artwork)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    // Magenta stands out from every cover colour, so a pixel the painting leaves untouched would
    // fail the colour checks.
    image.fill(Qt::magenta);
    QPainter painter(&image);
    cover::paintRecordCover(painter, side, entry, artwork);
    return image;
}

void saveRender(const QImage &image, const QString &name)
{
    // Renders are kept under the build directory to be looked at by eye; no test reads them back.
    const QString folder = QStringLiteral(QT_TESTCASE_BUILDDIR) + u"/renders"_s;
    QDir().mkpath(folder);
    image.save(folder + u'/' + name);
}

// Only red, green and blue are compared, each within the tolerance, so alpha never decides a
// check.
bool near(QColor actual, QColor expected, int tolerance = 3)
{
    return std::abs(actual.red() - expected.red()) <= tolerance && std::abs(actual.green() - expected.green()) <= tolerance
        && std::abs(actual.blue() - expected.blue()) <= tolerance;
}

// The painting tests pass artwork in directly, so the URLs on the .test domain are never fetched.
const ShelfEntry playlistEntry{LibraryItem::playlist(u"p1"_s), u"Sunday Morning Kitchen Radio Favourites"_s,
                               u"marta vesper"_s, QUrl(u"https://covers.test/p1"_s), std::nullopt, std::nullopt, 3};
const ShelfEntry albumEntry{LibraryItem::album(u"a1"_s), u"Blue Hour"_s, u"The Orchids"_s,
                            QUrl(u"https://covers.test/a1"_s), u"1991"_s, std::nullopt, 0};

} // namespace

TEST(CoverPainting, PlaylistSleeveShowsPaperDiscLabelAndSpindle)
{
    // Registered before painting so the sleeve's text is set in the bundled faces at both sizes.
    fonts::registerBundledFonts();
    for (int side : {160, 600}) {
        const QImage image = render(playlistEntry, side, sampleArtwork(300));
        saveRender(image, u"playlist-sleeve-%1.png"_s.arg(side));
        // Points are fractions of the side: at 600 the disc is sampled at (414, 300) and the label
        // at (252, 252); at 160 at (110, 80) and (67, 67).
        const qreal c = side / 2.0;
        EXPECT_TRUE(near(image.pixelColor(2, 2), cover::paper)) << side;
        EXPECT_TRUE(near(image.pixelColor(int(c + 0.19 * side), int(c)), cover::disc)) << side;
        EXPECT_TRUE(near(image.pixelColor(int(c), int(c)), cover::spindle)) << side;
        // Inside the label: the artwork, not the placeholder.
        const QColor label = image.pixelColor(int(c - 0.08 * side), int(c - 0.08 * side));
        // The sample gradient's red channel runs from 220 to 250, so a red above 200 shows the
        // artwork and not the placeholder.
        EXPECT_GT(label.red(), 200) << side;
        EXPECT_FALSE(near(label, cover::labelPlaceholder, 10)) << side;
        // The frame line darkens the paper a little at its inset.
        const QColor frame = image.pixelColor(int(0.03 * side + 0.5), int(c));
        EXPECT_LT(frame.red(), cover::paper.red() - 10) << side;
        EXPECT_GT(frame.red(), 150) << side;
    }

    // Without artwork the label is the placeholder colour; (65, 65) lies 15 pixels from the
    // centre, inside the label.
    const QImage bare = render(playlistEntry, 160, std::nullopt);
    EXPECT_TRUE(near(bare.pixelColor(80 - 15, 80 - 15), cover::labelPlaceholder));
}

TEST(CoverPainting, AlbumCoverIsItsArtworkOrThePlaceholder)
{
    for (int side : {160, 600}) {
        const QImage image = render(albumEntry, side, sampleArtwork(640));
        saveRender(image, u"album-sleeve-%1.png"_s.arg(side));
        // An album cover fills the whole side with its artwork, so the dark bar shows at 68% of
        // the cover's height; tolerance 6 allows for the scaling from 640.
        EXPECT_TRUE(near(image.pixelColor(side / 2, int(side * 0.68)), QColor(30, 40, 70), 6)) << side;
    }
    EXPECT_TRUE(near(render(albumEntry, 100, std::nullopt).pixelColor(50, 50), cover::albumPlaceholder));

    // An album asks for artwork at the full side; the playlist cases fit half the side with a
    // floor of 120: 700 gives 350, 240 gives 120, and 160 also gives 120 rather than 80.
    EXPECT_EQ(cover::artworkPixels(LibraryItem::Kind::album, 160), 160);
    EXPECT_EQ(cover::artworkPixels(LibraryItem::Kind::playlist, 700), 350);
    EXPECT_EQ(cover::artworkPixels(LibraryItem::Kind::playlist, 240), 120);
    EXPECT_EQ(cover::artworkPixels(LibraryItem::Kind::playlist, 160), 120);
}

namespace {

class CoverViewTest : public ::testing::Test {
protected:
    // Runs before the members are destroyed, so no background file write is still going when the
    // temporary home goes away.
    ~CoverViewTest() override { fileWriterPool().waitForDone(); }

    // grab() paints the widget into a pixmap, so the colour is read without relying on the screen.
    static QColor centre(QWidget &view) { return view.grab().toImage().pixelColor(view.width() / 2, view.height() / 2); }

    test::TemporaryHome home;
    test::CoverServer server;
    ManualClock clock;
    QNetworkAccessManager network;
    // Declared after the network and the clock, so both exist when the store is constructed with
    // them.
    ArtworkStore store{&network, clock};
};

} // namespace

TEST_F(CoverViewTest, ArtworkImageShowsThePlaceholderThenTheImageAndReloadsForANewUrl)
{
    server.serve(u"/green"_s, {200, test::encodedImage({64, 64}, Qt::green)});
    server.serve(u"/blue"_s, {200, test::encodedImage({64, 64}, Qt::blue)});
    ArtworkImage view(server.url(u"/green"_s), 160, QColor(42, 39, 36), store);
    view.resize(40, 40);
    EXPECT_TRUE(near(centre(view), QColor(42, 39, 36)));

    view.show();
    // qWaitFor spins the event loop until the download is decoded or its default timeout passes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.shownImage().has_value(); }));
    EXPECT_TRUE(near(centre(view), Qt::green));

    view.setUrl(server.url(u"/blue"_s));
    ASSERT_TRUE(QTest::qWaitFor([&] { return near(centre(view), Qt::blue); }));

    // Clearing the URL brings the placeholder back at once, with no wait.
    view.setUrl(std::nullopt);
    EXPECT_TRUE(near(centre(view), QColor(42, 39, 36)));
}

TEST_F(CoverViewTest, AFallbackSizeShowsAtOnceAndStaysWhenTheLoadFails)
{
    const QUrl url = server.url(u"/cover"_s);
    server.serve(u"/cover"_s, {200, test::encodedImage({800, 800}, Qt::red)});
    // Loads the 160-pixel size first, so the store has something smaller to fall back on.
    ASSERT_TRUE(test::await(store.image(url, 160)));
    // The store keeps a download's bytes until it hears the file is written; that news is a
    // posted event, and without it the store would answer from memory instead of the network.
    fileWriterPool().waitForDone();
    QCoreApplication::sendPostedEvents();
    // With the cache file removed, the 700-pixel request must go to the network, which now answers
    // 404.
    ASSERT_TRUE(QDir(ArtworkStore::artworkDirectory()).remove(ArtworkStore::cacheFileName(url)));
    server.serve(u"/cover"_s, {404, {}});

    ArtworkImage view(url, 700, Qt::black, store);
    view.resize(50, 50);
    view.show();
    // The 160-pixel image is shown as soon as the view is shown, before any answer from the
    // network.
    ASSERT_TRUE(view.shownImage());
    EXPECT_EQ(view.shownImage()->width(), 160);
    // Two requests in all: the first download and the failing one for 700; the wait allows up to
    // 20 seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests(u"/cover"_s) == 2; }, 20000));
    // Gives a late repaint after the 404 time to happen before the image is checked again.
    QTest::qWait(50);
    ASSERT_TRUE(view.shownImage());
    EXPECT_EQ(view.shownImage()->width(), 160);
    EXPECT_TRUE(near(centre(view), Qt::red));
}

TEST_F(CoverViewTest, RecordCoverLoadsTheLabelAtHalfTheSize)
{
    server.serve(u"/label"_s, {200, test::encodedImage({640, 640}, Qt::yellow)});
    ShelfEntry entry = playlistEntry;
    entry.artworkURL = server.url(u"/label"_s);
    RecordCover view(entry, 600, store);
    view.resize(200, 200);
    view.show();
    // A 600-pixel playlist cover asks for its label at 300, half the side.
    ASSERT_TRUE(QTest::qWaitFor([&] { return store.cachedImage(entry.artworkURL, 300).has_value(); }));
    EXPECT_EQ(store.cachedImage(entry.artworkURL, 300)->width(), 300);
    // At a view size of 200 the label is around the centre at 100, so (85, 85) lies inside it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return near(view.grab().toImage().pixelColor(85, 85), Qt::yellow); }));
}
