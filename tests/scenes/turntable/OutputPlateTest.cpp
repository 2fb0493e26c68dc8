// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScreenFixture.h"

#include "paint/FontRegistration.h"
#include "playback/SoundOutputs.h"
#include "scenes/turntable/OutputPlate.h"
#include "scenes/turntable/PlayOnMenu.h"
#include "scenes/turntable/TabletopStage.h"
#include "scenes/turntable/TurntableScreen.h"

#include <QAccessible>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace velloran;
using namespace velloran::test;
using namespace Qt::StringLiterals;

namespace {

// Two devices for the list: the kitchen speaker has false as its last field and the phone has
// true; once the kitchen is chosen, the pitch fader reads "not on a Connect device".
const OutputDevice kitchen{u"k"_s, u"Kitchen"_s, u"Speaker"_s, false};
const OutputDevice phone{u"p"_s, u"Phone"_s, u"Smartphone"_s, true};

// Flattens a menu into strings so whole lists compare in one check: a separator becomes "-" and a
// checked action gets " ✓" added, so a checked "This Computer" reads "This Computer ✓".
QStringList titles(const QMenu &menu)
{
    QStringList list;
    for (const QAction *action : menu.actions())
        list.append(action->isSeparator() ? u"-"_s : action->text() + (action->isChecked() ? u" ✓"_s : QString()));
    return list;
}

// Fonts are registered once for the suite, and each test gets its own deck and outputs.
class OutputPlateTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { fonts::registerBundledFonts(); }

    DeckHarness deck;
    SoundOutputs outputs;
};

} // namespace

// The plate is a button the keyboard reaches: Return opens the list of outputs, whose entries
// ask for the output chosen; the plate and the pitch fader say where the sound plays.
TEST_F(OutputPlateTest, ThePlateOpensTheListOfOutputsAndNamesWhereTheSoundPlays)
{
    TurntableScreen screen(deck.turntable, deck.library, deck.clock, *deck.artwork);
    screen.showOutputs(outputs);
    screen.resize(1000, 640);
    screen.show();
    screen.activateWindow();
    // The window must be active so that the focus and the Return key reach the plate.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));
    OutputPlate &plate = *screen.outputPlate();
    EXPECT_EQ(plate.text(), u"This computer"_s);
    EXPECT_TRUE(plate.focusPolicy() & Qt::TabFocus);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&plate)->text(QAccessible::Name), u"Play on: This computer"_s);

    QSignalSpy lookedFor(&outputs, &SoundOutputs::lookForDevicesRequested);
    QSignalSpy chosen(&outputs, &SoundOutputs::chooseRequested);
    plate.setFocus(Qt::TabFocusReason);
    QTest::keyClick(&plate, Qt::Key_Return);
    // The menu may open a little later than the key click, so this waits for it for up to two
    // seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return plate.menu().isVisible(); }, 2000));
    EXPECT_EQ(lookedFor.count(), 1) << "the first opening asks for the devices";
    // The devices arrive after the list is already open; the next check shows they appear in it,
    // with "This Computer" checked because nothing else is chosen yet.
    outputs.setDevices({kitchen, phone});
    EXPECT_EQ(titles(plate.menu()), (QStringList{u"This Computer ✓"_s, u"Kitchen · speaker"_s, u"Phone · phone"_s,
                                                 u"-"_s, u"Look for Devices Again"_s}));
    // Entry 1 is the kitchen; triggering it asks for that device by its id, "k".
    plate.menu().actions()[1]->trigger();
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen[0][0].toString(), u"k"_s);
    plate.menu().close();

    outputs.setChosen(kitchen);
    EXPECT_EQ(plate.text(), u"Kitchen · speaker"_s);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&plate)->text(QAccessible::Name), u"Play on: Kitchen · speaker"_s);
    QAccessibleInterface *stage = QAccessible::queryAccessibleInterface(&screen.stage());
    bool fader = false;
    for (int i = 0; i < stage->childCount(); ++i)
        fader = fader || stage->child(i)->text(QAccessible::Name) == u"Pitch · not on a Connect device"_s;
    EXPECT_TRUE(fader) << "the fader says a device keeps its own speed";

    // Another app took the sound: the list offers to follow it or take it back.
    outputs.setSoundWentTo(phone);
    EXPECT_EQ(plate.text(), u"Playing on Phone"_s);
    // The menu is refilled so it shows the new state; only its first three entries are checked.
    plate.menu().fill();
    EXPECT_EQ(titles(plate.menu()).mid(0, 3), (QStringList{u"Follow to Phone"_s, u"Take the Sound Back"_s, u"-"_s}));
    QSignalSpy takenBack(&outputs, &SoundOutputs::takeBackRequested);
    // "Take the Sound Back" asks for a take-back, and then "Follow to Phone" asks for the phone by
    // id as the second choose request.
    plate.menu().actions()[1]->trigger();
    EXPECT_EQ(takenBack.count(), 1);
    plate.menu().actions()[0]->trigger();
    ASSERT_EQ(chosen.count(), 2);
    EXPECT_EQ(chosen[1][0].toString(), u"p"_s);
}
