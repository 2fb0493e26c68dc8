// SPDX-License-Identifier: GPL-3.0-or-later
// The stage's drawings made ahead on the drawing thread and brought in as they are done while
// the frames go on, the face shared by a travelling and a seated disc, the table's wood placed
// again while a window is resized, and the drawings a resized window wants made on the drawing
// thread while the old ones stand in.

#include "Await.h"
#include "PaintCounter.h"
#include "ScreenFixture.h"

#include "paint/DrawingThread.h"
#include "paint/FontRegistration.h"
#include "scenes/deck/DeckGeometry.h"
#include "scenes/turntable/OakTable.h"
#include "scenes/turntable/StageFit.h"
#include "scenes/turntable/TabletopStage.h"

#include <QAccessible>
#include <QPainter>
#include <QSemaphore>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace velloran;
using namespace velloran::test;
using namespace Qt::StringLiterals;

namespace {

class StageDrawingsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { fonts::registerBundledFonts(); }

    void SetUp() override { deck.library.add(record); }

    // The stage's drawings, without the keyboard's ring, which the window made active last
    // wears.
    static QImage paint(TabletopStage &stage, qreal dpr)
    {
        stage.keys().setShowsRing(false);
        QImage image(stage.size() * dpr, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr);
        QPainter painter(&image);
        stage.paintStage(painter, dpr);
        return image;
    }

    DeckHarness deck;
    Record record = sampleRecord(u"harbour"_s, u"Harbour Lights"_s);
};

// How far apart two images of one size are: the mean and the 99th percentile of the
// difference of their channels.
struct Difference {
    double mean = 0;
    int percentile99 = 0;
    int most = 0;
};

Difference differenceOf(const QImage &a, const QImage &b)
{
    std::vector<int> channels;
    channels.reserve(size_t(a.width()) * size_t(a.height()) * 3);
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        const QRgb *pa = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const QRgb *pb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            for (const int d : {std::abs(qRed(pa[x]) - qRed(pb[x])), std::abs(qGreen(pa[x]) - qGreen(pb[x])),
                                std::abs(qBlue(pa[x]) - qBlue(pb[x]))}) {
                channels.push_back(d);
                sum += d;
            }
    }
    const int most = *std::max_element(channels.begin(), channels.end());
    const auto at = channels.begin() + qsizetype(channels.size() * 99 / 100);
    std::nth_element(channels.begin(), at, channels.end());
    return {sum / double(channels.size()), *at, most};
}

// The same table, its wood resampled at most: seen at a quarter of the size, where resampling
// the fine grain averages out, no plank is out of place and no seam has moved.
void expectSameTable(const QImage &a, const QImage &b)
{
    const QSize quarter = a.size() / 4;
    const Difference d = differenceOf(a.scaled(quarter, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
                                      b.scaled(quarter, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    EXPECT_LT(d.mean, 1.0);
    EXPECT_LE(d.percentile99, 4);
}

// The same frame, but for text set on another thread, whose glyphs may round a level apart.
void expectAlike(const QImage &a, const QImage &b)
{
    const Difference d = differenceOf(a, b);
    EXPECT_EQ(d.percentile99, 0);
    EXPECT_LE(d.most, 2);
}

} // namespace

TEST_F(StageDrawingsTest, DrawingsMadeAheadAreTakenOverAndNoFrameMakesThemAgain)
{
    deck.play(record);
    for (const qreal dpr : {1.0, 2.0}) {
        SCOPED_TRACE(dpr);
        TabletopStage stage(deck.turntable, deck.library, deck.clock, *deck.artwork);
        stage.resize(820, 560);
        stage.show();
        stage.prepareDrawings(stage.size(), dpr);
        stage.waitForDrawings(dpr);
        EXPECT_EQ(stage.deckDrawings().body.renderCount(), 1);
        EXPECT_EQ(stage.deckDrawings().live.discFace().renderCount(), 1);
        EXPECT_EQ(stage.table().woodRenderCount(), 1);

        paint(stage, dpr);
        EXPECT_FALSE(stage.isPreparingDrawings());
        EXPECT_EQ(stage.pile().edgesRenderCount(), 0);
        EXPECT_EQ(stage.deckDrawings().body.renderCount(), 1);
        EXPECT_EQ(stage.deckDrawings().mug.renderCount(), 1);
        EXPECT_EQ(stage.deckDrawings().live.discFace().renderCount(), 1);
        EXPECT_EQ(stage.table().woodRenderCount(), 1);
    }
}

namespace {

// Holds the drawing thread from now until released (or for twenty seconds, so that a frame
// that waited for it fails the test rather than hang it).
struct HeldDrawingThread {
    HeldDrawingThread()
    {
        drawingThread().start([gate = gate, started = started] {
            started->release();
            gate->tryAcquire(1, 20'000);
        });
        started->acquire();
    }
    ~HeldDrawingThread() { release(); }
    void release()
    {
        if (!released)
            gate->release();
        released = true;
    }
    std::shared_ptr<QSemaphore> gate = std::make_shared<QSemaphore>();
    std::shared_ptr<QSemaphore> started = std::make_shared<QSemaphore>();
    bool released = false;
};

} // namespace

// A screen shown before its drawings were made does not wait for them: its first frame shows
// the table's plain planks alone, and each part the drawing thread makes (the deck with what
// stands by it, then the wood) is repainted as it arrives, ending where a stage that waited for
// every drawing starts.
TEST_F(StageDrawingsTest, AFirstFrameShowsThePlainTableAtOnceAndEachPartAsItArrives)
{
    // The deck at rest, so that the frames the stage runs meanwhile move nothing.
    TabletopStage stage(deck.turntable, deck.library, deck.clock, *deck.artwork);
    stage.resize(820, 560);
    stage.show();
    // The widget's own pixel ratio, at which its repaints draw it as the drawings arrive.
    const qreal dpr = stage.devicePixelRatioF();
    PaintCounter counter;
    stage.installEventFilter(&counter);

    HeldDrawingThread held;
    const QImage first = paint(stage, dpr);
    EXPECT_TRUE(stage.isPreparingDrawings());
    EXPECT_FALSE(stage.holdsDeckDrawings());
    EXPECT_EQ(stage.deckDrawings().body.renderCount(), 0);
    EXPECT_EQ(stage.table().woodRenderCount(), 0);
    OakTable plain;
    const QImage planks = plain.image(stage.size(), stage.fit().transform(), dpr, false);
    EXPECT_TRUE(first.convertToFormat(QImage::Format_RGB32) == planks.convertToFormat(QImage::Format_RGB32));

    held.release();
    ASSERT_TRUE(waitUntil([&] { return stage.holdsDeckDrawings(); }));
    const QImage withDeck = paint(stage, dpr);
    // The deck's body stands on the table now.
    const QRect platter = QRectF(stage.fit().toWindow(deck::platterCentre) * dpr, QSizeF(1, 1)).toAlignedRect();
    EXPECT_NE(withDeck.pixel(platter.topLeft()), first.pixel(platter.topLeft()));
    EXPECT_EQ(stage.deckDrawings().body.renderCount(), 1);
    // And the stage asked to be repainted.
    EXPECT_TRUE(waitUntil([&] { return counter.paints > 0; }));

    ASSERT_TRUE(waitUntil([&] { return !stage.isPreparingDrawings(); }));
    EXPECT_EQ(stage.table().woodRenderCount(), 1);
    TabletopStage waited(deck.turntable, deck.library, deck.clock, *deck.artwork);
    waited.resize(820, 560);
    waited.show();
    waited.waitForDrawings(dpr);
    expectAlike(paint(stage, dpr), paint(waited, dpr));
}

// While the drawings are being made the stage is as usable as after: its controls answer the
// pointer and the keys, and assistive technology reads them.
TEST_F(StageDrawingsTest, TheDeckAnswersThePointerAndTheKeysWhileItsDrawingsAreMade)
{
    HeldDrawingThread held;
    TabletopStage stage(deck.turntable, deck.library, deck.clock, *deck.artwork);
    stage.resize(1000, 640);
    stage.show();
    stage.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&stage));
    paint(stage, 1.0);
    ASSERT_TRUE(stage.isPreparingDrawings());
    ASSERT_FALSE(stage.holdsDeckDrawings());

    const bool power = deck.turntable.power();
    stage.setFocus(Qt::TabFocusReason);
    ASSERT_EQ(stage.keys().focused(), TabletopStage::Control::power);
    QTest::keyClick(&stage, Qt::Key_Return);
    EXPECT_NE(deck.turntable.power(), power);

    const bool at45 = deck.turntable.at45();
    QTest::mouseClick(&stage, Qt::LeftButton, {}, stage.fit().toWindow(deck::button45Frame.center()).toPoint());
    EXPECT_NE(deck.turntable.at45(), at45);

    QAccessibleInterface *access = QAccessible::queryAccessibleInterface(&stage);
    ASSERT_TRUE(access);
    EXPECT_GE(access->childCount(), 8);
    EXPECT_TRUE(stage.isPreparingDrawings());
}

// A window resized before the first drawings are in: they are taken over when they arrive and
// placed in the window as it is, and those for its new size are made after them.
TEST_F(StageDrawingsTest, AResizeBeforeTheDrawingsArriveEndsWithThoseOfTheNewSize)
{
    TabletopStage stage(deck.turntable, deck.library, deck.clock, *deck.artwork);
    stage.resize(820, 560);
    stage.show();
    const QSize larger(2100, 1300); // a scale of 1.3: the deck's drawings wanted at 1.5
    {
        HeldDrawingThread held;
        paint(stage, 1.0);
        stage.resize(larger);
        paint(stage, 1.0);
        EXPECT_EQ(stage.table().woodRenderCount(), 0);
    }
    ASSERT_TRUE(waitUntil([&] { return !stage.isPreparingDrawings(); }));
    // Made for each size in turn.
    EXPECT_EQ(stage.deckDrawings().body.renderCount(), 2);
    EXPECT_EQ(stage.table().woodRenderCount(), 2);

    TabletopStage fresh(deck.turntable, deck.library, deck.clock, *deck.artwork);
    fresh.resize(larger);
    fresh.show();
    fresh.waitForDrawings(1.0);
    expectAlike(paint(stage, 1.0), paint(fresh, 1.0));
}

// A stage that goes while its drawings are being made (a part under way, or none begun) leaves
// the drawing thread to finish on copies of its own; nothing arrives for it afterwards.
TEST_F(StageDrawingsTest, AStageGoneWhileItsDrawingsAreMadeLeavesNothingBehind)
{
    for (const bool begun : {true, false}) {
        SCOPED_TRACE(begun);
        auto held = begun ? nullptr : std::make_unique<HeldDrawingThread>();
        {
            TabletopStage stage(deck.turntable, deck.library, deck.clock, *deck.artwork);
            stage.resize(820, 560);
            stage.show();
            paint(stage, 2.0);
            ASSERT_TRUE(stage.isPreparingDrawings());
            if (begun)
                QThread::msleep(20);
        }
        held.reset();
        drawingThread().waitForDone();
        QCoreApplication::processEvents();
    }
}

TEST_F(StageDrawingsTest, ATravellingDiscAndTheSeatedOneShareTheirFace)
{
    TabletopStage stage(deck.turntable, deck.library, deck.clock, *deck.artwork);
    stage.resize(820, 560);
    stage.show();
    stage.waitForDrawings(1.0);
    deck.turntable.load(record, false);
    // The disc's way out of the sleeve and onto the platter, a frame painted at every step.
    for (int frame = 0; frame < 150; ++frame) {
        deck.advance(1.0 / 60);
        stage.advanceFrame();
        paint(stage, 1.0);
    }
    EXPECT_EQ(deck.turntable.place(), Turntable::Place::platter);
    EXPECT_EQ(stage.deckDrawings().live.discFace().renderCount(), 1);
}

TEST_F(StageDrawingsTest, AResizedWindowShowsTheSameTableWithoutDrawingTheWoodAgain)
{
    const struct {
        QSize first;
        QSize then;
        qreal dpr;
        int woodDrawings; // after both
    } cases[] = {
        {{1280, 800}, {1310, 810}, 1.0, 1},   // a little larger: the margin holds it
        {{820, 560}, {780, 540}, 2.0, 1},     // smaller
        {{820, 560}, {1400, 560}, 1.0, 2},    // much wider: past the margin, drawn again
        {{1600, 1000}, {800, 500}, 1.0, 2},   // half the scale: drawn again, finer than needed no longer
        {{1000, 700}, {900, 600}, 1.0, 1},    // smaller, under a pixel to a point
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.then.width());
        OakTable table;
        table.image(c.first, StageFit::fit(c.first).transform(), c.dpr);
        const QTransform fit = StageFit::fit(c.then).transform();
        const QImage placed = table.image(c.then, fit, c.dpr);
        EXPECT_EQ(table.woodRenderCount(), c.woodDrawings);
        expectSameTable(placed, OakTable::render(c.then, fit, c.dpr));
    }
}

// The sleeve beside the deck lies in the back layer while it is still; each time it moves (the
// disc taken out, the record put away) it must come out of it again and leave no trace.
TEST_F(StageDrawingsTest, TheSleeveLaidIntoTheBackLayerLeavesNoTraceWhenItMoves)
{
    // At the ratio of a high-density screen, where the back layer's pixels are not points.
    const qreal dpr = 2.0;
    TabletopStage stage(deck.turntable, deck.library, deck.clock, *deck.artwork);
    stage.resize(820, 560);
    stage.show();
    stage.waitForDrawings(dpr);
    const auto run = [&](double seconds) {
        for (double t = 0; t < seconds; t += 1.0 / 30) {
            deck.advance(1.0 / 30);
            stage.advanceFrame();
            paint(stage, dpr);
        }
    };
    // Within `stageArea`, where nothing else on the table keeps a state of its own.
    const auto expectAsIfDrawnAfresh = [&](QRectF stageArea) {
        TabletopStage fresh(deck.turntable, deck.library, deck.clock, *deck.artwork);
        fresh.resize(820, 560);
        fresh.show();
        fresh.waitForDrawings(dpr);
        const QRectF window = stage.fit().toWindow(stageArea) & QRectF(stage.rect());
        const QRect area = QRectF(window.topLeft() * dpr, window.size() * dpr).toAlignedRect();
        EXPECT_TRUE(paint(stage, dpr).copy(area) == paint(fresh, dpr).copy(area));
    };
    const QRectF wholeTable(QPointF(-400, -400), QSizeF(2400, 1800));
    // Left of the deck, where the sleeve lies: the turning record and its arm are a state of
    // the stage's own motion, which a new stage does not share.
    const QRectF besideTheDeck(QPointF(-400, -400), QPointF(540, 1400));
    deck.turntable.place(record); // the sleeve on the table, the disc in it
    run(1.5);
    expectAsIfDrawnAfresh(wholeTable);
    deck.turntable.load(record, false); // the disc out onto the platter
    run(3);
    deck.confirm();
    run(1);
    expectAsIfDrawnAfresh(besideTheDeck);
    deck.turntable.putAway(); // and back into its sleeve
    run(4);
    expectAsIfDrawnAfresh(wholeTable);
}

// A window resized across a step of the drawings' pixel ratio and past what the table's wood
// holds: its frames go on with the drawings it has, scaled, and do not make new ones on the
// way; those are made on the drawing thread and then taken over.
TEST_F(StageDrawingsTest, AResizeThatWantsNewDrawingsGoesOnWithTheOldUntilTheNewAreMade)
{
    deck.play(record);
    TabletopStage stage(deck.turntable, deck.library, deck.clock, *deck.artwork);
    stage.resize(1600, 1000);
    stage.show();
    stage.waitForDrawings(1.0);
    paint(stage, 1.0);
    const int bodies = stage.deckDrawings().body.renderCount();
    const int woods = stage.table().woodRenderCount();

    // The drawing thread held, so that the frame after the resize surely comes first.
    HeldDrawingThread held;
    const QSize larger(2100, 1300); // a scale of 1.3: sprites wanted at 1.5, wood too coarse
    stage.resize(larger);
    ASSERT_TRUE(stage.isPreparingDrawings());
    const QImage makeshift = paint(stage, 1.0);
    EXPECT_EQ(stage.deckDrawings().body.renderCount(), bodies);
    EXPECT_EQ(stage.table().woodRenderCount(), woods);

    TabletopStage fresh(deck.turntable, deck.library, deck.clock, *deck.artwork);
    fresh.resize(larger);
    fresh.show();
    fresh.waitForDrawings(1.0);
    const QImage expected = paint(fresh, 1.0);
    expectSameTable(makeshift, expected);

    held.release();
    stage.waitForDrawings(1.0);
    EXPECT_FALSE(stage.isPreparingDrawings());
    EXPECT_EQ(stage.table().woodRenderCount(), woods + 1);
    expectAlike(paint(stage, 1.0), expected);
}

// Once the deck's still parts (the vinyl, the controls) look alike from one frame to the next,
// they are kept with the back layer in one image of the window's pixels and only the label and
// the arm are drawn over it: the frames look as they do drawn layer by layer, for a whole frame
// and for the areas a playing record repaints, on a stage at its own scale and one drawn smaller.
TEST_F(StageDrawingsTest, TheStillPartsKeptInOneImageLookAsDrawnLayerByLayer)
{
    const struct {
        QSize window;
        qreal dpr;
    } cases[] = {{{1600, 1000}, 2.0}, {{820, 560}, 1.0}, {{1280, 800}, 1.0}};
    deck.play(record, 60'000);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.window.width());
        TabletopStage stage(deck.turntable, deck.library, deck.clock, *deck.artwork);
        stage.resize(c.window);
        stage.show();
        stage.waitForDrawings(c.dpr);
        const auto frame = [&] {
            deck.advance(1.0 / 60);
            stage.advanceFrame();
        };
        for (int i = 0; i < 60; ++i)
            frame();
        const QImage layered = paint(stage, c.dpr);
        EXPECT_FALSE(stage.paintedStillLayer());
        const QImage kept = paint(stage, c.dpr);
        ASSERT_TRUE(stage.paintedStillLayer());
        EXPECT_TRUE(kept == layered);

        // The record turns on and the arm with it: the areas a frame repaints, clipped, over the
        // frame before give the whole frame (but for a few levels of rounding where the turned
        // label crosses a clip's edge).
        QImage shown = kept;
        for (int i = 0; i < 3; ++i) {
            frame();
            {
                QPainter painter(&shown);
                const QRegion damage = stage.lastDamage();
                painter.setClipRegion(damage);
                stage.paintStage(painter, c.dpr, &damage);
            }
            ASSERT_TRUE(stage.paintedStillLayer());
            const Difference d = differenceOf(shown, paint(stage, c.dpr));
            EXPECT_EQ(d.percentile99, 0) << "frame " << i;
            EXPECT_LE(d.most, 4) << "frame " << i;
        }
    }
}

// The turntable's drawings made while another room shows take over a second at a pixel ratio
// of 2; they go on a thread of their own, so that a wall wanted on screen meanwhile (held here
// on the drawing thread) does not wait behind them, nor they behind it.
TEST_F(StageDrawingsTest, AHiddenStagesDrawingsAreMadeApartFromWhatIsOnScreen)
{
    TabletopStage stage(deck.turntable, deck.library, deck.clock, *deck.artwork);
    stage.resize(820, 560);
    {
        HeldDrawingThread held;
        stage.prepareDrawings(stage.size(), 1.0);
        ASSERT_TRUE(stage.isPreparingDrawings());
        // Well within the time the drawing thread is held.
        EXPECT_TRUE(waitUntil([&] { return !stage.isPreparingDrawings(); }, std::chrono::seconds(10)));
    }
    EXPECT_EQ(stage.table().woodRenderCount(), 1);
}
