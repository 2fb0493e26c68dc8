// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScreenFixture.h"

#include "paint/FontRegistration.h"
#include "scenes/deck/DeckGeometry.h"
#include "scenes/sleeveback/Drawer.h"
#include "scenes/sleeveback/SleeveBack.h"
#include "scenes/turntable/Readout.h"
#include "scenes/turntable/StagePoses.h"
#include "scenes/turntable/TabletopStage.h"
#include "scenes/turntable/TurntableScreen.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace velloran;
using namespace velloran::test;
using namespace Qt::StringLiterals;
using Status = PlaybackController::Status;
using Control = TabletopStage::Control;

namespace {

class ScreenKeyboardTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { fonts::registerBundledFonts(); }

    void SetUp() override
    {
        record = sampleRecord(u"harbour"_s, u"Harbour Lights"_s);
        deck.library.add(record);
    }

    static void show(QWidget &widget)
    {
        widget.resize(1000, 640);
        widget.show();
        widget.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&widget));
    }

    // A key to whatever has the focus, as the keyboard gives it.
    static void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QWidget *focused = QApplication::focusWidget();
        ASSERT_TRUE(focused);
        QTest::keyClick(focused, key, modifiers);
    }

    void frames(TabletopStage &stage, double seconds)
    {
        for (double t = 0; t < seconds; t += 1.0 / 60) {
            deck.advance(1.0 / 60);
            stage.advanceFrame();
        }
        QCoreApplication::processEvents();
    }

    DeckHarness deck;
    Record record;
};

} // namespace

TEST_F(ScreenKeyboardTest, TabVisitsTheDecksControlsThenTheDrawerWhichTakesTheKeyboardIn)
{
    TurntableScreen screen(deck.turntable, deck.library, deck.clock, *deck.artwork);
    show(screen);
    // Playing already, so a track picked in the drawer lands no disc (which would close it).
    deck.play(record);
    deck.advance(3);
    TabletopStage &stage = screen.stage();

    // The focus given to the screen goes to the deck; Tab from the drawer's tab, just before
    // it, enters the deck at its first control.
    screen.setFocus();
    ASSERT_TRUE(stage.hasFocus());
    screen.drawerTab().setFocus(Qt::TabFocusReason);
    key(Qt::Key_Tab);
    ASSERT_TRUE(stage.hasFocus());
    EXPECT_EQ(stage.keys().focused(), StageKeys::stops().front());
    const QRect power = stage.fit().toWindow(deck::powerButtonFrame).toAlignedRect();
    QList<Control> visited{stage.keys().focused()};
    EXPECT_TRUE(stage.focusRingArea().contains(power)) << "the ring goes round the power knob";
    for (qsizetype i = 1; i < StageKeys::stops().size(); ++i) {
        key(Qt::Key_Tab);
        visited.append(stage.keys().focused());
    }
    EXPECT_EQ(visited, StageKeys::stops());
    const QRect arm = stage.fit().transform().map(armdrag::area(stage.motion().arm())).boundingRect().toAlignedRect();
    EXPECT_TRUE(stage.focusRingArea().contains(arm)) << "the ring goes round the arm";

    // Past the arm, out of the stage to the drawer's tab; Shift+Tab comes back to the arm.
    key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), &screen.drawerTab());
    EXPECT_TRUE(screen.drawerTab().showsFocusRing());
    EXPECT_TRUE(stage.focusRingArea().isEmpty());
    key(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_TRUE(stage.hasFocus());
    EXPECT_EQ(stage.keys().focused(), Control::tonearm);
    // Shift+Tab from the deck's first control goes back to the drawer's tab.
    screen.drawerTab().setFocus(Qt::TabFocusReason);
    key(Qt::Key_Tab);
    ASSERT_EQ(stage.keys().focused(), StageKeys::stops().front());
    key(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), &screen.drawerTab());

    // Return opens the drawer and the keyboard goes into it, to the track playing; Escape
    // closes it and returns to the tab.
    key(Qt::Key_Return);
    EXPECT_TRUE(screen.drawer().isOpen());
    ASSERT_TRUE(QApplication::focusWidget());
    EXPECT_TRUE(screen.sleeveBack().isAncestorOf(QApplication::focusWidget()));
    EXPECT_EQ(QApplication::focusWidget()->objectName(), u"track-0-0"_s);

    // Tab reaches the track rows; the face made anew when a row plays keeps the keyboard there.
    QWidget *row = nullptr;
    for (int i = 0; i < 20 && !row; ++i) {
        key(Qt::Key_Tab);
        if (QApplication::focusWidget()->objectName() == u"track-0-1"_s)
            row = QApplication::focusWidget();
    }
    ASSERT_TRUE(row) << "Tab reaches the second track of side A";
    key(Qt::Key_Space);
    deck.advance(3);
    QCoreApplication::processEvents();
    ASSERT_EQ(deck.engine.plays.size(), 2u);
    EXPECT_EQ(deck.engine.plays.back().startIndex, 1);
    ASSERT_TRUE(QApplication::focusWidget());
    EXPECT_EQ(QApplication::focusWidget()->objectName(), u"track-0-1"_s);

    key(Qt::Key_Escape);
    EXPECT_FALSE(screen.drawer().isOpen());
    EXPECT_EQ(QApplication::focusWidget(), &screen.drawerTab());
}

// From an empty deck to a record playing by keys alone: Shift+Tab to the drawer's tab, Return
// to open it (the keyboard goes to the filter), Return to pick the first record (the keyboard
// stays on "Put it on"), Return to play it.
TEST_F(ScreenKeyboardTest, AnEmptyDeckReachesARecordPlayingInFourKeys)
{
    TurntableScreen screen(deck.turntable, deck.library, deck.clock, *deck.artwork);
    show(screen);
    screen.setFocus();
    ASSERT_TRUE(screen.stage().hasFocus());

    key(Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), &screen.drawerTab());
    key(Qt::Key_Return);
    ASSERT_TRUE(screen.drawer().isOpen());
    EXPECT_TRUE(qobject_cast<QLineEdit *>(QApplication::focusWidget())) << "the filter, on an empty deck";
    EXPECT_FALSE(screen.drawerTab().isVisible());

    key(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return deck.turntable.record().has_value(); }, 2'000));
    QCoreApplication::processEvents();
    ASSERT_TRUE(QApplication::focusWidget());
    EXPECT_EQ(QApplication::focusWidget()->objectName(), u"pill-Put it on"_s)
        << QApplication::focusWidget()->metaObject()->className();

    key(Qt::Key_Return);
    deck.advance(3);
    QCoreApplication::processEvents();
    ASSERT_FALSE(deck.engine.plays.empty());
    EXPECT_EQ(deck.engine.plays.back().uris.front(), record.sides.front().tracks.front().uri);
}

TEST_F(ScreenKeyboardTest, StartStopPitchAndTonearmWorkByKeysAlone)
{
    TabletopStage stage(deck.turntable, deck.library, deck.clock, *deck.artwork);
    show(stage);
    deck.turntable.place(record);
    deck.advance(3);
    stage.setFocus(Qt::TabFocusReason);
    ASSERT_EQ(stage.keys().focused(), Control::power);

    // Power, then START·STOP: the record goes on and plays.
    key(Qt::Key_Return);
    EXPECT_TRUE(deck.turntable.power());
    key(Qt::Key_Tab);
    ASSERT_EQ(stage.keys().focused(), Control::startStop);
    key(Qt::Key_Space);
    frames(stage, 4);
    ASSERT_FALSE(deck.engine.plays.empty());
    deck.confirm();
    frames(stage, 3);
    ASSERT_EQ(deck.controller.status(), Status::playing);

    // The pitch fader: the knob goes the way the arrow points, down faster, by tenths.
    while (stage.keys().focused() != Control::pitchFader)
        key(Qt::Key_Tab);
    const struct {
        Qt::Key key;
        double pitch;
    } steps[] = {{Qt::Key_Down, 0.1}, {Qt::Key_Down, 0.2}, {Qt::Key_Down, 0.3}, {Qt::Key_PageDown, 1.3},
                 {Qt::Key_Up, 1.2},   {Qt::Key_PageUp, 0.2}, {Qt::Key_Up, 0.1},  {Qt::Key_Up, 0.0},
                 {Qt::Key_Up, -0.1},  {Qt::Key_Home, 0.0}};
    for (const auto &step : steps) {
        key(step.key);
        EXPECT_NEAR(deck.turntable.pitch(), step.pitch, 1e-9) << step.pitch;
    }
    for (int i = 0; i < 12; ++i)
        key(Qt::Key_PageDown);
    EXPECT_EQ(deck.turntable.pitch(), PitchFaderDrag::range);
    key(Qt::Key_Home);

    // The tonearm: the arrows take it up and carry it in over the grooves, Escape lets it go back.
    key(Qt::Key_Tab);
    key(Qt::Key_Tab);
    ASSERT_EQ(stage.keys().focused(), Control::tonearm);
    key(Qt::Key_Left);
    ASSERT_TRUE(deck.turntable.dragAngle());
    key(Qt::Key_Escape);
    EXPECT_FALSE(deck.turntable.dragAngle());
    EXPECT_EQ(deck.controller.status(), Status::playing);

    // Half-way through the side, and Return lowers it there.
    for (int i = 0; i < 5; ++i)
        key(Qt::Key_PageUp);
    const std::optional<double> held = deck.turntable.dragAngle();
    ASSERT_TRUE(held);
    const std::optional<double> fraction = armkeys::fractionAt(*held);
    ASSERT_TRUE(fraction);
    EXPECT_GT(*fraction, 0.45);
    EXPECT_NEAR(*fraction * armkeys::steps, std::round(*fraction * armkeys::steps), 1e-6) << "on a step";
    frames(stage, 1);
    key(Qt::Key_Return);
    EXPECT_FALSE(deck.turntable.dragAngle());
    const double sideMs = double(record.sides[0].durationMs);
    EXPECT_NEAR(double(deck.controller.sidePosition()) / sideMs, *fraction, 0.005);
}
