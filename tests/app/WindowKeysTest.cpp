// SPDX-License-Identifier: GPL-3.0-or-later
// The window by keyboard: the View menu shows each room (Ctrl+1 to Ctrl+3) and ticks the room
// shown however it was chosen; Space is Play/Pause but on a control that takes Space itself,
// which it presses.

#include "ScriptedAppModel.h"
#include "TemporaryHome.h"
#include "TestArtworkStore.h"
#include "TestSettings.h"

#include "app/AboutDialog.h"
#include "app/MainWindow.h"
#include "app/NoSoundDialog.h"
#include "app/ProgramServices.h"
#include "appmodel/AppModel.h"
#include "core/ManualClock.h"
#include "scenes/rooms/RoomSwitch.h"
#include "scenes/rooms/Rooms.h"
#include "scenes/turntable/TabletopStage.h"
#include "shell/RootView.h"

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace velloran;
using namespace velloran::test;
using namespace Qt::StringLiterals;
using Screen = Navigation::Screen;

namespace {

// The dialog about sound looks at this computer's web engine, which reads its switches at its
// first use; the tests run as root, where Chromium's sandbox cannot start.
const bool webEnginePrepared = [] {
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
    return true;
}();

struct ConnectedWindow {
    LeftoverWork leftoverWork;

    ConnectedWindow()
    {
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        root = qobject_cast<RootView *>(window->centralWidget());
        EXPECT_TRUE(QTest::qWaitFor([&] { return root && !root->showsLogin() && window->findChild<Rooms *>(); }, 5000));
        rooms = window->findChild<Rooms *>();
    }

    QString ticked() const
    {
        QStringList titles;
        for (QAction *action : window->roomActions())
            if (action->isChecked())
                titles << action->text();
        return titles.join(u","_s);
    }

    TemporaryHome home;
    ManualClock clock;
    TestSettings settings;
    QNetworkAccessManager network;
    MemoryTokenStore tokens;
    NoBrowser opener;
    AppModel model{[this] {
        keepLogin(tokens, clock);
        return scriptedServices(clock, *settings, network, tokens, opener);
    }()};
    TestArtworkStore artwork{clock};
    std::unique_ptr<MainWindow> window = makeMainWindow(model, *artwork);
    RootView *root = nullptr;
    Rooms *rooms = nullptr;
};

} // namespace

TEST(WindowKeys, TheViewMenuShowsEachRoomAndTicksTheOneShown)
{
    ConnectedWindow w;
    ASSERT_TRUE(w.rooms);
    const QList<QAction *> actions = w.window->roomActions();
    ASSERT_EQ(actions.size(), 3);
    EXPECT_EQ(w.ticked(), u"Shelf"_s);
    struct Case {
        QKeyCombination key;
        Screen screen;
        QString ticked;
    };
    for (const Case &c : {Case{Qt::CTRL | Qt::Key_2, Screen::crates, u"Crates"_s},
                          Case{Qt::CTRL | Qt::Key_3, Screen::turntable, u"Turntable"_s},
                          Case{Qt::CTRL | Qt::Key_1, Screen::shelf, u"Shelf"_s}}) {
        QTest::keyClick(QApplication::focusWidget(), c.key.key(), c.key.keyboardModifiers());
        EXPECT_EQ(w.model.screen(), c.screen);
        EXPECT_EQ(w.rooms->shownScreen(), c.screen);
        EXPECT_EQ(w.ticked(), c.ticked);
    }
    // Chosen elsewhere (the room switch, a record sent to the table), the tick follows.
    w.model.setScreen(Screen::crates);
    EXPECT_EQ(w.ticked(), u"Crates"_s);

    // Without an account there are no rooms to show.
    w.window->logOutAction()->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.root->showsLogin(); }, 5000));
    for (QAction *action : actions)
        EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
}

// Alt and a letter open one menu only.
TEST(WindowKeys, EachMenuHasALetterOfItsOwn)
{
    ConnectedWindow w;
    QSet<QChar> letters;
    for (const QAction *menu : w.window->menuBar()->actions()) {
        const qsizetype amp = menu->text().indexOf(u'&');
        ASSERT_GE(amp, 0) << menu->text().toStdString();
        const QChar letter = menu->text().at(amp + 1).toLower();
        EXPECT_FALSE(letters.contains(letter)) << menu->text().toStdString();
        letters.insert(letter);
    }
}

// Ctrl+3 gives the keyboard to the deck's first control, with its ring showing.
TEST(WindowKeys, TheTurntablesKeyPutsTheKeyboardOnTheDeck)
{
    ConnectedWindow w;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_3, Qt::ControlModifier);
    auto *stage = qobject_cast<TabletopStage *>(QApplication::focusWidget());
    ASSERT_TRUE(stage);
    EXPECT_TRUE(stage->keys().showsRing());
    EXPECT_FALSE(stage->focusRingArea().isEmpty());
}

TEST(WindowKeys, SpaceIsPlayPauseButPressesAFocusedControl)
{
    ConnectedWindow w;
    ASSERT_TRUE(w.rooms);
    QSignalSpy playPause(w.window->playPauseAction(), &QAction::triggered);
    ASSERT_EQ(QApplication::focusWidget(), w.rooms->room());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(playPause.count(), 1) << "Space in a room";

    // The room switch's "Turntable", reached by the keyboard: Space chooses it.
    QAbstractButton *turntable = w.rooms->roomSwitch().segmentButton(2);
    turntable->setFocus(Qt::TabFocusReason);
    QTest::keyClick(turntable, Qt::Key_Space);
    EXPECT_EQ(playPause.count(), 1) << "Space pressed the focused segment instead";
    EXPECT_EQ(w.model.screen(), Screen::turntable);

    // Return presses the focused button too.
    QAbstractButton *crates = w.rooms->roomSwitch().segmentButton(1);
    crates->setFocus(Qt::TabFocusReason);
    QTest::keyClick(crates, Qt::Key_Return);
    EXPECT_EQ(w.model.screen(), Screen::crates);
    EXPECT_EQ(playPause.count(), 1);
}

TEST(WindowKeys, SpacePressesTheDecksFocusedButtonButNotItsFader)
{
    ConnectedWindow w;
    ASSERT_TRUE(w.rooms);
    QSignalSpy playPause(w.window->playPauseAction(), &QAction::triggered);
    w.model.setScreen(Screen::turntable);
    auto *stage = w.window->findChild<TabletopStage *>();
    ASSERT_TRUE(stage);
    stage->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return stage->hasFocus(); }, 2000));
    Turntable &turntable = w.model.turntable();

    stage->keys().setFocused(StageGestures::Control::power);
    const bool powerBefore = turntable.power();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_NE(turntable.power(), powerBefore) << "Space on the power button switches it";
    EXPECT_EQ(playPause.count(), 0);

    // The fader does nothing with Space, so Space there is Play/Pause again.
    stage->keys().setFocused(StageGestures::Control::pitchFader);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(playPause.count(), 1);
}

TEST(WindowKeys, WhyIsThereNoSoundListsEachCheckAndClosesByKeyboard)
{
    ConnectedWindow w;
    ASSERT_EQ(w.window->noSoundAction()->text(), u"Why is there no sound?…"_s);
    w.window->noSoundAction()->trigger();
    NoSoundDialog *dialog = w.window->noSoundDialog();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    // The checks of this computer come from a look of the dialog's own: no player page ran
    // (the engine is scripted), and no network is needed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->lines().join(u'\n').contains(u"checking"_s); }, 30000));
    const QStringList lines = dialog->lines();
    ASSERT_EQ(lines.size(), 6) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines[0].startsWith(u"AAC audio: "_s));
    EXPECT_FALSE(lines[3].contains(u"not checked"_s)) << lines[3].toStdString();
    EXPECT_EQ(lines[4], u"Spotify Premium: not known: Spotify says so at each login"_s)
        << "a login read from the store was not told";
    EXPECT_TRUE(lines[5].startsWith(u"Spotify's player: "_s));
    EXPECT_FALSE(dialog->headline().isEmpty());

    auto *close = qobject_cast<QPushButton *>(dialog->focusWidget());
    ASSERT_TRUE(close);
    EXPECT_EQ(close->text().remove(u'&'), u"Close"_s);
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.window->noSoundDialog(); }, 5000));
}

TEST(WindowKeys, AboutSaysVersionLicenceAndMakerAndClosesByKeyboard)
{
    ConnectedWindow w;
    ASSERT_EQ(w.window->aboutAction()->text(), u"About Velloran"_s);
    w.window->aboutAction()->trigger();
    AboutDialog *about = w.window->aboutDialog();
    ASSERT_TRUE(about);
    EXPECT_TRUE(about->isVisible());
    const QString text = about->plainText();
    EXPECT_TRUE(text.startsWith(u"Velloran "_s + QStringLiteral(VELLORAN_VERSION) + u'\n')) << text.toStdString();
    for (const QString &words : {u"GNU General Public License, version 3 or later"_s, u"QCoro (MIT)"_s,
                                 u"QtKeychain (BSD-3-Clause)"_s, u"SIL Open Font License 1.1"_s,
                                 u"not made by, endorsed by or affiliated with Spotify"_s})
        EXPECT_TRUE(text.contains(words)) << words.toStdString();
    // A screen reader is told the whole text when the dialog opens.
    EXPECT_EQ(about->accessibleDescription(), text);

    // Tab reaches the licence's link before the button.
    auto *close = qobject_cast<QPushButton *>(about->focusWidget());
    ASSERT_TRUE(close);
    EXPECT_EQ(close->text().remove(u'&'), u"Close"_s);
    QTest::keyClick(about, Qt::Key_Tab);
    EXPECT_TRUE(about->focusWidget()->accessibleName().contains(u"Read the licence"_s))
        << about->focusWidget()->accessibleName().toStdString();
    QTest::keyClick(about, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.window->aboutDialog(); }, 5000));
}
