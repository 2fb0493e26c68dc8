// SPDX-License-Identifier: GPL-3.0-or-later
#include "CrateFixture.h"

#include "scenes/crate/CrateDrawing.h"
#include "scenes/crate/CratePlace.h"
#include "scenes/crate/CratesView.h"
#include "controls/PillButton.h"
#include "paint/FocusRing.h"
#include "scenes/browse/LibraryStatePlate.h"

#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>

using namespace velloran;
using namespace velloran::test;
using namespace Qt::StringLiterals;

namespace {

class CratesViewTest : public ::testing::Test {
protected:
    CratesViewTest()
    {
        view.resize(1200, 800);
        view.show();
    }

    void key(Qt::Key k) { QTest::keyClick(&view, k); }

    // Lets a pull-out that was closed fade away and go.
    void letPullOutGo()
    {
        fixture.clock.advanceSeconds(1);
        if (view.pullOut())
            view.pullOut()->advanceFrame();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_FALSE(view.pullOut());
    }

    // A trackpad's scroll of `dy` points, delivered to `target` (a widget of any window).
    static void scroll(QWidget &target, double dy)
    {
        QWheelEvent event(QPointF(10, 10), target.mapToGlobal(QPointF(10, 10)), QPoint(0, int(dy)), QPoint(0, int(dy * 3)),
                          Qt::NoButton, Qt::NoModifier, Qt::ScrollUpdate, false);
        QApplication::sendEvent(&target, &event);
    }

    QTemporaryDir covers;
    CrateFixture fixture{covers.path()};
    CratesView view{fixture.scene.context()};
};

} // namespace

TEST_F(CratesViewTest, KeysFlipThroughTheRecordsAndReturnPullsOne)
{
    // [A] Harbour Orchard [B] Copper Slow Tidewater [C] ...
    ASSERT_TRUE(view.items()[0].isDivider());
    EXPECT_EQ(view.current(), 1) << "the first record, not the first divider";
    key(Qt::Key_Left);
    EXPECT_EQ(view.current(), 1);
    key(Qt::Key_Right);
    EXPECT_EQ(view.current(), 2);
    key(Qt::Key_Down);
    EXPECT_EQ(view.current(), 4) << "over the divider";
    key(Qt::Key_Up);
    EXPECT_EQ(view.current(), 2);

    QSignalSpy pulled(&view, &CratesView::pulledChanged);
    key(Qt::Key_Return);
    ASSERT_TRUE(view.pulled());
    EXPECT_EQ(view.pulled()->title, u"Orchard at Dusk"_s);
    EXPECT_EQ(pulled.count(), 1);
    view.closePullOut();
    EXPECT_FALSE(view.pulled());
}

// While a record is out, the crate under it takes no key: arrows, Return and Tab stay with
// the record, and Escape puts it back, wherever the focus was put.
TEST_F(CratesViewTest, KeysGoToThePulledRecordOnly)
{
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    const auto press = [](Qt::Key k) {
        QWidget *focus = QApplication::focusWidget();
        ASSERT_TRUE(focus);
        QTest::keyClick(focus, k);
    };
    view.go(5);
    view.settle();
    press(Qt::Key_Return);
    ASSERT_TRUE(view.pulled());
    // Tab moves the focus to the pull-out's buttons (Space would then press the focused one).
    for (const Qt::Key k : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Left, Qt::Key_Up, Qt::Key_Return, Qt::Key_Space,
                            Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Right}) {
        press(k);
        QWidget *focus = QApplication::focusWidget();
        EXPECT_TRUE(focus == view.pullOut() || view.pullOut()->isAncestorOf(focus)) << "after key " << k;
    }
    EXPECT_EQ(view.current(), 5);
    EXPECT_FALSE(view.pullOut()->isClosing());
    press(Qt::Key_Escape);
    EXPECT_TRUE(view.pullOut()->isClosing());
    letPullOutGo();
    EXPECT_FALSE(view.pulled());
    EXPECT_EQ(view.current(), 5) << "the same card is current once the record is back";
    press(Qt::Key_Right);
    EXPECT_EQ(view.current(), 6) << "the crate has the keys again";

    // The focus put on the crate itself while a record is out.
    press(Qt::Key_Return);
    ASSERT_TRUE(view.pullOut());
    view.setFocus();
    press(Qt::Key_Left);
    press(Qt::Key_Return);
    EXPECT_EQ(view.current(), 6);
    press(Qt::Key_Escape);
    EXPECT_TRUE(view.pullOut()->isClosing());
}

TEST_F(CratesViewTest, ClicksDragsAndThePill)
{
    view.go(5);
    view.settle();
    const crate::CardPose pose = view.displayedPose(5);
    const QPointF centre = view.geometry().cardTransform(pose).map(QPointF(view.geometry().card / 2, view.geometry().card / 3));
    EXPECT_EQ(view.cardAt(centre), 5);
    ASSERT_TRUE(view.pullButton().isVisible());

    // A click on a passed card goes back to it; on the current one, pulls it out.
    const crate::CardPose passed = view.displayedPose(4);
    const QPolygonF quad = view.geometry().cardQuad(passed);
    const QPointF onPassed((quad[0].x() + quad[1].x()) / 2, std::min(quad[0].y(), quad[1].y()) + 3);
    ASSERT_EQ(view.cardAt(onPassed), 4);
    QTest::mouseClick(&view, Qt::LeftButton, {}, onPassed.toPoint());
    EXPECT_EQ(view.current(), 4);
    view.settle();
    const QPointF current = view.geometry().cardTransform(view.displayedPose(4)).map(QPointF(view.geometry().card / 2, 60));
    QTest::mouseClick(&view, Qt::LeftButton, {}, current.toPoint());
    ASSERT_TRUE(view.pulled());
    ASSERT_TRUE(view.pullOut());
    EXPECT_EQ(view.pullOut()->entry().item, view.items()[4].entry.item);
    EXPECT_EQ(view.pullOut()->geometry(), view.rect()) << "over the whole crate";
    view.closePullOut();
    letPullOutGo();

    // A drag of 20 points or more flips one card; a shorter one is a click.
    const QPoint from = current.toPoint();
    QTest::mousePress(&view, Qt::LeftButton, {}, from);
    QTest::mouseMove(&view, from + QPoint(0, 30));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, from + QPoint(0, 30));
    EXPECT_EQ(view.current(), 5);
    EXPECT_FALSE(view.pulled());

    view.pullButton().click();
    ASSERT_TRUE(view.pulled());
    EXPECT_EQ(view.pulled()->item, view.items()[5].entry.item);
}

TEST_F(CratesViewTest, TheWheelStepsOnlyForItsOwnWindow)
{
    QWidget other;
    other.resize(100, 100);
    other.show();
    struct Counter : QObject {
        int wheels = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            wheels += event->type() == QEvent::Wheel;
            return false;
        }
    } counter;
    other.installEventFilter(&counter);

    scroll(other, -40);
    EXPECT_EQ(counter.wheels, 1) << "another window's events pass on untouched";
    EXPECT_EQ(view.current(), 1);

    // Many small deltas at once: one step, then nothing until 0.07 s have passed.
    for (int i = 0; i < 20; ++i)
        scroll(view, -5);
    EXPECT_EQ(view.current(), 2);
    fixture.clock.advanceSeconds(0.05);
    scroll(view, -40);
    EXPECT_EQ(view.current(), 2);
    fixture.clock.advanceSeconds(0.03);
    scroll(view, -1);
    EXPECT_EQ(view.current(), 4);
    scroll(view.pullButton(), 0); // a child of the crate's window is the crate's too
    fixture.clock.advanceSeconds(0.1);
    scroll(view.pullButton(), 60);
    EXPECT_EQ(view.current(), 2);
}

// A divider's board casts a soft shadow on what stands around it; a record's card casts none.
TEST_F(CratesViewTest, ADividerCastsASoftShadow)
{
    const auto shadeBeside = [this](qsizetype index, double distance) {
        view.showItem(index);
        view.settle();
        QImage image(view.size(), QImage::Format_RGB32);
        QPainter p(&image);
        view.paintCrate(p, 1);
        p.end();
        const QImage room = crate::paintRoom(view.geometry(), 1);
        // Beside the board's left edge, half way down.
        const QPolygonF quad = view.geometry().cardQuad(view.displayedPose(index));
        const QPointF at((quad[0].x() + quad[3].x()) / 2 - distance, (quad[0].y() + quad[3].y()) / 2);
        return qGray(room.pixel(at.toPoint())) - qGray(image.pixel(at.toPoint()));
    };
    // Within the reach a frame repaints around a divider.
    const double side = view.geometry().card;
    const double reach = crate::dividerShadowReach;
    for (const qreal dpr : {1.0, 1.25, 2.0})
        for (const Sprite &band : crate::paintDividerShadow(side, dpr))
            EXPECT_TRUE(QRectF(-reach, -reach, side + 2 * reach, side + 2 * reach)
                            .contains(QRectF(band.origin, band.logicalSize())))
                << dpr;

    const qsizetype divider = fixture.firstDividerAfter(view.items(), 2);
    EXPECT_GE(shadeBeside(divider, 3), 8);
    EXPECT_LE(shadeBeside(divider, 40), 1) << "soft: gone a little way off";
    EXPECT_LE(shadeBeside(divider + 1, 3), 1) << "a record's card";
}

// A frame leaves out of the room what opaque cards and the front board cover, and draws
// the cards straight into the image: every pixel it is asked for is still drawn, while the
// cards move (records and dividers, forwards and back) and once they are still, at whole and
// fractional pixel ratios.
TEST_F(CratesViewTest, EveryFrameDrawsAllItIsAskedFor)
{
    fixture.waitForArtwork(view);
    const QRgb unpainted = qRgb(255, 0, 255);
    for (const qreal dpr : {1.0, 1.25, 2.0}) {
        SCOPED_TRACE(dpr);
        view.showItem(1);
        view.settle();
        QImage image(view.size() * dpr, QImage::Format_RGB32);
        image.setDevicePixelRatio(dpr);
        const auto paintAndCheck = [&](const QRectF &exposed) {
            image.fill(unpainted);
            QPainter p(&image);
            view.paintCrate(p, dpr, exposed);
            p.end();
            const QRect pixels = QRectF(exposed.topLeft() * dpr, exposed.size() * dpr).toRect() & image.rect();
            qint64 missed = 0;
            for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
                const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
                for (int x = pixels.left(); x <= pixels.right(); ++x)
                    missed += line[x] == unpainted;
            }
            return missed;
        };
        const QRectF stack = view.geometry().stackArea();
        const qsizetype divider = fixture.firstDividerAfter(view.items(), 2);
        for (const qsizetype to : {divider + 1, divider - 1, divider + 2}) {
            view.go(to);
            for (int frame = 0; frame < 10; ++frame) {
                fixture.clock.advanceSeconds(1.0 / 60);
                view.advanceFrame();
                ASSERT_FALSE(view.isStill());
                EXPECT_EQ(paintAndCheck(stack), 0) << "moving to " << to << ", frame " << frame;
            }
        }
        view.settle();
        EXPECT_EQ(paintAndCheck(view.rect()), 0) << "still";
        EXPECT_EQ(paintAndCheck(QRectF(stack.left() + 40.5, stack.top() + 30.25, 300, 200)), 0) << "still, in part";
    }
}

TEST_F(CratesViewTest, KindAndLibraryChanges)
{
    view.go(6);
    view.setKind(ShelfKind::playlist);
    EXPECT_EQ(view.current(), 1);
    EXPECT_EQ(view.items().size(), 3);
    EXPECT_EQ(storedShelfKind(*fixture.settings), ShelfKind::playlist);

    view.setKind(ShelfKind::all);
    view.go(5);
    const QString before = view.items()[view.current()].identity();
    // A record of the kind shown stays current.
    view.setKind(ShelfKind::album);
    EXPECT_EQ(view.items()[view.current()].identity(), before);
    view.setKind(ShelfKind::all);
    EXPECT_EQ(view.items()[view.current()].identity(), before);
    fixture.library.add(sampleRecord(u"new"_s, u"Aardvark"_s)); // files under Q for "The Quiet Hours"
    EXPECT_EQ(view.items()[view.current()].identity(), before) << "the same card stays current";
}

TEST(CratesViewEmpty, NoCardsAndNothingToDo)
{
    QTemporaryDir covers;
    ManualClock clock;
    TestSettings settings;
    ScriptedLibrary library;
    SceneHarness scene{library, *settings, clock};
    CratesView view(scene.context());
    view.resize(820, 560);
    view.show();
    EXPECT_TRUE(view.items().isEmpty());
    for (const Qt::Key k : {Qt::Key_Right, Qt::Key_Left, Qt::Key_Return})
        QTest::keyClick(&view, k);
    QWheelEvent event(QPointF(10, 10), QPointF(10, 10), QPoint(0, -200), QPoint(0, -600), Qt::NoButton, Qt::NoModifier,
                      Qt::ScrollUpdate, false);
    QApplication::sendEvent(&view, &event);
    EXPECT_EQ(view.current(), 0);
    EXPECT_FALSE(view.pulled());
    EXPECT_FALSE(view.cardAt(QPointF(410, 280)));
    EXPECT_FALSE(view.pullButton().isVisible());
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    view.paintCrate(p, 1); // draws the empty crate without touching a card
}

namespace {

// What a window shows: its backing store as the repaints so far have left it.
QImage onScreen(QWidget &window)
{
    QCoreApplication::processEvents();
    return window.screen()->grabWindow(window.winId()).toImage();
}

} // namespace

// Cards passed in quick steps swell and fade out in front of the crate, some of them past the
// stack area, where a repaint of the whole view (a cover arriving, the window uncovered) draws
// them; once the crate has settled nothing of them may be left on screen.
TEST(CratesViewRepaint, QuickStepsLeaveNothingBehindOnceSettled)
{
    ManualClock clock;
    TestSettings settings;
    ScriptedLibrary library;
    for (int i = 0; i < 120; ++i)
        library.add(sampleRecord(u"r%1"_s.arg(i, 3, 10, QLatin1Char('0')), u"Record %1"_s.arg(i)));
    SceneHarness scene{library, *settings, clock};
    const auto makeView = [&] {
        auto view = std::make_unique<CratesView>(scene.context());
        view->resize(800, 560);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        return view;
    };
    const auto frame = [&](CratesView &view) {
        clock.advanceSeconds(0.016);
        view.advanceFrame();
        QCoreApplication::processEvents();
    };

    // How much of a card shows past the stack area (its opacity), where only a repaint of the
    // whole view draws it.
    const auto pastTheStack = [](const CratesView &view) {
        double most = 0;
        for (qsizetype i = 0; i < view.items().size(); ++i) {
            const crate::CardPose pose = view.displayedPose(i);
            if (!view.geometry().stackArea().contains(view.geometry().cardQuad(pose).boundingRect()))
                most = std::max(most, pose.opacity);
        }
        return most;
    };

    // An arrow key held down at a fast repeat: a step every frame. Passed cards swell past the
    // stack as the crate settles, and the whole view is drawn (a cover arrives) while they show well.
    const auto view = makeView();
    bool reachedPast = false;
    const auto frameAndRepaint = [&] {
        frame(*view);
        if (pastTheStack(*view) >= 0.3) {
            reachedPast = true;
            view->update();
        }
    };
    for (int step = 0; step < 40; ++step) {
        QTest::keyClick(view.get(), Qt::Key_Right);
        frameAndRepaint();
    }
    for (int i = 0; i < 600 && !view->isStill(); ++i)
        frameAndRepaint();
    ASSERT_TRUE(reachedPast);
    ASSERT_TRUE(view->isStill());
    ASSERT_EQ(view->current(), 41);
    const QImage settled = onScreen(*view);

    const auto fresh = makeView();
    fresh->showItem(view->current());
    fresh->settle();
    const QImage expected = onScreen(*fresh);
    ASSERT_EQ(settled.size(), expected.size());
    qint64 differing = 0;
    QRect where;
    for (int y = 0; y < settled.height(); ++y)
        for (int x = 0; x < settled.width(); ++x)
            if (settled.pixel(x, y) != expected.pixel(x, y)) {
                ++differing;
                where |= QRect(x, y, 1, 1);
            }
    EXPECT_EQ(differing, 0) << "pixels left over in " << where.x() << "," << where.y() << " " << where.width() << "x"
                            << where.height();
}

// The crate inside a window, away from its corner, as the rooms hold it: the frames its
// repaints draw while the cards move (some of them laid straight into the window's pixels)
// land where the crate is and only inside it, and look as the crate drawn whole.
TEST(CratesViewRepaint, MovingFramesInAWindowLandInTheCrate)
{
    QTemporaryDir covers;
    CrateFixture fixture(covers.path());
    QWidget window;
    window.resize(900, 640);
    QPalette palette = window.palette();
    const QColor around(255, 0, 255);
    palette.setColor(QPalette::Window, around);
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    auto *view = new CratesView(fixture.scene.context(), &window);
    const QPoint at(57, 33);
    view->setGeometry(QRect(at, QSize(800, 560)));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    fixture.waitForArtwork(*view);
    QCoreApplication::processEvents();

    view->go(4);
    for (int frame = 0; frame < 9; ++frame) {
        fixture.clock.advanceSeconds(1.0 / 60);
        view->advanceFrame();
        QCoreApplication::processEvents();
    }
    ASSERT_FALSE(view->isStill());
    const QImage shown = onScreen(window).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), window.size()) << "drawn at a pixel ratio of 1";

    QImage whole(view->size(), QImage::Format_RGB32);
    {
        QPainter p(&whole);
        view->paintCrate(p, 1);
    }
    const QRect stack = view->geometry().stackArea().toAlignedRect();
    const QRect crate(at, view->size());
    qint64 differing = 0;
    qint64 outside = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const QPoint point(x, y);
            if (!crate.contains(point))
                outside += shown.pixel(point) != around.rgb();
            else if (stack.contains(point - at))
                differing += shown.pixel(point) != whole.pixel(point - at);
        }
    }
    EXPECT_EQ(outside, 0) << "pixels drawn outside the crate";
    EXPECT_EQ(differing, 0) << "pixels of the stack unlike the crate drawn whole";
}

TEST_F(CratesViewTest, AWaitSpotifyAskedForShowsOnAPlate)
{
    auto *plate = view.findChild<LibraryStatePlate *>();
    ASSERT_TRUE(plate);
    EXPECT_FALSE(plate->isVisible());
    fixture.library.setWaitUntil(fixture.clock.now() + std::chrono::minutes(20));
    ASSERT_TRUE(plate->isVisible());
    EXPECT_TRUE(plate->shown()->text.startsWith(u"Spotify asks Velloran to wait until "_s));
    EXPECT_FALSE(plate->retryButton()->isVisible());
    fixture.library.setWaitUntil(std::nullopt);
    EXPECT_FALSE(plate->isVisible());
}

// [A] 1 Harbour Lights, 2 Orchard at Dusk; [B] 4 Copper Rain, 5 Slow Harbour, 6 Tidewater;
// [C] 8, 9; [D] 11; [E] 13; [F] 15; [G] 17; [Playlists] 19 Late Drive, 20 Sunday Kitchen.
TEST_F(CratesViewTest, PageKeysGoFromLetterToLetterHomeAndEndToTheEnds)
{
    ASSERT_EQ(view.items().size(), 21);
    const struct {
        qsizetype from;
        Qt::Key key;
        qsizetype to;
    } cases[] = {
        {1, Qt::Key_PageDown, 4},  {5, Qt::Key_PageDown, 8},  {17, Qt::Key_PageDown, 19},
        {19, Qt::Key_PageDown, 19}, {20, Qt::Key_PageDown, 20}, // the last letter: stays
        {6, Qt::Key_PageUp, 4},    {4, Qt::Key_PageUp, 1},    {19, Qt::Key_PageUp, 17},
        {2, Qt::Key_PageUp, 1},    {1, Qt::Key_PageUp, 1},    // the first record: stays
        {7, Qt::Key_Home, 1},      {1, Qt::Key_Home, 1},      {3, Qt::Key_End, 20},
        {0, Qt::Key_End, 20},      {20, Qt::Key_End, 20},
    };
    for (const auto &c : cases) {
        view.showItem(c.from);
        key(c.key);
        EXPECT_EQ(view.current(), c.to) << c.from << " " << QKeySequence(c.key).toString().toStdString();
        EXPECT_FALSE(view.items()[view.current()].isDivider());
    }
}

TEST_F(CratesViewTest, MakeCurrentGoesToARecordsCard)
{
    // r9 is "Under the Elms" by Fenwick, under F.
    ASSERT_TRUE(view.makeCurrent(u"r9"_s));
    EXPECT_EQ(view.items()[view.current()].entry.item.id, u"r9"_s);
    EXPECT_FALSE(view.isStill()) << "the cards move to it";
    const qsizetype at = view.current();
    EXPECT_FALSE(view.makeCurrent(u"nowhere"_s));
    EXPECT_EQ(view.current(), at);
    view.setKind(ShelfKind::playlist);
    EXPECT_FALSE(view.makeCurrent(u"r9"_s)) << "an album, while the crate shows playlists";
    EXPECT_TRUE(view.makeCurrent(u"r12"_s));
    EXPECT_EQ(view.items()[view.current()].entry.title, u"Late Drive"_s);
}

// A refresh that takes the current record away: the record filed after it is current, never
// the divider that now stands at its index.
TEST_F(CratesViewTest, ARefreshThatRemovesTheCurrentRecord)
{
    const auto withoutTitles = [this](QStringList titles) {
        QList<ShelfEntry> entries;
        for (const ShelfEntry &entry : fixture.library.entries())
            if (!titles.contains(entry.title))
                entries.append(entry);
        fixture.library.setEntries(entries);
    };
    const auto currentTitle = [this] {
        const crate::CrateItem &item = view.items()[view.current()];
        return item.isDivider() ? u"["_s + item.section + u"]"_s : item.entry.title;
    };
    view.go(6);
    ASSERT_EQ(currentTitle(), u"Tidewater"_s);
    withoutTitles({u"Tidewater"_s}); // index 6 is [C] now
    EXPECT_EQ(currentTitle(), u"Ember & Ash"_s);
    view.go(view.current() + 1);
    withoutTitles({u"Orchard at Dusk"_s}); // a record before it: the same card, a place earlier
    EXPECT_EQ(currentTitle(), u"Nightjar"_s);
    view.makeCurrent(u"r12"_s); // Late Drive, the first of the playlists
    withoutTitles({u"Late Drive"_s, u"Sunday Kitchen"_s}); // the last letter goes
    EXPECT_EQ(currentTitle(), u"Paper Moons"_s);
    EXPECT_EQ(crate::storedPlace(*fixture.settings), LibraryItem::album(u"r10"_s));
}

// The crate's place is kept by record: a new crate (a room switch makes one, as does a
// restart) opens at the same record, wherever the library has moved it.
TEST(CratesViewPlace, ANewCrateOpensWhereTheLastWasLeft)
{
    QTemporaryDir covers;
    CrateFixture fixture(covers.path());
    const auto makeView = [&] {
        auto view = std::make_unique<CratesView>(fixture.scene.context());
        view->resize(820, 560);
        view->show();
        return view;
    };
    auto view = makeView();
    EXPECT_EQ(view->current(), 1);
    view->go(9);
    const QString nightjar = view->items()[9].entry.title;
    ASSERT_EQ(nightjar, u"Nightjar"_s);
    view->showItem(10); // a divider is no place to keep
    view.reset();

    QList<ShelfEntry> entries = fixture.library.entries();
    ShelfEntry earlier = entries.first();
    earlier.item = LibraryItem::album(u"new"_s);
    earlier.title = u"Aardvark"_s;
    earlier.artist = u"Abel"_s; // files under A, before it
    entries.append(earlier);
    fixture.library.setEntries(entries);
    view = makeView();
    EXPECT_EQ(view->items()[view->current()].entry.title, nightjar);
    EXPECT_EQ(view->current(), 10);

    // Written out and read back, as by a program started again.
    fixture.settings->sync();
    QSettings reread(fixture.settings->fileName(), QSettings::IniFormat);
    EXPECT_EQ(crate::storedPlace(reread), view->items()[10].entry.item);

    // A record no longer in the library: the first record.
    view.reset();
    crate::storePlace(*fixture.settings, LibraryItem::album(u"gone"_s));
    view = makeView();
    EXPECT_EQ(view->current(), 1);
}

// A crate made before the library has loaded opens at the kept record once it arrives.
TEST(CratesViewPlace, TheKeptRecordOnceTheLibraryArrives)
{
    ManualClock clock;
    TestSettings settings;
    ScriptedLibrary library;
    crate::storePlace(*settings, LibraryItem::album(u"r040"_s));
    SceneHarness scene{library, *settings, clock};
    CratesView view(scene.context());
    view.resize(820, 560);
    view.show();
    EXPECT_TRUE(view.items().isEmpty());
    QList<ShelfEntry> entries;
    for (int i = 0; i < 60; ++i)
        entries.append(ShelfEntry::fromRecord(sampleRecord(u"r%1"_s.arg(i, 3, 10, QLatin1Char('0')), u"Record %1"_s.arg(i))));
    library.setEntries(entries);
    ASSERT_FALSE(view.items().isEmpty());
    EXPECT_EQ(view.items()[view.current()].entry.item.id, u"r040"_s);
}

// The ring's dark inner edge shows just outside the current card while the crate has the focus,
// and goes with it.
TEST_F(CratesViewTest, TheFocusRingRoundsTheCurrentCardWhileTheCrateHasFocus)
{
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    view.setFocus();
    view.go(5);
    view.settle();
    const auto darkestAbove = [this] {
        QImage image(view.size(), QImage::Format_RGB32);
        QPainter p(&image);
        view.paintCrate(p, 1);
        p.end();
        const std::optional<QRectF> card = view.cardBounds(view.current());
        EXPECT_TRUE(card);
        int darkest = 255;
        for (int y = int(card->top()) - FocusRing::margin(); y < int(card->top()) - 1; ++y)
            for (const double across : {0.3, 0.5, 0.7})
                darkest = std::min(darkest, qGray(image.pixel(int(card->left() + card->width() * across), y)));
        return darkest;
    };
    ASSERT_TRUE(view.hasFocus());
    const int focused = darkestAbove();
    view.clearFocus();
    const int unfocused = darkestAbove();
    EXPECT_LT(focused, unfocused - 40);
}
