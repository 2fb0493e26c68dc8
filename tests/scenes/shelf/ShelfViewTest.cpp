// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/shelf/ShelfView.h"

#include "ScriptedLibrary.h"
#include "TemporaryHome.h"
#include "TestArtworkStore.h"
#include "TestSettings.h"
#include "artwork/CoverServer.h"

#include "artwork/ArtworkStore.h"
#include "core/ManualClock.h"
#include "model/Navigation.h"
#include "model/PlayHistory.h"
#include "paint/DrawingThread.h"
#include "paint/FocusRing.h"
#include "controls/PillButton.h"
#include "controls/SegmentedControl.h"
#include "scenes/browse/LibraryStatePlate.h"

#include <QAccessible>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QSemaphore>
#include <QTest>

#include <gtest/gtest.h>

using namespace velloran;
using namespace velloran::test;
using namespace Qt::StringLiterals;

namespace {

QByteArray png(QColor colour)
{
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Runs the colour pass of `colours` and writes how many it asked for into `asked`.
QCoro::Task<> completeInto(shelf::CoverColours *colours, QList<ShelfEntry> entries, int *asked)
{
    auto task = colours->completeAll(std::move(entries));
    *asked = co_await std::move(task);
}

class ShelfViewTest : public ::testing::Test {
protected:
    ~ShelfViewTest() override
    {
        // Covers the views asked for arrive or fail before the test ends.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !store->isBusy(); }, 10'000));
    }

    std::unique_ptr<ShelfView> makeView()
    {
        auto view = std::make_unique<ShelfView>(
            SceneContext{library, history, *settings, clock, *store, navigation,
                         [this](const ShelfEntry &, const Record &r, const QRectF &) { played.append(r.id); }});
        view->resize(1600, 1000);
        return view;
    }

    TemporaryHome home;
    ManualClock clock;
    TestArtworkStore store{clock};
    TestSettings settings;
    PlayHistory history{clock};
    Navigation navigation;
    ScriptedLibrary library;
    QStringList played;
};

} // namespace

TEST_F(ShelfViewTest, SettingsLastAcrossARestart)
{
    {
        auto view = makeView();
        EXPECT_EQ(view->kind(), ShelfKind::all);
        EXPECT_EQ(view->sort(), ShelfSort::recent);
        view->setKind(ShelfKind::playlist);
        view->setSort(ShelfSort::year);
    }
    auto again = makeView();
    EXPECT_EQ(again->kind(), ShelfKind::playlist);
    EXPECT_EQ(again->sort(), ShelfSort::year);
    const auto controls = again->findChildren<SegmentedControl *>();
    ASSERT_EQ(controls.size(), 2);
    EXPECT_EQ(controls[0]->selection(), u"playlist"_s);
    EXPECT_EQ(controls[1]->selection(), u"year"_s);

    // Pressing a segment chooses and stores its value.
    QTest::mouseClick(controls[0], Qt::LeftButton, {}, controls[0]->segmentRect(1).center().toPoint());
    EXPECT_EQ(again->kind(), ShelfKind::album);
    EXPECT_EQ(settings->value(u"shelfKind"_s).toString(), u"album"_s);
}

TEST_F(ShelfViewTest, ColourPassComputesEachMissingColourOnceAndBumpsThePass)
{
    CoverServer server;
    server.serve(u"/red.png"_s, {200, png(QColor(220, 30, 30))});
    server.serve(u"/blue.png"_s, {200, png(QColor(30, 40, 220))});
    server.serve(u"/green.png"_s, {200, png(QColor(30, 200, 60))});
    server.serve(u"/broken.png"_s, {404, {}});
    const struct {
        QString id;
        QString path;
    } covers[] = {{u"r"_s, u"/red.png"_s},     {u"b"_s, u"/blue.png"_s}, {u"g"_s, u"/green.png"_s},
                  {u"r2"_s, u"/red.png"_s},    // the same cover twice
                  {u"x"_s, u"/broken.png"_s}, {u"n"_s, QString()}};
    for (const auto &c : covers)
        library.add(sampleRecord(c.id, u"Record "_s + c.id), c.path.isEmpty() ? std::nullopt : std::optional(server.url(c.path)));

    auto view = makeView();
    // Another order asks for nothing.
    view->setSort(ShelfSort::artist);
    QTest::qWait(200);
    EXPECT_FALSE(store->knownColour(server.url(u"/red.png"_s)));
    EXPECT_EQ(view->colourPass(), 0);

    view->setSort(ShelfSort::colour);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->colourPass() == 1; }, 10'000));
    for (const char *path : {"/red.png", "/blue.png", "/green.png"})
        EXPECT_TRUE(store->knownColour(server.url(QString::fromLatin1(path)))) << path;
    QStringList order;
    for (const ShelfEntry &e : view->lists().shown)
        order.append(e.item.id);
    // Hues: red, green, blue; then the records without a colour, by their order.
    EXPECT_EQ(order, (QStringList{u"r"_s, u"r2"_s, u"g"_s, u"b"_s, u"x"_s, u"n"_s}));
    EXPECT_EQ(view->shelvesIdentity(), u"all-colour-1"_s);
    // The colours are kept: colours.json is written a second after the last one.
    const QString coloursFile = ArtworkStore::artworkDirectory() + u"/colours.json"_s;
    clock.advanceSeconds(1.1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(coloursFile).size() > 0; }, 5'000));
    QFile file(coloursFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("/green.png"));

    // Coming back to the colour order runs the pass again; it finds nothing to ask for.
    view->setSort(ShelfSort::recent);
    view->setSort(ShelfSort::colour);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->colourPass() == 2; }, 10'000));
}

// The colour order chosen before the first sign-in: the records come later, some with a
// refresh after the first, and each is put in its colour's place as it comes.
TEST_F(ShelfViewTest, TheColourPassTakesInRecordsAsTheyArrive)
{
    CoverServer server;
    server.serve(u"/red.png"_s, {200, png(QColor(220, 30, 30))});
    server.serve(u"/blue.png"_s, {200, png(QColor(30, 40, 220))});
    server.serve(u"/green.png"_s, {200, png(QColor(30, 200, 60))});
    settings->setValue(u"shelfSort"_s, u"colour"_s);
    auto view = makeView();
    view->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->colourPass() == 1; }, 10'000)); // over no records
    const auto *plate = view->findChild<LibraryStatePlate *>();
    ASSERT_TRUE(plate);
    EXPECT_FALSE(plate->shown());

    library.add(sampleRecord(u"b"_s, u"Blue"_s), server.url(u"/blue.png"_s));
    ASSERT_TRUE(plate->shown());
    EXPECT_EQ(plate->shown()->text, u"Ordering by colour \u00B7 0 of 1 cover"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->colourPass() == 2; }, 10'000));
    EXPECT_FALSE(plate->shown());

    library.add(sampleRecord(u"r"_s, u"Red"_s), server.url(u"/red.png"_s));
    library.add(sampleRecord(u"g"_s, u"Green"_s), server.url(u"/green.png"_s));
    EXPECT_EQ(plate->shown()->text, u"Ordering by colour \u00B7 0 of 2 covers"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->colourPass() == 3; }, 10'000));
    QStringList order;
    for (const ShelfEntry &e : view->lists().shown)
        order.append(e.item.id);
    EXPECT_EQ(order, (QStringList{u"r"_s, u"g"_s, u"b"_s}));
    EXPECT_FALSE(plate->shown());

    // A refresh that brings nothing new leaves the order as it is.
    library.setEntries(library.entries());
    QTest::qWait(100);
    EXPECT_EQ(view->colourPass(), 3);
}

// A wall that goes while its pass waits for covers: the covers still arrive, and nothing of the
// pass runs on the wall that went.
TEST_F(ShelfViewTest, AWallGoingInTheMiddleOfItsColourPassLeavesNothingBehind)
{
    CoverServer server;
    for (int i = 0; i < 12; ++i) {
        const QString path = u"/c%1.png"_s.arg(i);
        server.serve(path, {200, png(QColor::fromHsv(i * 30, 200, 200))});
        library.add(sampleRecord(u"r%1"_s.arg(i), u"Record %1"_s.arg(i)), server.url(path));
    }
    settings->setValue(u"shelfSort"_s, u"colour"_s);
    auto view = makeView();
    view->show();
    ASSERT_TRUE(store->isBusy());
    view.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !store->isBusy(); }, 10'000));
    QTest::qWait(50);
    // The pass ended with its wall: it asked for no more covers than were under way.
    int asked = 0;
    for (int i = 0; i < 12; ++i)
        asked += server.requests(u"/c%1.png"_s.arg(i));
    EXPECT_LT(asked, 12);
}

TEST_F(ShelfViewTest, EachCoverColourIsAskedForOnce)
{
    CoverServer server;
    server.serve(u"/red.png"_s, {200, png(QColor(220, 30, 30))});
    server.serve(u"/blue.png"_s, {200, png(QColor(30, 40, 220))});
    server.serve(u"/broken.png"_s, {404, {}});
    QList<ShelfEntry> entries;
    for (const QString &path : {u"/red.png"_s, u"/red.png"_s, u"/blue.png"_s, u"/broken.png"_s, QString()}) {
        ShelfEntry e;
        e.item = LibraryItem::album(QString::number(entries.size()));
        if (!path.isEmpty())
            e.artworkURL = server.url(path);
        entries.append(e);
    }
    shelf::CoverColours colours(*store);
    // A spine in view asks first; the pass waits for that one instead of asking again.
    colours.request(server.url(u"/red.png"_s));
    colours.request(server.url(u"/red.png"_s));
    int asked = -1;
    completeInto(&colours, entries, &asked);
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked >= 0; }, 10'000));
    EXPECT_EQ(asked, 2); // blue and the broken one
    EXPECT_EQ(server.requests(u"/red.png"_s), 1);
    EXPECT_EQ(server.requests(u"/blue.png"_s), 1);
    EXPECT_EQ(server.requests(u"/broken.png"_s), 1);
    EXPECT_TRUE(colours.known(server.url(u"/red.png"_s)));

    // Known colours and covers that gave none are not asked again.
    asked = -1;
    completeInto(&colours, entries, &asked);
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked >= 0; }, 10'000));
    EXPECT_EQ(asked, 0);
    colours.request(server.url(u"/broken.png"_s));
    QTest::qWait(100);
    EXPECT_EQ(server.requests(u"/broken.png"_s), 1);
}

// A fast scroll asks for the colour of every spine it passes. Back where it started, the
// spines in view come first, before those it passed, even where they were asked for before it.
TEST_F(ShelfViewTest, TheSpinesInViewAfterAFastScrollAreWorkedOutFirst)
{
    CoverServer server;
    const QByteArray cover = png(QColor(30, 120, 60));
    const auto url = [&server](int i) { return server.url(u"/cover%1.png"_s.arg(i)); };
    constexpr int screen = 40;
    constexpr int passed = 160;
    for (int i = 0; i < screen + passed; ++i)
        server.serve(u"/cover%1.png"_s.arg(i), {200, cover});
    shelf::CoverColours colours(*store);
    QList<QUrl> arrivals;
    QObject::connect(&colours, &shelf::CoverColours::arrived, &colours, [&](const QUrl &u) { arrivals.append(u); });
    const auto ask = [&](int from, int to) {
        for (int i = from; i < to; ++i)
            colours.request(url(i));
    };
    ask(0, screen);                 // the screen before the scroll
    ask(screen, screen + passed);   // the spines it passed
    ask(0, screen);                 // the screen it came back to

    const auto screenKnown = [&] {
        for (int i = 0; i < screen; ++i)
            if (!colours.known(url(i)))
                return false;
        return true;
    };
    ASSERT_TRUE(QTest::qWaitFor(screenKnown, 30'000));
    // Those under way when the scroll began finish first; then the screen in view.
    EXPECT_LE(arrivals.size(), screen + 2 * shelf::CoverColours::parallel);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !colours.isBusy(); }, 30'000));
}

TEST_F(ShelfViewTest, ThePassWaitingForACoverOutlivesArrivalsSignalledTwiceInOneTurn)
{
    CoverServer server;
    server.serve(u"/red.png"_s, {200, png(QColor(220, 30, 30))});
    server.serve(u"/blue.png"_s, {200, png(QColor(30, 40, 220))});
    QList<ShelfEntry> entries;
    for (const QString &path : {u"/red.png"_s, u"/blue.png"_s}) {
        ShelfEntry e;
        e.item = LibraryItem::album(path);
        e.artworkURL = server.url(path);
        entries.append(e);
    }
    shelf::CoverColours colours(*store);
    colours.request(server.url(u"/red.png"_s));
    int asked = -1;
    completeInto(&colours, entries, &asked);
    // Two covers finishing together signal twice before the pass runs again; the pass is
    // still waiting for red.
    Q_EMIT colours.arrived(server.url(u"/blue.png"_s));
    Q_EMIT colours.arrived(server.url(u"/blue.png"_s));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(asked, -1);

    ASSERT_TRUE(QTest::qWaitFor([&] { return asked >= 0; }, 10'000));
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(colours.known(server.url(u"/red.png"_s)));
    EXPECT_TRUE(colours.known(server.url(u"/blue.png"_s)));
    EXPECT_EQ(server.requests(u"/red.png"_s), 1);
}

TEST_F(ShelfViewTest, ClickingASpinePullsItsRecordOut)
{
    for (int i = 0; i < 30; ++i)
        library.add(sampleRecord(u"rec%1"_s.arg(i), u"Record %1"_s.arg(i)));
    auto view = makeView();
    view->show();
    const shelf::WallLayout &layout = view->wallLayout();
    ASSERT_FALSE(layout.rows.isEmpty());
    view->setScrollOffset(layout.shelvesTop - 100);
    const QRectF spine = layout.spineRect(0, 3).translated(0, -view->scrollOffset());
    EXPECT_EQ(view->toolTipAt(spine.center()), view->lists().shown.at(3).title + u" \u2014 The Quiet Hours"_s);

    QTest::mouseClick(view.get(), Qt::LeftButton, {}, spine.center().toPoint());
    ASSERT_TRUE(view->pulled());
    EXPECT_EQ(*view->pulled(), view->lists().shown.at(3));
    ASSERT_TRUE(view->pullOut());
    // While it is out, the wall takes no clicks.
    EXPECT_FALSE(view->spineAt(spine.center()));

    view->pullOut()->putBack();
    for (int i = 0; i < 80; ++i) {
        clock.advanceSeconds(1.0 / 60);
        if (view->pullOut())
            view->pullOut()->advanceFrame();
    }
    clock.settle();
    EXPECT_FALSE(view->pulled());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(view->pullOut());
}

// While a record is out, the wall under it takes no key: the arrows and the page keys do not
// scroll it, Tab stays on the record, and Escape puts it back, wherever the focus was put.
// Once it is back, the wall has the keys again.
TEST_F(ShelfViewTest, KeysGoToThePulledRecordOnly)
{
    for (int i = 0; i < 200; ++i)
        library.add(sampleRecord(u"rec%1"_s.arg(i), u"Record %1"_s.arg(i)));
    auto view = makeView();
    view->show();
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    ASSERT_GT(view->maxScroll(), 600);
    const auto press = [](Qt::Key k) {
        QWidget *focus = QApplication::focusWidget();
        ASSERT_TRUE(focus);
        QTest::keyClick(focus, k);
    };
    const auto runOn = [&] {
        for (int i = 0; i < 80; ++i) {
            clock.advanceSeconds(1.0 / 60);
            if (view->pullOut())
                view->pullOut()->advanceFrame();
        }
        clock.settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };

    view->setScrollOffset(300);
    view->pull(view->lists().shown.at(3));
    ASSERT_TRUE(view->pullOut());
    for (const Qt::Key k : {Qt::Key_Down, Qt::Key_Up, Qt::Key_PageDown, Qt::Key_Space, Qt::Key_Home, Qt::Key_End,
                            Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Down}) {
        press(k);
        QWidget *focus = QApplication::focusWidget();
        EXPECT_TRUE(focus == view->pullOut() || view->pullOut()->isAncestorOf(focus)) << "after key " << k;
    }
    EXPECT_EQ(view->scrollOffset(), 300);
    press(Qt::Key_Escape);
    EXPECT_TRUE(view->pullOut()->isClosing());
    runOn();
    EXPECT_FALSE(view->pulled());
    EXPECT_FALSE(view->pullOut());
    EXPECT_EQ(QApplication::focusWidget(), view.get());
    const qsizetype put = view->places().ofSpine(3);
    EXPECT_EQ(view->currentPlace(), put);
    press(Qt::Key_Right);
    EXPECT_EQ(view->currentPlace(), put + 1);

    // The focus put on the wall itself while a record is out.
    view->pull(view->lists().shown.at(4));
    const double scroll = view->scrollOffset();
    view->setFocus();
    press(Qt::Key_PageDown);
    EXPECT_EQ(view->scrollOffset(), scroll);
    EXPECT_EQ(view->currentPlace(), put + 1);
    press(Qt::Key_Escape);
    EXPECT_TRUE(view->pullOut()->isClosing());
}

// At any pixel ratio and scroll, a frame paints every pixel of the view: spines standing side
// by side meet without a seam between them, and meet the wall and the boards.
TEST_F(ShelfViewTest, AFramePaintsEveryPixelAtAnyRatio)
{
    for (int i = 0; i < 120; ++i)
        library.add(sampleRecord(u"rec%1"_s.arg(i), u"Record %1"_s.arg(i)));
    auto view = makeView();
    view->show();
    const QColor unpainted(255, 0, 255);
    for (const qreal dpr : {1.0, 1.25, 1.5, 1.75, 2.0}) {
        for (const double scroll : {380.0, 512.3, 700.7}) {
            SCOPED_TRACE(testing::Message() << "ratio " << dpr << " scrolled " << scroll);
            view->setScrollOffset(scroll);
            QImage image(view->size() * dpr, QImage::Format_RGB32);
            image.setDevicePixelRatio(dpr);
            image.fill(unpainted);
            QPainter p(&image);
            view->paintWall(p, dpr, view->rect());
            p.end();
            int left = 0;
            QRect where;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (image.pixel(x, y) == unpainted.rgb()) {
                        ++left;
                        where |= QRect(x, y, 1, 1);
                    }
            EXPECT_EQ(left, 0) << "unpainted pixels in " << where.x() << "," << where.y() << " " << where.width()
                               << "x" << where.height();
        }
    }
}

TEST_F(ShelfViewTest, AwkwardLibrariesStillLayOut)
{
    auto view = makeView();
    view->show();
    // Empty: both headers, no shelves.
    EXPECT_TRUE(view->wallLayout().rows.isEmpty());
    EXPECT_TRUE(view->lists().caption.isEmpty());
    EXPECT_EQ(view->lists().ledgeTitle, u"Just added"_s);
    QImage frame(view->size(), QImage::Format_RGB32);
    {
        QPainter p(&frame);
        view->paintWall(p, 1.0, view->rect());
    }

    QList<ShelfEntry> entries;
    const QString strange[] = {QString(), QString(u"x"_s).repeated(500),
                               u"\u05E9\u05D9\u05E8\u05D9\u05DD \u05E9\u05DC \u05DC\u05D9\u05DC\u05D4"_s,
                               u"Cafe\u0301 Mu\u0308sic"_s};
    for (int i = 0; i < 40; ++i) {
        ShelfEntry e;
        e.item = i % 3 ? LibraryItem::album(QString::number(i)) : LibraryItem::playlist(QString::number(i));
        e.title = strange[i % 4];
        e.artist = strange[(i + 1) % 4];
        e.artworkURL = QUrl(u"http://127.0.0.1:1/missing.png"_s);
        e.order = i;
        entries.append(e);
    }
    library.setEntries(entries);
    EXPECT_EQ(view->lists().shown.size(), 40);
    EXPECT_FALSE(view->wallLayout().rows.isEmpty());
    for (double scroll : {0.0, 600.0, 1e9}) {
        view->setScrollOffset(scroll);
        QPainter p(&frame);
        view->paintWall(p, 1.0, view->rect());
    }
    EXPECT_EQ(view->scrollOffset(), view->maxScroll());
}

// A resized window's wall and boards are made on the drawing thread; till then its frames
// stretch the last ones, and then they show exactly what a fresh view shows.
TEST_F(ShelfViewTest, AResizedWindowStretchesTheLastWallUntilItsOwnIsMade)
{
    for (int i = 0; i < 30; ++i)
        library.add(sampleRecord(u"rec%1"_s.arg(i), u"Record %1"_s.arg(i)));
    const auto paint = [](ShelfView &view) {
        QImage frame(view.size(), QImage::Format_RGB32);
        QPainter p(&frame);
        view.paintWall(p, 1.0, view.rect());
        return frame;
    };
    auto view = makeView();
    view->show();
    paint(*view);
    const int walls = view->wall().renderCount();
    const int boards = view->boards().renderCount();

    // The drawing thread held, so that the frame after the resize surely comes first.
    QSemaphore held;
    drawingThread().start([&] { held.acquire(); });
    const QSize larger(1700, 1060);
    view->resize(larger);
    ASSERT_TRUE(view->isMakingWall());
    const QImage makeshift = paint(*view);
    EXPECT_EQ(makeshift.size(), larger);
    EXPECT_EQ(view->wall().renderCount(), walls);
    EXPECT_EQ(view->boards().renderCount(), boards);

    held.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->isMakingWall(); }));
    auto fresh = makeView();
    fresh->resize(larger);
    fresh->show();
    // Without the focus ring, which only the window holding the focus shows.
    view->clearFocus();
    fresh->clearFocus();
    EXPECT_TRUE(paint(*view) == paint(*fresh));
}

TEST_F(ShelfViewTest, AFailedRefreshShowsOnAPlateUnderThePullOutWithTheRecordsKept)
{
    for (int i = 0; i < 6; ++i)
        library.add(sampleRecord(u"a%1"_s.arg(i), u"Kept %1"_s.arg(i)));
    auto view = makeView();
    view->show();
    auto *plate = view->findChild<LibraryStatePlate *>();
    ASSERT_TRUE(plate);
    EXPECT_FALSE(plate->isVisible());

    library.setError(u"Spotify doesn't let Velloran do that (403)."_s);
    ASSERT_TRUE(plate->isVisible());
    EXPECT_EQ(plate->shown()->text, u"Spotify doesn't let Velloran do that (403)."_s);
    EXPECT_EQ(view->lists().shown.size(), 6);
    QTest::mouseClick(plate->retryButton(), Qt::LeftButton);
    EXPECT_EQ(library.loads, 1);

    // A record pulled out lies over the plate.
    view->pull(view->lists().shown.at(0));
    ASSERT_TRUE(view->pullOut());
    EXPECT_EQ(view->childAt(plate->geometry().center()), view->pullOut());
}

namespace {

// Where a place's record shows in the view, with its ring.
bool wholeInView(const ShelfView &view, qsizetype place)
{
    return QRectF(view.rect()).contains(FocusRing::bounds(view.placeRect(place)));
}

QImage frameOf(ShelfView &view)
{
    QImage frame(view.size(), QImage::Format_RGB32);
    QPainter p(&frame);
    view.paintWall(p, 1.0, view.rect());
    return frame;
}

// Puts the pulled record back and runs the pull-out to its end.
void putBack(ShelfView &view, ManualClock &clock)
{
    view.pullOut()->putBack();
    for (int i = 0; i < 80; ++i) {
        clock.advanceSeconds(1.0 / 60);
        if (view.pullOut())
            view.pullOut()->advanceFrame();
    }
    clock.settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QRect differingPixels(const QImage &a, const QImage &b)
{
    QRect where;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                where |= QRect(x, y, 1, 1);
    return where;
}

} // namespace

// The shelf takes the keys when shown; they move the current record, which wears the focus
// ring while the shelf has the focus, and the wall scrolls to keep it in view. Return pulls it
// out; Space is left to the window.
TEST_F(ShelfViewTest, KeysMoveTheCurrentRecordAndTheWallKeepsItInView)
{
    for (int i = 0; i < 200; ++i)
        library.add(sampleRecord(u"rec%1"_s.arg(i), u"Record %1"_s.arg(i)));
    auto view = makeView();
    view->show();
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    ASSERT_EQ(QApplication::focusWidget(), view.get());
    ASSERT_EQ(view->currentPlace(), 0);
    const qsizetype last = view->places().count() - 1;
    ASSERT_GT(last, 150);

    // The ring goes round the current record, and only while the shelf has the focus.
    const QImage focused = frameOf(*view);
    view->clearFocus();
    const QImage unfocused = frameOf(*view);
    const QRect ring = differingPixels(focused, unfocused);
    EXPECT_FALSE(ring.isEmpty());
    EXPECT_TRUE(FocusRing::bounds(view->placeRect(0)).toAlignedRect().adjusted(-1, -1, 1, 1).contains(ring)) << ring.x() << "," << ring.y();
    view->setFocus();

    const auto press = [&](Qt::Key key) { QTest::keyClick(view.get(), key); };
    for (int i = 0; i < 12; ++i) {
        press(Qt::Key_Down);
        EXPECT_TRUE(wholeInView(*view, *view->currentPlace())) << "down " << i;
    }
    EXPECT_GT(view->scrollOffset(), 1000);
    press(Qt::Key_End);
    EXPECT_EQ(view->currentPlace(), last);
    EXPECT_TRUE(wholeInView(*view, last));
    for (int i = 0; i < 3; ++i) {
        const qsizetype before = *view->currentPlace();
        press(Qt::Key_PageUp);
        EXPECT_LT(*view->currentPlace(), before);
        EXPECT_TRUE(wholeInView(*view, *view->currentPlace())) << "page up " << i;
    }
    press(Qt::Key_Home);
    EXPECT_EQ(view->currentPlace(), 0);
    EXPECT_EQ(view->scrollOffset(), 0);
    press(Qt::Key_Left);
    EXPECT_EQ(view->currentPlace(), 0);

    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, u" "_s);
    QApplication::sendEvent(view.get(), &space);
    EXPECT_FALSE(space.isAccepted());
    EXPECT_EQ(view->currentPlace(), 0);
    EXPECT_FALSE(view->pulled());

    // Return pulls out the current record, a spine as a cover.
    press(Qt::Key_Right);
    press(Qt::Key_Return);
    ASSERT_TRUE(view->pulled());
    EXPECT_EQ(*view->pulled(), view->lists().featured.at(1));
    putBack(*view, clock);
    ASSERT_FALSE(view->pullOut());
    press(Qt::Key_Down);
    press(Qt::Key_Right);
    const qsizetype spine = view->places().spineOf(*view->currentPlace());
    ASSERT_GE(spine, 0);
    press(Qt::Key_Enter);
    ASSERT_TRUE(view->pulled());
    EXPECT_EQ(*view->pulled(), view->lists().shown.at(spine));
}

TEST_F(ShelfViewTest, ANewOrderOrKindKeepsTheCurrentRecordInView)
{
    QList<ShelfEntry> entries;
    for (int i = 0; i < 300; ++i) {
        ShelfEntry e;
        e.item = i % 10 == 9 ? LibraryItem::playlist(u"rec%1"_s.arg(i)) : LibraryItem::album(u"rec%1"_s.arg(i));
        e.title = u"Record %1"_s.arg(i);
        e.artist = u"Artist %1"_s.arg((i * 37) % 300);
        e.year = QString::number(1950 + (i * 53) % 70);
        e.order = i;
        entries.append(e);
    }
    library.setEntries(entries);
    auto view = makeView();
    view->show();
    for (const QString &id : {u"rec120"_s, u"rec3"_s, u"rec251"_s}) {
        ASSERT_TRUE(view->makeCurrent(id));
        const auto check = [&](const char *change) {
            ASSERT_TRUE(view->currentPlace()) << change;
            EXPECT_EQ(view->entryAt(*view->currentPlace()).item.id, id) << change;
            EXPECT_TRUE(wholeInView(*view, *view->currentPlace())) << id.toStdString() << " after " << change;
        };
        view->setSort(ShelfSort::year);
        check("year");
        view->setKind(ShelfKind::album);
        check("albums");
        view->setSort(ShelfSort::artist);
        check("artist");
        view->setKind(ShelfKind::all);
        check("all");
        view->setSort(ShelfSort::recent);
        check("recent");
    }
}

// Whatever became current while a record was out, the record put back is the current one.
TEST_F(ShelfViewTest, TheRecordPutBackIsCurrent)
{
    for (int i = 0; i < 60; ++i)
        library.add(sampleRecord(u"rec%1"_s.arg(i), u"Record %1"_s.arg(i)));
    auto view = makeView();
    view->show();
    view->setScrollOffset(view->wallLayout().shelvesTop);
    const QRectF spine = view->wallLayout().spineRect(1, view->wallLayout().rows.at(1).first + 2)
                             .translated(0, -view->scrollOffset());
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, spine.center().toPoint());
    ASSERT_TRUE(view->pulled());
    const qsizetype pulledPlace = *view->currentPlace();
    const ShelfEntry pulledEntry = *view->pulled();
    EXPECT_EQ(view->entryAt(pulledPlace), pulledEntry);

    view->setCurrentPlace(0);
    // The library changes under the record: it moves along the wall.
    QList<ShelfEntry> entries = library.entries();
    ShelfEntry newest;
    newest.item = LibraryItem::album(u"newest"_s);
    newest.title = u"Newest"_s;
    newest.order = -1;
    entries.prepend(newest);
    library.setEntries(entries);
    putBack(*view, clock);
    ASSERT_FALSE(view->pulled());
    ASSERT_TRUE(view->currentPlace());
    EXPECT_EQ(view->entryAt(*view->currentPlace()), pulledEntry);
    EXPECT_NE(*view->currentPlace(), pulledPlace);
}

TEST_F(ShelfViewTest, MakeCurrentGoesToARecordOnTheWall)
{
    for (int i = 0; i < 200; ++i)
        library.add(sampleRecord(u"rec%1"_s.arg(i), u"Record %1"_s.arg(i)));
    auto view = makeView();
    view->show();
    // Far down the wall: the wall scrolls to it.
    ASSERT_TRUE(view->makeCurrent(u"rec150"_s));
    ASSERT_TRUE(view->currentPlace());
    EXPECT_FALSE(view->places().isOnLedge(*view->currentPlace()));
    EXPECT_EQ(view->entryAt(*view->currentPlace()).item.id, u"rec150"_s);
    EXPECT_TRUE(wholeInView(*view, *view->currentPlace()));
    EXPECT_GT(view->scrollOffset(), 0);

    const auto before = view->currentPlace();
    const double scroll = view->scrollOffset();
    EXPECT_FALSE(view->makeCurrent(u"not-on-the-wall"_s));
    view->setKind(ShelfKind::playlist);
    EXPECT_FALSE(view->makeCurrent(u"rec150"_s));
    view->setKind(ShelfKind::all);
    EXPECT_TRUE(view->makeCurrent(u"rec150"_s));
    EXPECT_EQ(view->currentPlace(), before);
    EXPECT_EQ(view->scrollOffset(), scroll);
}

// The current record and the record at the top of the view are kept by their records: a new
// view (after a restart, or a room switch) goes back to them, in a window of another width
// too, and where they have left the library, to the records that followed them.
TEST_F(ShelfViewTest, ThePlaceOnTheWallLastsAcrossARestartAndALibraryChange)
{
    for (int i = 0; i < 400; ++i)
        library.add(sampleRecord(u"rec%1"_s.arg(i), u"Record %1"_s.arg(i)));
    const auto currentId = [](const ShelfView &view) {
        return view.currentPlace() ? view.entryAt(*view.currentPlace()).item.id : QString();
    };
    // The records of the row at the top of the view, and how far into the row the view stands.
    const auto topRow = [](const ShelfView &view) {
        const shelf::WallLayout &layout = view.wallLayout();
        const qsizetype row = layout.rowsBetween(view.scrollOffset(), view.scrollOffset()).first;
        QStringList ids;
        for (qsizetype i = layout.rows.at(row).first; i < layout.rows.at(row).first + layout.rows.at(row).count; ++i)
            ids.append(view.lists().shown.at(i).item.id);
        return std::pair(ids, view.scrollOffset() - layout.rowTop(row));
    };
    QString topRecord;
    {
        auto view = makeView();
        view->show();
        ASSERT_TRUE(view->makeCurrent(u"rec120"_s));
        view->setScrollOffset(view->wallLayout().rowTop(3) + 37);
        ASSERT_EQ(view->scrollOffset(), view->wallLayout().rowTop(3) + 37);
        topRecord = topRow(*view).first.first();
    }
    {
        auto view = makeView();
        view->show();
        EXPECT_EQ(currentId(*view), u"rec120"_s);
        EXPECT_EQ(topRow(*view).first.first(), topRecord);
        EXPECT_EQ(topRow(*view).second, 37);
        // A narrower window: other rows, the same record in the top one.
        view->resize(1100, 800);
        EXPECT_TRUE(topRow(*view).first.contains(topRecord));
        EXPECT_EQ(topRow(*view).second, 37);
        EXPECT_EQ(currentId(*view), u"rec120"_s);
    }
    {
        // The library read again at start-up: empty at first, then filled.
        const QList<ShelfEntry> entries = library.entries();
        library.setEntries({});
        auto view = makeView();
        view->show();
        EXPECT_EQ(view->scrollOffset(), 0);
        library.setEntries(entries);
        EXPECT_EQ(currentId(*view), u"rec120"_s);
        EXPECT_EQ(topRow(*view).first.first(), topRecord);
    }
    // Both records leave the library, and one comes before them: their successors take their
    // places.
    QList<ShelfEntry> entries = library.entries();
    entries.removeIf([&](const ShelfEntry &e) { return e.item.id == u"rec120"_s || e.item.id == topRecord; });
    ShelfEntry first;
    first.item = LibraryItem::album(u"first"_s);
    first.order = -1;
    entries.prepend(first);
    library.setEntries(entries);
    const QString afterTop = u"rec%1"_s.arg(topRecord.mid(3).toInt() + 1);
    {
        auto view = makeView();
        view->show();
        EXPECT_EQ(currentId(*view), u"rec121"_s);
        EXPECT_TRUE(topRow(*view).first.contains(afterTop));
        EXPECT_EQ(topRow(*view).second, 37);
        // A move is written a moment later (not at every step of the wall), or when the view
        // goes.
        QTest::keyClick(view.get(), Qt::Key_Right);
        EXPECT_EQ(currentId(*makeView()), u"rec121"_s);
        clock.advanceSeconds(0.6);
        EXPECT_EQ(currentId(*makeView()), u"rec122"_s);
        QTest::keyClick(view.get(), Qt::Key_Right);
    }
    auto view = makeView();
    view->show();
    EXPECT_EQ(currentId(*view), u"rec123"_s);
}

// The scroll bar opens under the pointer; its thumb drags the wall and a press on its track
// pages.
TEST_F(ShelfViewTest, TheScrollBarDragsAndPages)
{
    for (int i = 0; i < 400; ++i)
        library.add(sampleRecord(u"rec%1"_s.arg(i), u"Record %1"_s.arg(i)));
    auto view = makeView();
    view->show();
    const auto send = [&](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, view->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(view.get(), &event);
    };
    const auto runFrames = [&] {
        for (int i = 0; i < 30; ++i) {
            clock.advanceSeconds(1.0 / 60);
            view->advanceFrame();
        }
    };
    ASSERT_TRUE(view->scrollBar().isShown());
    EXPECT_EQ(view->scrollBarOpening(), 0);
    // The resting bar: thin, at the right edge.
    EXPECT_EQ(view->scrollBar().thumb(0), QRectF(1600 - 8, 8, 4, view->scrollBar().thumb(0).height()));

    const QRectF thumb = view->scrollBar().thumb(1);
    send(QEvent::MouseMove, thumb.center(), Qt::NoButton);
    runFrames();
    EXPECT_EQ(view->scrollBarOpening(), 1);

    // Dragging the thumb by a quarter of its travel scrolls a quarter of the wall.
    const double travel = 1000 - 16 - thumb.height();
    send(QEvent::MouseButtonPress, thumb.center(), Qt::LeftButton);
    send(QEvent::MouseMove, thumb.center() + QPointF(-200, travel / 4), Qt::LeftButton);
    EXPECT_NEAR(view->scrollOffset(), view->maxScroll() / 4, 1);
    send(QEvent::MouseMove, thumb.center() + QPointF(0, 5 * travel), Qt::LeftButton);
    EXPECT_EQ(view->scrollOffset(), view->maxScroll());
    send(QEvent::MouseMove, thumb.center() + QPointF(0, travel / 2), Qt::LeftButton);
    EXPECT_NEAR(view->scrollOffset(), view->maxScroll() / 2, 1);
    send(QEvent::MouseButtonRelease, thumb.center() + QPointF(0, travel / 2), Qt::NoButton);
    EXPECT_FALSE(view->pulled());

    // A press on the track above the thumb pages up, below it pages down.
    const double half = view->scrollOffset();
    const QRectF moved = view->scrollBar().thumb(1);
    send(QEvent::MouseButtonPress, QPointF(moved.center().x(), moved.top() - 20), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, QPointF(moved.center().x(), moved.top() - 20), Qt::NoButton);
    EXPECT_EQ(view->scrollOffset(), half - (1000 - 80));
    send(QEvent::MouseButtonPress, QPointF(moved.center().x(), 990), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, QPointF(moved.center().x(), 990), Qt::NoButton);
    EXPECT_EQ(view->scrollOffset(), half);

    // Away from the bar it closes again.
    send(QEvent::MouseMove, QPointF(800, 500), Qt::NoButton);
    runFrames();
    EXPECT_EQ(view->scrollBarOpening(), 0);
}

// A screen reader reads the shelf as one list: the ledge's covers, then the spines in reading
// order, each named by title and artist; the current one is selected, and is the focused child
// while the shelf has the focus; pressing an item pulls its record out.
TEST_F(ShelfViewTest, AScreenReaderReadsTheRecordsAndPullsOneOut)
{
    for (int i = 0; i < 30; ++i)
        library.add(sampleRecord(u"rec%1"_s.arg(i), u"Record %1"_s.arg(i)));
    history.record(sampleRecord(u"rec7"_s, u"Record 7"_s));
    auto view = makeView();
    view->show();
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    ASSERT_TRUE(view->hasFocus());

    QAccessibleInterface *shelf = QAccessible::queryAccessibleInterface(view.get());
    ASSERT_TRUE(shelf);
    EXPECT_EQ(shelf->role(), QAccessible::List);
    const int covers = int(view->wallLayout().covers.size());
    ASSERT_EQ(covers, 7);
    // The records, then the controls at the top right and the library's plate.
    ASSERT_GT(shelf->childCount(), covers + 30);
    EXPECT_NE(shelf->child(shelf->childCount() - 1)->role(), QAccessible::ListItem);
    QAccessibleInterface *first = shelf->child(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->role(), QAccessible::ListItem);
    EXPECT_EQ(first->text(QAccessible::Name), u"Record 7 \u2014 The Quiet Hours"_s);
    EXPECT_EQ(first->text(QAccessible::Description), u"Spinning lately"_s);
    EXPECT_EQ(first->parent(), shelf);
    EXPECT_EQ(shelf->indexOfChild(first), 0);
    EXPECT_TRUE(first->state().selected);
    EXPECT_TRUE(first->state().focused);
    EXPECT_EQ(shelf->focusChild(), first);
    QAccessibleInterface *spine = shelf->child(covers + 12);
    ASSERT_TRUE(spine);
    EXPECT_EQ(spine->role(), QAccessible::ListItem);
    EXPECT_EQ(spine->text(QAccessible::Name), view->lists().shown.at(12).title + u" \u2014 The Quiet Hours"_s);
    EXPECT_EQ(spine->text(QAccessible::Description), u"The collection"_s);
    EXPECT_EQ(shelf->indexOfChild(spine), covers + 12);
    EXPECT_FALSE(spine->state().selected);
    EXPECT_FALSE(spine->state().focused);
    EXPECT_TRUE(spine->state().focusable);
    EXPECT_EQ(shelf->childAt(spine->rect().center().x(), spine->rect().center().y()), spine);

    // The keys move the selection and the focused child with the current record.
    QTest::keyClick(view.get(), Qt::Key_Down);
    const int current = int(*view->currentPlace());
    EXPECT_GE(current, covers);
    EXPECT_FALSE(first->state().selected);
    EXPECT_EQ(shelf->focusChild(), shelf->child(current));
    EXPECT_TRUE(shelf->child(current)->state().focused);
    // Without the focus it stays selected, and is focused no longer.
    view->clearFocus();
    EXPECT_TRUE(shelf->child(current)->state().selected);
    EXPECT_FALSE(shelf->child(current)->state().focused);

    // Pressing an item pulls its record out and makes it current.
    QAccessibleActionInterface *actions = spine->actionInterface();
    ASSERT_TRUE(actions);
    EXPECT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    actions->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(view->pulled());
    EXPECT_EQ(*view->pulled(), view->lists().shown.at(12));
    EXPECT_EQ(view->currentPlace(), covers + 12);
    EXPECT_TRUE(spine->state().selected);

    // A rebuild numbers the places anew; the list follows.
    putBack(*view, clock);
    library.add(sampleRecord(u"late"_s, u"Late"_s));
    shelf = QAccessible::queryAccessibleInterface(view.get());
    ASSERT_GT(shelf->childCount(), covers + 31);
    EXPECT_EQ(shelf->child(covers + 30)->text(QAccessible::Name), u"Late \u2014 The Quiet Hours"_s);
}
