// SPDX-License-Identifier: GPL-3.0-or-later
#include "AccessibleEvents.h"
#include "ScreenFixture.h"

#include "controls/GlassIconButton.h"
#include "controls/RowButton.h"
#include "paint/FontRegistration.h"
#include "scenes/sleeveback/Drawer.h"
#include "scenes/sleeveback/RecordFace.h"
#include "scenes/sleeveback/SleeveBack.h"
#include "scenes/turntable/Readout.h"
#include "scenes/turntable/StagePoses.h"
#include "scenes/turntable/TabletopStage.h"
#include "scenes/turntable/TurntableAccessibility.h"
#include "scenes/turntable/TurntableScreen.h"

#include <QAccessible>
#include <QApplication>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>


using namespace velloran;
using namespace velloran::test;
using namespace Qt::StringLiterals;
using Control = TabletopStage::Control;

namespace {

class ScreenAccessibilityTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { fonts::registerBundledFonts(); }

    void SetUp() override
    {
        record = sampleRecord(u"harbour"_s, u"Harbour Lights"_s);
        deck.library.add(record);
    }

    // The record playing from its start and the drawer open on it, its slide over.
    void playWithTheDrawerOpen(TurntableScreen &screen)
    {
        deck.play(record, 0);
        screen.drawer().clickTab();
        for (int i = 0; i < 120; ++i) {
            deck.advance(1.0 / 60);
            screen.stage().advanceFrame();
            QCoreApplication::processEvents();
        }
    }

    DeckHarness deck;
    Record record;
};

QAccessibleInterface *childNamed(QAccessibleInterface *parent, const QString &name)
{
    for (int i = 0; i < parent->childCount(); ++i)
        if (QAccessibleInterface *child = parent->child(i); child && child->text(QAccessible::Name) == name)
            return child;
    return nullptr;
}

} // namespace

TEST_F(ScreenAccessibilityTest, TheScreenReadsAsNamedControlsWithTheirStatesAndValues)
{
    TurntableScreen screen(deck.turntable, deck.library, deck.clock, *deck.artwork);
    screen.resize(1000, 640);
    screen.show();
    screen.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));
    deck.play(record, 300'000);
    for (int i = 0; i < 240; ++i) {
        deck.advance(1.0 / 60);
        screen.stage().advanceFrame();
    }
    QCoreApplication::processEvents();

    QAccessibleInterface *pane = QAccessible::queryAccessibleInterface(&screen);
    ASSERT_TRUE(pane);
    EXPECT_EQ(pane->role(), QAccessible::Pane);
    EXPECT_EQ(pane->text(QAccessible::Name), u"Turntable"_s);
    for (int i = 0; i < pane->childCount(); ++i)
        EXPECT_NE(pane->child(i)->object(), &screen.hoverStrip()) << "the hover strip is nothing to read";

    // The readout: a label whose name is its line.
    QAccessibleInterface *readout = QAccessible::queryAccessibleInterface(&screen.readout());
    EXPECT_EQ(pane->indexOfChild(readout) >= 0, true);
    EXPECT_EQ(readout->role(), QAccessible::StaticText);
    EXPECT_EQ(readout->text(QAccessible::Name), screen.readout().text());
    EXPECT_TRUE(readout->text(QAccessible::Name).startsWith(u"Side A · 1. Lantern Street"_s));

    // The deck's controls, in the order Tab visits them.
    QAccessibleInterface *stage = QAccessible::queryAccessibleInterface(&screen.stage());
    ASSERT_GE(pane->indexOfChild(stage), 0);
    ASSERT_EQ(stage->childCount(), 8);
    const struct {
        QString name;
        QAccessible::Role role;
        bool checkable;
        bool checked;
    } parts[] = {
        {u"Power"_s, QAccessible::CheckBox, true, true},
        {u"Start/Stop"_s, QAccessible::CheckBox, true, true},
        {u"33 RPM"_s, QAccessible::RadioButton, true, true},
        {u"45 RPM"_s, QAccessible::RadioButton, true, false},
        {u"Target light"_s, QAccessible::CheckBox, true, false},
        {u"Pitch"_s, QAccessible::Slider, false, false},
        {u"Cue lever"_s, QAccessible::CheckBox, true, false},
        {u"Tonearm"_s, QAccessible::Slider, false, false},
    };
    for (int i = 0; i < stage->childCount(); ++i) {
        QAccessibleInterface *part = stage->child(i);
        ASSERT_TRUE(part && part->isValid());
        EXPECT_EQ(part->text(QAccessible::Name), parts[i].name);
        EXPECT_EQ(part->role(), parts[i].role) << parts[i].name.toStdString();
        EXPECT_EQ(part->state().checkable, parts[i].checkable) << parts[i].name.toStdString();
        EXPECT_EQ(part->state().checked, parts[i].checked) << parts[i].name.toStdString();
        EXPECT_TRUE(part->state().focusable);
        EXPECT_EQ(part->parent(), stage);
        EXPECT_EQ(stage->indexOfChild(part), i);
        EXPECT_FALSE(part->rect().isEmpty());
        EXPECT_EQ(part->valueInterface() != nullptr, parts[i].role == QAccessible::Slider);
    }
    EXPECT_EQ(stage->childAt(stage->child(1)->rect().center().x(), stage->child(1)->rect().center().y()),
              stage->child(1));

    // The sliders carry values: the pitch in percent, the arm as far through the side as it plays.
    QAccessibleInterface *pitch = childNamed(stage, u"Pitch"_s);
    QAccessibleValueInterface *pitchValue = pitch->valueInterface();
    EXPECT_EQ(pitchValue->currentValue().toDouble(), 0.0);
    EXPECT_EQ(pitchValue->minimumValue().toDouble(), -8.0);
    EXPECT_EQ(pitchValue->maximumValue().toDouble(), 8.0);
    pitchValue->setCurrentValue(1.3);
    EXPECT_NEAR(deck.turntable.pitch(), 1.3, 1e-9);
    EXPECT_EQ(pitch->text(QAccessible::Value), u"+1.3 %"_s);
    pitch->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
    EXPECT_NEAR(deck.turntable.pitch(), 1.4, 1e-9);
    QAccessibleInterface *arm = childNamed(stage, u"Tonearm"_s);
    const double played = 300'000.0 / double(record.sides[0].durationMs) * 100;
    EXPECT_NEAR(arm->valueInterface()->currentValue().toDouble(), played, 1.5);
    EXPECT_TRUE(arm->text(QAccessible::Value).startsWith(u"Side A, "_s)) << arm->text(QAccessible::Value).toStdString();

    // A press does what a click does, and the new state is told.
    QAccessibleInterface *at45 = childNamed(stage, u"45 RPM"_s);
    ASSERT_TRUE(at45->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    at45->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(deck.turntable.at45());
    EXPECT_TRUE(at45->state().checked);
    EXPECT_FALSE(childNamed(stage, u"33 RPM"_s)->state().checked);

    // The part the keyboard is on has the focus, and each move is told.
    screen.stage().setFocus(Qt::TabFocusReason);
    QTest::keyClick(&screen.stage(), Qt::Key_Tab);
    QAccessibleInterface *startStop = stage->child(1);
    EXPECT_EQ(stage->focusChild(), startStop);
    EXPECT_TRUE(startStop->state().focused);
    EXPECT_FALSE(stage->child(0)->state().focused);

    // The readout's name follows its line.
    deck.advance(2);
    screen.readout().refresh();
    EXPECT_EQ(readout->text(QAccessible::Name), screen.readout().text());

    // The drawer tab opens the drawer; its rows and buttons are named.
    QAccessibleInterface *tab = QAccessible::queryAccessibleInterface(&screen.drawerTab());
    EXPECT_EQ(tab->role(), QAccessible::Button);
    EXPECT_EQ(tab->text(QAccessible::Name), u"Tracks"_s);
    tab->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(screen.drawer().isOpen());
    screen.sleeveBack().rebuildNow();
    auto *row = screen.sleeveBack().findChild<RowButton *>(u"track-0-2"_s);
    ASSERT_TRUE(row);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(row)->text(QAccessible::Name), u"3. Copper Rain, 9:40"_s);
    auto *facts = screen.sleeveBack().findChild<QWidget *>(u"facts"_s);
    ASSERT_TRUE(facts);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(facts)->role(), QAccessible::StaticText);
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(facts)->text(QAccessible::Name).startsWith(u"LP"_s));
    for (const QString &name : {u"pin"_s, u"hide"_s}) {
        auto *button = screen.sleeveBack().findChild<GlassIconButton *>(name);
        ASSERT_TRUE(button);
        EXPECT_EQ(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name), button->toolTip());
    }

    // Pressing START·STOP through the tree stops the deck.
    startStop->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    deck.advance(1);
    EXPECT_FALSE(deck.turntable.motor());
    EXPECT_FALSE(startStop->state().checked);
}

// The tonearm through its actions alone: lifted off the side it plays, lowered again, carried
// over the grooves and lowered there, sent back to its rest; its place in words all along, and
// the cue lever's state following the needle.
TEST_F(ScreenAccessibilityTest, TheTonearmIsLiftedLoweredAndSentBackThroughItsActions)
{
    TurntableScreen screen(deck.turntable, deck.library, deck.clock, *deck.artwork);
    screen.resize(1000, 640);
    screen.show();
    const auto run = [&](double seconds) {
        for (int i = 0; i < int(seconds * 60); ++i) {
            deck.advance(1.0 / 60);
            screen.stage().advanceFrame();
        }
    };
    deck.play(record, 250'000);
    run(4);

    QAccessibleInterface *stage = QAccessible::queryAccessibleInterface(&screen.stage());
    QAccessibleInterface *arm = childNamed(stage, u"Tonearm"_s);
    QAccessibleInterface *cue = childNamed(stage, u"Cue lever"_s);
    ASSERT_TRUE(arm && cue);
    QAccessibleActionInterface *actions = arm->actionInterface();
    const QString lower = u"Lower the needle here"_s;
    EXPECT_TRUE(actions->actionNames().contains(u"Lift"_s));
    EXPECT_FALSE(actions->actionNames().contains(lower));
    EXPECT_TRUE(arm->text(QAccessible::Description).startsWith(u"Side A, 4 minutes"_s))
        << arm->text(QAccessible::Description).toStdString();
    EXPECT_TRUE(cue->state().checkable);
    EXPECT_FALSE(cue->state().checked);
    EXPECT_EQ(cue->text(QAccessible::Description), u"Needle down"_s);

    // Lifted: the side pauses under the raised needle, and the lever says so.
    AccessibleEvents events;
    actions->doAction(u"Lift"_s);
    EXPECT_EQ(deck.controller.status(), PlaybackController::Status::paused);
    EXPECT_TRUE(cue->state().checked);
    EXPECT_EQ(cue->text(QAccessible::Description), u"Needle up"_s);
    const int cueIndex = stage->indexOfChild(cue);
    EXPECT_TRUE(std::ranges::any_of(events.of(QAccessible::StateChanged),
                                    [&](const AccessibleEvents::Event &e) { return e.child == cueIndex; }));
    ASSERT_TRUE(actions->actionNames().contains(lower));
    actions->doAction(lower);
    EXPECT_NE(deck.controller.status(), PlaybackController::Status::paused);
    EXPECT_FALSE(cue->state().checked);

    // Carried to the lead-in, then halfway, and lowered there.
    arm->valueInterface()->setCurrentValue(0.0);
    EXPECT_EQ(arm->text(QAccessible::Description), u"Lead-in"_s);
    events.clear();
    arm->valueInterface()->setCurrentValue(50.0);
    EXPECT_TRUE(arm->text(QAccessible::Description).startsWith(u"Side A, "_s));
    // The place's words are sent before the value, so a reader speaking the change has them.
    const int armIndex = stage->indexOfChild(arm);
    const auto firstOf = [&](QAccessible::Event type) {
        return std::ranges::find_if(events.events(), [&](const AccessibleEvents::Event &e) {
            return e.type == type && e.child == armIndex;
        });
    };
    ASSERT_NE(firstOf(QAccessible::ValueChanged), events.events().end());
    EXPECT_LT(firstOf(QAccessible::DescriptionChanged), firstOf(QAccessible::ValueChanged));
    EXPECT_NEAR(arm->valueInterface()->currentValue().toDouble(), 50, 100.0 / 60);
    actions->doAction(lower);
    EXPECT_FALSE(deck.turntable.dragAngle());
    EXPECT_FALSE(deck.turntable.armParked());
    EXPECT_EQ(deck.controller.status(), PlaybackController::Status::starting);
    deck.confirm(0);
    run(3);

    // A held arm goes back when another control is used.
    arm->valueInterface()->setCurrentValue(20.0);
    ASSERT_TRUE(deck.turntable.dragAngle());
    childNamed(stage, u"Start/Stop"_s)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_FALSE(deck.turntable.dragAngle());

    // Back to its rest: parked, and read as such, not as the lead-in.
    ASSERT_TRUE(actions->actionNames().contains(u"Back to rest"_s));
    actions->doAction(u"Back to rest"_s);
    run(4);
    EXPECT_TRUE(deck.turntable.armParked());
    EXPECT_EQ(arm->text(QAccessible::Description), u"At rest"_s);
    EXPECT_FALSE(actions->actionNames().contains(u"Back to rest"_s));
    EXPECT_FALSE(cue->state().checked);
}

TEST(DeckAccess, TheArmsPlaceInWords)
{
    const struct {
        qint64 ms;
        QString words;
    } cases[] = {
        {0, u"Lead-in"_s},
        {999, u"Lead-in"_s},
        {1000, u"Side B, 1 second"_s},
        {40'000, u"Side B, 40 seconds"_s},
        {61'000, u"Side B, 1 minute, 1 second"_s},
        {120'000, u"Side B, 2 minutes"_s},
        {250'400, u"Side B, 4 minutes, 10 seconds"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(deckaccess::armPlace(u"B"_s, c.ms), c.words) << c.ms;
}

// The drawer made anew under the keyboard: the focus goes straight from the row to its
// successor, so a reader is told of the new row only, never of the row on its way out nor of
// anything the focus might pass on the way.
TEST_F(ScreenAccessibilityTest, TheDrawerRebuiltUnderTheKeyboardMovesTheFocusStraightToTheNewRow)
{
    TurntableScreen screen(deck.turntable, deck.library, deck.clock, *deck.artwork);
    screen.resize(1000, 640);
    screen.show();
    screen.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));
    playWithTheDrawerOpen(screen);
    screen.sleeveBack().rebuildNow();
    QPointer<RowButton> row = screen.sleeveBack().findChild<RowButton *>(u"track-0-2"_s);
    ASSERT_TRUE(row);
    row->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();

    QList<std::pair<QPointer<QWidget>, QPointer<QWidget>>> moves;
    const QMetaObject::Connection watch = QObject::connect(
        qApp, &QApplication::focusChanged, &screen,
        [&](QWidget *from, QWidget *to) { moves.append(std::pair(QPointer(from), QPointer(to))); });
    screen.sleeveBack().rebuildNow();
    QCoreApplication::processEvents();
    QObject::disconnect(watch);
    EXPECT_TRUE(row.isNull()) << "the old row is gone";
    auto *again = screen.sleeveBack().findChild<RowButton *>(u"track-0-2"_s);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->hasFocus());
    ASSERT_EQ(moves.size(), 1);
    EXPECT_EQ(moves[0].second, again);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(again)->text(QAccessible::Name), u"3. Copper Rain, 9:40"_s);
}

// The drawer's face is made anew only when what it shows changes: the target light leaves it
// as it is (a reader is told nothing of a face made in vain), another track marks a new row.
TEST_F(ScreenAccessibilityTest, TheDrawerKeepsItsFaceWhileTheDeckChangesNothingItShows)
{
    TurntableScreen screen(deck.turntable, deck.library, deck.clock, *deck.artwork);
    screen.resize(1000, 640);
    screen.show();
    playWithTheDrawerOpen(screen);
    QPointer<RecordFace> face = screen.sleeveBack().findChild<RecordFace *>();
    ASSERT_TRUE(face);
    ASSERT_TRUE(face->state().current);

    deck.turntable.setTargetLight(!deck.turntable.targetLight());
    QCoreApplication::processEvents();
    EXPECT_EQ(screen.sleeveBack().findChild<RecordFace *>(), face) << "the same face";

    deck.turntable.play(0, false, 2);
    deck.confirm(0);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    auto *after = screen.sleeveBack().findChild<RecordFace *>();
    ASSERT_TRUE(after);
    EXPECT_TRUE(face.isNull()) << "a new face for the new track";
    ASSERT_TRUE(after->state().current);
    EXPECT_EQ(after->state().current->second, 2);
    auto *row = after->findChild<RowButton *>(u"track-0-2"_s);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->accessibleDescription(), u"Playing"_s);
}
