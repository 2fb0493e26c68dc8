// SPDX-License-Identifier: GPL-3.0-or-later
#include "PaintCounter.h"
#include "ScreenFixture.h"

#include "paint/FontRegistration.h"
#include "paint/FrameClock.h"
#include "paint/Fonts.h"
#include "scenes/deck/Cables.h"
#include "scenes/deck/DeckGeometry.h"
#include "scenes/sleeveback/ChooserList.h"
#include "scenes/sleeveback/ChooserModel.h"
#include "scenes/sleeveback/Drawer.h"
#include "scenes/sleeveback/RecordChooser.h"
#include "scenes/sleeveback/SleeveBack.h"
#include "controls/PillButton.h"
#include "controls/RowButton.h"
#include "scenes/sleeveback/SleeveBackParts.h"
#include "scenes/turntable/OakTable.h"
#include "scenes/turntable/PileLayout.h"
#include "scenes/turntable/Readout.h"
#include "scenes/turntable/StagePoses.h"
#include "scenes/turntable/TabletopStage.h"
#include "scenes/turntable/TurntableScreen.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

using namespace velloran;
using namespace velloran::test;
using namespace Qt::StringLiterals;
using Status = PlaybackController::Status;
using Place = Turntable::Place;

namespace {

// Fixture shared by every test: each test gets a fresh DeckHarness whose library holds the same
// three sample records, then drives widgets with QTest and moves time forward through the deck's
// clock rather than waiting on the wall clock.
class ScreenTest : public ::testing::Test {
protected:
    // Runs once before the suite's first test, so the bundled fonts exist before any widget
    // measures text; the readout pill's width check depends on those font metrics.
    static void SetUpTestSuite() { fonts::registerBundledFonts(); }

    void SetUp() override
    {
        // Order matters to the tests: records[0] is harbour, records[1] orchard and records[2]
        // tide, and the pile test expects harbour to lead the heap.
        records = {sampleRecord(u"harbour"_s, u"Harbour Lights"_s), sampleRecord(u"orchard"_s, u"Orchard"_s),
                   sampleRecord(u"tide"_s, u"Tidewater"_s, 1)};
        for (const Record &record : records)
            deck.library.add(record);
    }

    // Runs the stage's frames for `seconds` of the deck's clock.
    void frames(TabletopStage &stage, double seconds)
    {
        // Steps in sixtieths of a second, so six seconds is about 360 frames; the sum of 1/60
        // steps is not exact, so a run may take one step more or fewer than seconds × 60.
        for (double t = 0; t < seconds; t += 1.0 / 60) {
            // The deck's clock moves before the frame is drawn, so each frame sees the new time.
            deck.advance(1.0 / 60);
            stage.advanceFrame();
        }
        // Delivers anything the frames queued, such as repaints and signals, before the test
        // checks the state.
        QCoreApplication::processEvents();
    }

    void click(TabletopStage &stage, QPointF stagePoint)
    {
        // Tests aim in stage coordinates, for example a control frame's centre; fit().toWindow
        // maps that to the window for any window size, and toPoint rounds to whole pixels.
        QTest::mouseClick(&stage, Qt::LeftButton, {}, stage.fit().toWindow(stagePoint).toPoint());
    }

    // Joins the readout's runs for the deck's current time into one string, so tests can compare
    // whole lines.
    QString readout() { return plainText(readoutRuns(deck.turntable, deck.clock.now())); }

    DeckHarness deck;
    QList<Record> records;
};

// A point on the arm's line at `distance` from the pivot, for an arm angle.
QPointF alongArm(double angle, double distance)
{
    // Degrees to radians. The pivot sits at (1110, 340) in stage coordinates, and an angle of 0
    // points straight down the stage: angle 0 at distance 150 gives (1110, 490), and angle 90
    // gives (960, 340).
    const double a = angle * M_PI / 180;
    return {1110 - distance * std::sin(a), 340 + distance * std::cos(a)};
}

} // namespace

TEST_F(ScreenTest, EveryDeckControlReachesItsTurntableOperation)
{
    TabletopStage stage(deck.turntable, deck.library, deck.clock, *deck.artwork);
    stage.resize(1600, 1000);
    stage.show();

    // Each click lands on the centre of the control's frame in stage coordinates, so the check
    // covers hit-testing as well as the wiring to the turntable.
    click(stage, deck::powerButtonFrame.center());
    EXPECT_TRUE(deck.turntable.power());
    click(stage, deck::button45Frame.center());
    EXPECT_TRUE(deck.turntable.at45());
    // The speed is also written to the deck's settings under Turntable::at45Key, not only held by
    // the turntable.
    EXPECT_TRUE(deck.settings->value(Turntable::at45Key).toBool());
    click(stage, deck::button33Frame.center());
    EXPECT_FALSE(deck.turntable.at45());
    click(stage, deck::targetLightFrame.center());
    EXPECT_TRUE(deck.turntable.targetLight());

    // The pitch fader: 17 points down from the centre is +2.0 %.
    const QPoint fader = stage.fit().toWindow(deck::pitchFaderFrame.center()).toPoint();
    // The press, move and release go to separate window points, so the fader sees a drag rather
    // than a click; the 0.051 tolerance allows for rounding those points to whole pixels.
    QTest::mousePress(&stage, Qt::LeftButton, {}, fader);
    QTest::mouseMove(&stage, stage.fit().toWindow(deck::pitchFaderFrame.center() + QPointF(0, 17)).toPoint());
    QTest::mouseRelease(&stage, Qt::LeftButton, {}, stage.fit().toWindow(deck::pitchFaderFrame.center() + QPointF(0, 17)).toPoint());
    EXPECT_NEAR(deck.turntable.pitch(), 2.0, 0.051);

    // START·STOP with a record in its sleeve puts it on and plays; the cue lever then lifts the needle.
    deck.turntable.place(records[0]);
    // Gives the record time to settle in its sleeve before START·STOP is pressed.
    deck.advance(3);
    click(stage, deck::startStopFrame.center());
    deck.advance(3);
    // Stops the test if the engine got no play request, because confirm() below has nothing to
    // confirm without one.
    ASSERT_FALSE(deck.engine.plays.empty());
    deck.confirm();
    EXPECT_EQ(deck.controller.status(), Status::playing);
    click(stage, deck::cueLeverFrame.center());
    // Half a second of deck time lets the lever's lift reach the controller, which then reports
    // paused.
    deck.advance(0.5);
    EXPECT_EQ(deck.controller.status(), Status::paused);

    click(stage, deck::powerButtonFrame.center());
    EXPECT_FALSE(deck.turntable.power());

    // toolTip is static, so the text can be checked without a stage.
    EXPECT_EQ(TabletopStage::toolTip(TabletopStage::Control::cueLever), u"Cue lever"_s);
}

TEST_F(ScreenTest, DroppingTheArmOnTheGroovesSeeksToThatPlace)
{
    TabletopStage stage(deck.turntable, deck.library, deck.clock, *deck.artwork);
    stage.resize(820, 560);
    stage.show();
    // Six seconds of frames bring the platter up to speed and the arm onto the record before the
    // drag starts.
    deck.play(records[0]);
    frames(stage, 6);
    ASSERT_EQ(deck.controller.status(), Status::playing);

    // Take the arm by its tube and drop the stylus half-way through the side's grooves.
    const double arm = stage.motion().arm();
    // 150 points from the pivot is on the arm's tube; the assertion below makes sure the press
    // starts a tonearm drag and not a click on something else.
    const QPointF grab = alongArm(arm, 150);
    ASSERT_EQ(stage.controlAt(grab), TabletopStage::Control::tonearm);
    // The arm angle whose stylus sits at the groove radius halfway through the side.
    const double target = armAngle(deck::grooveRadius(0.5));
    // The release point is 320 along the target angle, further out than the grab, but on the same
    // line, so the drop angle equals the target.
    const QPointF drop = alongArm(target, 320);
    QTest::mousePress(&stage, Qt::LeftButton, {}, stage.fit().toWindow(grab).toPoint());
    QTest::mouseMove(&stage, stage.fit().toWindow(alongArm(target, 150)).toPoint());
    // dragAngle is set only while a drag is in progress; it is cleared again on release.
    ASSERT_TRUE(deck.turntable.dragAngle());
    EXPECT_EQ(stage.cursor().shape(), Qt::ClosedHandCursor);
    QTest::mouseRelease(&stage, Qt::LeftButton, {}, stage.fit().toWindow(drop).toPoint());
    EXPECT_FALSE(deck.turntable.dragAngle());

    // Position over the side's length gives the fraction reached; 0.5 of this sample side falls in
    // the track at index 1.
    const double sideMs = double(records[0].sides[0].durationMs);
    // Window points are whole, so the drop lands within a fraction of a degree of the aim.
    EXPECT_NEAR(double(deck.controller.sidePosition()) / sideMs, 0.5, 0.01);
    EXPECT_EQ(deck.controller.trackIndex(), 1);
}

TEST_F(ScreenTest, ARecordThatOnlyTurnsGoesAtHalfTheFrameRate)
{
    TabletopStage stage(deck.turntable, deck.library, deck.clock, *deck.artwork);
    stage.resize(820, 560);
    stage.show();
    const FrameClock &clock = FrameClock::of(stage);
    deck.play(records[0]);
    frames(stage, 1);
    ASSERT_TRUE(clock.isRunning());
    // The streamed message explains why the full rate is expected one second in.
    EXPECT_EQ(clock.interval(), FrameClock::intervalMs) << "the platter spinning up, the arm on its way";
    frames(stage, 6);
    ASSERT_EQ(deck.controller.status(), Status::playing);
    // Once playing, the only motion is the turning record, which gets the slower steady interval.
    EXPECT_EQ(clock.interval(), FrameClock::steadyIntervalMs);

    // A hand on a control goes at the display's rate from the press until the frame after it.
    const QPoint fader = stage.fit().toWindow(deck::pitchFaderFrame.center()).toPoint();
    QTest::mousePress(&stage, Qt::LeftButton, {}, fader);
    // The rate rises on the press itself, before any frame has run.
    EXPECT_EQ(clock.interval(), FrameClock::intervalMs);
    frames(stage, 0.2);
    EXPECT_EQ(clock.interval(), FrameClock::intervalMs);
    QTest::mouseRelease(&stage, Qt::LeftButton, {}, fader);
    // A tenth of a second after release is enough for the frame after it to drop back to the
    // steady rate.
    frames(stage, 0.1);
    EXPECT_EQ(clock.interval(), FrameClock::steadyIntervalMs);

    // So do a lamp coming on and the arm lifting; the needle up, the record turns on at half rate.
    deck.turntable.setTargetLight(true);
    // The lamp coming on is motion, so the full rate lasts for a short while and ends within half
    // a second.
    frames(stage, 0.1);
    EXPECT_EQ(clock.interval(), FrameClock::intervalMs);
    frames(stage, 0.5);
    EXPECT_EQ(clock.interval(), FrameClock::steadyIntervalMs);
    // cue lifts the arm; about a second later the arm is still and the record alone turns at the
    // steady rate.
    deck.turntable.cue();
    frames(stage, 0.1);
    EXPECT_EQ(clock.interval(), FrameClock::intervalMs);
    frames(stage, 1);
    EXPECT_EQ(clock.interval(), FrameClock::steadyIntervalMs);

    // A sleeve of the heap rising under the pointer, from the moment it starts.
    stage.pile().pointerMoved(pile::slotCentre(0));
    EXPECT_EQ(clock.interval(), FrameClock::intervalMs);
    frames(stage, 0.2);
    EXPECT_EQ(clock.interval(), FrameClock::intervalMs);
    frames(stage, 1.5);
    // After 1.5 s the sleeve has finished rising, and the rate falls back.
    EXPECT_FALSE(stage.pile().isMoving());
    EXPECT_EQ(clock.interval(), FrameClock::steadyIntervalMs);
}

TEST_F(ScreenTest, ReadoutTellsWhatTheDeckIsDoing)
{
    // With nothing placed the readout is empty.
    EXPECT_EQ(readout(), QString());
    deck.turntable.place(records[0]);
    deck.advance(3);
    EXPECT_EQ(readout(), u"Harbour Lights · in its sleeve"_s);

    deck.play(records[0]);
    // 65 s of play shows as 01:05.
    deck.advance(65);
    EXPECT_EQ(readout(), u"Side A · 1. Lantern Street · 01:05"_s);
    const QList<ReadoutRun> runs = readoutRuns(deck.turntable, deck.clock.now());
    // The line is made of three runs; the middle one is emphasised, which the pill draws in the
    // medium weight.
    ASSERT_EQ(runs.size(), 3);
    EXPECT_TRUE(runs[1].emphasised);

    deck.controller.pause();
    // The engine reports a state at 65 000 ms on the first track's uri of the last play request,
    // which the controller then takes up as paused.
    deck.engine.sendState(true, 65'000, deck.engine.plays.back().uris.at(0));
    deck.clock.settle();
    ASSERT_EQ(deck.controller.status(), Status::paused);
    // Paused is needle up with the motor still running; stopping the motor changes the ending to
    // "stopped".
    ASSERT_TRUE(deck.turntable.motor());
    EXPECT_EQ(readout(), u"Side A · 1. Lantern Street · 01:05 · needle up"_s);
    deck.turntable.startStop();
    deck.clock.settle();
    ASSERT_FALSE(deck.turntable.motor());
    EXPECT_TRUE(readout().endsWith(u" · stopped"_s)) << readout().toStdString();

    // The last track of side A runs out.
    deck.turntable.play(0, false, 2);
    deck.advance(2);
    deck.engine.sendState(false, 578'000, deck.engine.plays.back().uris.at(2));
    deck.clock.settle();
    // The time is 578 s at the last report plus about 2.5 s of deck time, 580 s or 09:40, rather
    // than the 00:00 the final state reports.
    deck.advance(2.5);
    deck.engine.sendState(true, 0, deck.engine.plays.back().uris.at(2));
    deck.clock.settle();
    ASSERT_EQ(deck.controller.status(), Status::sideEnded);
    EXPECT_EQ(readout(), u"Side A · 3. Copper Rain · 09:40 · end of side"_s) << "at the end, not the last state";

    // The widget follows the models and stops looking when there is nothing to show.
    Readout pill(deck.turntable, deck.clock);
    EXPECT_TRUE(pill.isRefreshing());
    EXPECT_EQ(pill.text(), readout());
}

TEST_F(ScreenTest, ReadoutSaysWhyASideWouldNotStart)
{
    // The engine's next answer carries this message, so the next start request on the engine fails
    // with that text.
    deck.engine.answers.push_back({0, u"The player is not ready yet."_s});
    deck.turntable.load(records[0], false);
    // 0.3 s and then 1.6 s, enough for the load and its failed start to resolve.
    deck.advance(0.3 + 1.6);
    ASSERT_EQ(deck.controller.status(), Status::paused);
    EXPECT_EQ(readout(), u"The player is not ready yet. · Side A · 1. Lantern Street"_s);
    // The reason comes first and is the emphasised run; no time is shown.
    EXPECT_TRUE(readoutRuns(deck.turntable, deck.clock.now()).at(0).emphasised);

    // A start that goes through says the time again.
    deck.turntable.play(0, false, 0);
    deck.advance(2);
    deck.confirm(1000);
    deck.advance(1);
    // 1000 ms confirmed plus one second of deck time shows as 00:02.
    EXPECT_EQ(readout(), u"Side A · 1. Lantern Street · 00:02"_s);
}

TEST_F(ScreenTest, ReadoutPillFollowsItsLineAtEveryChange)
{
    Record longTitle = sampleRecord(u"long"_s, u"Long"_s);
    // Long enough that its measured line is well over Readout::maxWidth.
    longTitle.title = u"A Record Whose Title Runs On Well Past What Any Pill At The Top Of The Table Could Hold"_s;
    deck.library.add(longTitle);
    TurntableScreen screen(deck.turntable, deck.library, deck.clock, *deck.artwork);
    screen.resize(1280, 820);
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    Readout &pill = screen.readout();

    // The pill is as wide as its line, up to 560 points, and centred under the top edge.
    const auto fitsItsLine = [&](const char *when) {
        SCOPED_TRACE(when);
        // Forces the pill to take up the current line before it is measured, so each step is
        // checked at once.
        pill.refresh();
        ASSERT_TRUE(pill.isVisible());
        const QFontMetricsF mono(fonts::font(fonts::mono(), 12));
        const QFontMetricsF medium(fonts::font(fonts::mono(), 12, QFont::Medium));
        double line = 0;
        for (const ReadoutRun &run : pill.runs())
            line += (run.emphasised ? medium : mono).horizontalAdvance(run.text);
        const int expected = std::min<int>(int(std::ceil(line)) + 28, Readout::maxWidth);
        EXPECT_EQ(pill.width(), expected) << pill.text().toStdString();
        EXPECT_NEAR(pill.geometry().center().x(), screen.width() / 2, 1);
        EXPECT_EQ(pill.y(), 10);
    };

    deck.turntable.place(records[0]);
    deck.advance(3);
    fitsItsLine("in its sleeve");
    deck.play(records[0]);
    fitsItsLine("put on: side, track and time");
    deck.advance(65);
    fitsItsLine("a minute on");
    deck.controller.pause();
    deck.clock.settle();
    fitsItsLine("needle up");
    deck.turntable.play(0, false, 2);
    deck.advance(2);
    deck.confirm(1000);
    fitsItsLine("another track");
    deck.turntable.place(longTitle);
    deck.advance(6);
    fitsItsLine("a title too long for the pill");
    // The long title hits the cap exactly; the next step checks that a short title shrinks it
    // again.
    EXPECT_EQ(pill.width(), Readout::maxWidth);
    deck.turntable.place(records[1]);
    deck.advance(6);
    fitsItsLine("a short title again");
}

TEST_F(ScreenTest, DrawerClosesAfterTheGraceUnlessThePointerReturnsOrItIsPinned)
{
    Drawer drawer(deck.clock);
    drawer.hoverEdge();
    EXPECT_TRUE(drawer.isOpen());

    drawer.leavePanel();
    // Leaving and coming back after 0.3 s, inside the grace, cancels the close.
    deck.advance(0.3);
    drawer.enterPanel();
    deck.advance(0.5);
    EXPECT_TRUE(drawer.isOpen()) << "back within 450 ms";

    drawer.leavePanel();
    // 449 ms keeps the drawer open and 451 ms closes it, which brackets a grace of 450 ms.
    deck.advance(0.449);
    EXPECT_TRUE(drawer.isOpen());
    deck.advance(0.002);
    EXPECT_FALSE(drawer.isOpen());

    drawer.clickTab();
    drawer.setPinned(true);
    drawer.leavePanel();
    deck.advance(2);
    // While pinned, neither a tap on the stage nor a disc landing closes it.
    drawer.tapStage();
    drawer.discLanded();
    EXPECT_TRUE(drawer.isOpen()) << "pinned";
    // An explicit close both shuts the drawer and takes its pin away.
    drawer.close();
    EXPECT_FALSE(drawer.isOpen());
    EXPECT_FALSE(drawer.isPinned());

    // Unpinned, a tap on the table or the disc landing closes it.
    drawer.hoverEdge();
    drawer.tapStage();
    EXPECT_FALSE(drawer.isOpen());
}

TEST_F(ScreenTest, ScreenWiresTheDrawer)
{
    TurntableScreen screen(deck.turntable, deck.library, deck.clock, *deck.artwork);
    screen.resize(820, 560);
    screen.show();
    // 350 at a window 820 wide; at 300 wide it is 276, as the last check shows.
    EXPECT_EQ(screen.drawerWidth(), 350);
    EXPECT_FALSE(screen.drawerPanel().isVisible());

    QTest::mouseClick(&screen.drawerTab(), Qt::LeftButton);
    EXPECT_TRUE(screen.drawer().isOpen());
    // While the drawer is open its tab is hidden.
    EXPECT_FALSE(screen.drawerTab().isVisible());
    screen.settleDrawer();
    // QRect::right() is left + width − 1, so 819 means the settled panel meets the right edge of
    // the 820-wide window.
    EXPECT_EQ(screen.drawerPanel().geometry().right(), 819);

    // The pin in the sleeve back and the drawer are one setting.
    screen.sleeveBack().setPinned(true);
    EXPECT_TRUE(screen.drawer().isPinned());
    // A click on the stage while pinned leaves the drawer open.
    QTest::mouseClick(&screen.stage(), Qt::LeftButton, {}, QPoint(200, 200));
    EXPECT_TRUE(screen.drawer().isOpen());
    screen.drawer().setPinned(false);
    EXPECT_FALSE(screen.sleeveBack().isPinned());

    // The disc landing on the platter closes the unpinned drawer.
    deck.turntable.load(records[0], false);
    // Three seconds let the disc land on the platter, which closes the unpinned drawer.
    deck.advance(3);
    EXPECT_FALSE(screen.drawer().isOpen());
    screen.settleDrawer();
    EXPECT_FALSE(screen.drawerPanel().isVisible());
    screen.resize(300, 400);
    EXPECT_EQ(screen.drawerWidth(), 276);
}

TEST_F(ScreenTest, ChooserPutsARecordOnTheDeck)
{
    SleeveBack back(deck.turntable, deck.library, *deck.artwork);
    back.resize(350, 800);
    back.show();
    QCoreApplication::processEvents();
    // With no record on the deck the sleeve back shows the chooser.
    EXPECT_EQ(back.face(), sleeveback::Face::chooser);

    auto *chooser = back.findChild<RecordChooser *>(u"chooser"_s);
    ASSERT_TRUE(chooser);
    const int row = chooser->rowOf(ShelfEntry::fromRecord(records[1]).id());
    ASSERT_EQ(row, 1);
    ChooserList &list = chooser->list();
    // The click goes to the list's viewport at the centre of the row's visual rect, which is in
    // viewport coordinates.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(list.model()->index(row, 0)).center());
    deck.advance(3);
    ASSERT_TRUE(deck.turntable.record());
    EXPECT_EQ(deck.turntable.record()->id, u"orchard"_s);
    EXPECT_EQ(deck.turntable.place(), Place::sleeve);
    // Choosing a record only puts it in its sleeve; the engine gets no play request.
    EXPECT_TRUE(deck.engine.plays.empty()) << "placing does not play";
    QCoreApplication::processEvents();
    // The face changes after events are processed, to the record's own face.
    EXPECT_EQ(back.face(), sleeveback::Face::record);
    auto *pills = back.findChild<QWidget *>(u"pills"_s);
    ASSERT_TRUE(pills);
    QStringList titles;
    for (auto *pill : pills->findChildren<PillButton *>())
        titles << pill->text();
    // Exactly these two buttons, in this order, among the pills.
    EXPECT_EQ(titles, (QStringList{u"Put it on"_s, u"Flip to side B"_s}));

    // Escape: to the chooser and back, then it closes the drawer.
    back.setShowingLibrary(true);
    EXPECT_EQ(back.face(), sleeveback::Face::chooser);
    // Looked up again after switching faces, since the face change may build a new chooser.
    chooser = back.findChild<RecordChooser *>(u"chooser"_s);
    ASSERT_TRUE(chooser);
    // Row 1 is orchard, the record now on the deck.
    EXPECT_TRUE(chooser->model().isOnDeck(1));
    EXPECT_FALSE(chooser->model().isOnDeck(0));
    int closes = 0;
    QObject::connect(&back, &SleeveBack::closeRequested, [&] { ++closes; });
    // First Escape returns from the chooser to the record face; the second asks to close, emitted
    // once.
    back.escape();
    EXPECT_EQ(back.face(), sleeveback::Face::record);
    back.escape();
    EXPECT_EQ(closes, 1);

    // A record that cannot be had changes nothing.
    ShelfEntry missing{LibraryItem::album(u"gone"_s), u"Gone"_s, {}, {}, {}, {}, 9};
    back.pick(missing);
    deck.advance(3);
    // The record on the deck remains orchard after the failed pick.
    EXPECT_EQ(deck.turntable.record()->id, u"orchard"_s);
}

// The chooser's filter narrows the rows, keeps what was typed when the chooser is made anew
// (the library changed under it), and Return puts the first row left on the deck.
TEST_F(ScreenTest, ChooserFilterNarrowsTheRowsAcrossARebuild)
{
    SleeveBack back(deck.turntable, deck.library, *deck.artwork);
    back.resize(350, 800);
    back.show();
    const auto rowShown = [&](const Record &record) {
        auto *chooser = back.findChild<RecordChooser *>(u"chooser"_s);
        return chooser && chooser->rowOf(ShelfEntry::fromRecord(record).id()) >= 0;
    };
    auto *filter = back.findChild<QLineEdit *>(u"chooser-filter"_s);
    ASSERT_TRUE(filter);
    // "tide" hides Harbour Lights and keeps Tidewater, whose id is tide.
    QTest::keyClicks(filter, u"tide"_s);
    EXPECT_FALSE(rowShown(records[0]));
    EXPECT_TRUE(rowShown(records[2]));

    const Record later = sampleRecord(u"tidal"_s, u"Tidal Hours"_s);
    deck.library.add(later);
    // Adding a record makes the chooser be built anew once events run.
    QCoreApplication::processEvents();
    // Found again, as the old filter field may be gone; the typed text must have carried over.
    filter = back.findChild<QLineEdit *>(u"chooser-filter"_s);
    ASSERT_TRUE(filter);
    EXPECT_EQ(filter->text(), u"tide"_s);
    EXPECT_FALSE(rowShown(records[0]));
    EXPECT_FALSE(rowShown(records[1]));
    EXPECT_TRUE(rowShown(records[2]));

    // Return takes the first row still shown, which here is Tidewater.
    QTest::keyClick(filter, Qt::Key_Return);
    deck.advance(3);
    ASSERT_TRUE(deck.turntable.record());
    EXPECT_EQ(deck.turntable.record()->id, u"tide"_s);
}

TEST_F(ScreenTest, TrackRowStaysHighlightedWhilePausedButNotAfterTheSide)
{
    SleeveBack back(deck.turntable, deck.library, *deck.artwork);
    deck.play(records[0]);
    // The engine reports a position on the uri at index 1, so the side-0 track-1 row is the one
    // lit.
    deck.engine.sendState(false, 1000, deck.engine.plays.back().uris.at(1));
    deck.clock.settle();
    const auto highlighted = [&] {
        // Forces the rebuild before reading, so rows reflect the latest state and not a stale
        // build.
        back.rebuildNow();
        QStringList rows;
        for (auto *row : back.findChildren<RowButton *>())
            if (row->isHighlighted())
                rows << row->objectName();
        return rows;
    };
    EXPECT_EQ(highlighted(), QStringList{u"track-0-1"_s});
    deck.controller.pause();
    deck.engine.sendState(true, 2000, deck.engine.plays.back().uris.at(1));
    deck.clock.settle();
    ASSERT_EQ(deck.controller.status(), Status::paused);
    // Pausing keeps the same row lit.
    EXPECT_EQ(highlighted(), QStringList{u"track-0-1"_s});

    deck.turntable.play(0, false, 2);
    deck.advance(2);
    deck.engine.sendState(false, 578'000, deck.engine.plays.back().uris.at(2));
    deck.clock.settle();
    // The same end-of-side sequence as in the readout test: the last track runs on past 578 s,
    // then a report at 0 ends the side.
    deck.advance(2.5);
    deck.engine.sendState(true, 0, deck.engine.plays.back().uris.at(2));
    deck.clock.settle();
    ASSERT_EQ(deck.controller.status(), Status::sideEnded);
    // At side end no row stays lit, and a notice offers to flip.
    EXPECT_TRUE(highlighted().isEmpty());
    auto *notice = back.findChild<Notice *>(u"side-over"_s);
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->text(), u"Side A is over."_s);
    ASSERT_TRUE(notice->button());
    EXPECT_EQ(notice->button()->text(), u"Flip it"_s);
}

TEST_F(ScreenTest, PileShowsTheNextRecordsAndPutsAClickedOneOnTheDeck)
{
    TabletopStage stage(deck.turntable, deck.library, deck.clock, *deck.artwork);
    stage.resize(1600, 1000);
    Pile &pile = stage.pile();
    // Two of the three library records show in the heap.
    ASSERT_EQ(pile.visible().size(), 2);
    EXPECT_EQ(pile.visible()[0].item.id, u"harbour"_s);

    // Moving from one sleeve onto the other lifts the second.
    const QPointF first = pile::slotCentre(0) + QPointF(-80, -60);
    const QPointF second = pile::slotCentre(1) + QPointF(60, 40);
    pile.pointerMoved(first);
    EXPECT_EQ(pile.hovered(), pile.visible()[0].id());
    pile.pointerMoved(second);
    // Moving straight from one sleeve to the other moves the hover without leaving first.
    EXPECT_EQ(pile.hovered(), pile.visible()[1].id());

    click(stage, first);
    deck.advance(3);
    ASSERT_TRUE(deck.turntable.record());
    EXPECT_EQ(deck.turntable.record()->id, u"harbour"_s);
    // The two remaining records move up one slot each.
    EXPECT_EQ(pile.visible()[0].item.id, u"orchard"_s) << "the record on the deck leaves the heap";
    EXPECT_EQ(pile.visible()[1].item.id, u"tide"_s);

    // A record that cannot be fetched leaves everything as it was.
    deck.library.setEntries({ShelfEntry{LibraryItem::album(u"gone"_s), u"Gone"_s, {}, {}, {}, {}, 0}});
    const int fetches = deck.library.fetches;
    pile.click(pile.visible()[0]);
    deck.advance(3);
    // The click does try one fetch; its failure leaves the deck record and the single-sleeve heap
    // as they were.
    EXPECT_EQ(deck.library.fetches, fetches + 1);
    EXPECT_EQ(deck.turntable.record()->id, u"harbour"_s);
    EXPECT_EQ(pile.visible().size(), 1);
}

TEST_F(ScreenTest, NothingRepaintsWhileTheDeckIsAtRest)
{
    TurntableScreen screen(deck.turntable, deck.library, deck.clock, *deck.artwork);
    screen.resize(820, 560);
    deck.turntable.place(records[0]);
    // Placed before the window shows, so the first frames find the deck already set.
    deck.advance(3);
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    // Every drawing in: each that arrives is shown by a repaint.
    screen.stage().waitForDrawings(screen.devicePixelRatioF());
    // Let the first frames snap the deck and come to rest.
    for (int i = 0; i < 200 && !screen.stage().isStill(); ++i) {
        deck.advance(1.0 / 60);
        screen.stage().advanceFrame();
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(screen.stage().isStill());
    EXPECT_TRUE(screen.readout().isVisible());
    // Lets paints already queued drain before counting starts, so they are not counted as repaints
    // at rest.
    QTest::qWait(100);

    PaintCounter counter;
    screen.installEventFilter(&counter);
    // The filter goes on every child that exists now; widgets made later are not counted.
    for (QWidget *child : screen.findChildren<QWidget *>())
        child->installEventFilter(&counter);
    const int frames = screen.stage().frameCount();
    // Two seconds of wall-clock time with no paints and no frames proves the loop has stopped.
    QTest::qWait(2000);
    EXPECT_EQ(counter.paints, 0);
    EXPECT_EQ(screen.stage().frameCount(), frames);

    // A model change wakes the loop.
    deck.turntable.togglePower();
    // The change makes the stage leave rest at once, without waiting for a timer.
    EXPECT_FALSE(screen.stage().isStill());
}

TEST_F(ScreenTest, DrawerGlassHidesTheTableBelowIt)
{
    deck.turntable.place(records[0]);
    deck.advance(3);
    SleeveBack back(deck.turntable, deck.library, *deck.artwork);
    back.resize(350, 900);
    back.rebuildNow();
    QImage image(back.size(), QImage::Format_ARGB32_Premultiplied);
    // Filled transparent, so any colour read back comes from the widget itself.
    image.fill(Qt::transparent);
    back.render(&image);
    // Below the last section, in the middle of the panel: only the glass is there.
    const QColor glass = image.pixelColor(175, 860);
    EXPECT_GE(glass.alphaF(), 0.95);
    EXPECT_LT(glass.lightness(), 60);
}

TEST_F(ScreenTest, TheTableRunsOnPastTheStageToTheWindowsEdges)
{
    // Windows of other shapes than the stage's show table beyond its 1600 x 1000 rectangle:
    // the cables carry on off its back and the pile's front sleeve over its front edge.
    const struct {
        QSize window;
    } cases[] = {{{1000, 900}}, {{820, 579}}, {{1600, 1200}}};
    const Cable &mains = deckCables().front();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.window.width());
        TabletopStage stage(deck.turntable, deck.library, deck.clock, *deck.artwork);
        stage.resize(c.window);
        stage.show();
        // Waits for the drawings at a pixel ratio of 1, which matches the image and the table
        // render below.
        stage.waitForDrawings(1.0);
        QImage image(c.window, QImage::Format_ARGB32_Premultiplied);
        {
            // The painter is scoped so it ends before the image is read.
            QPainter painter(&image);
            stage.paintStage(painter, 1.0);
        }
        // The bare table under the same transform; a stage pixel that differs from it means
        // something was drawn over the table there.
        const QImage table = OakTable::render(c.window, stage.fit().transform(), 1.0);
        const QRectF window(QPointF(0, 0), QSizeF(c.window));
        const auto differs = [&](QPointF stagePoint) {
            const QPoint at = stage.fit().toWindow(stagePoint).toPoint();
            return image.pixel(at) != table.pixel(at);
        };

        // Where the mains cable crosses the window's top edge, above the stage.
        const QPainterPath path = mains.path();
        std::optional<QPointF> above;
        // Samples the cable at 1001 points and keeps the first one more than 4 points above the
        // stage's top edge that falls at least 2 pixels inside the window.
        for (double t = 0; t <= 1.0; t += 0.001) {
            const QPointF p = path.pointAtPercent(t);
            const QPointF w = stage.fit().toWindow(p);
            if (p.y() < -4 && window.adjusted(2, 2, -2, -2).contains(w)) {
                above = p;
                break;
            }
        }
        if (above) {
            EXPECT_TRUE(differs(*above)) << "cable at stage y " << above->y();
        }

        // The front sleeve of the pile, below the stage's bottom edge.
        const QPointF front = pile::slotCentre(1) + QPointF(0, 20);
        ASSERT_GT(front.y(), 1000);
        // Checked only where the point is on screen in this window.
        if (window.adjusted(2, 2, -2, -2).contains(stage.fit().toWindow(front))) {
            EXPECT_TRUE(differs(front));
        }
        EXPECT_TRUE(above);
    }
}
