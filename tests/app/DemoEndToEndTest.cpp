// SPDX-License-Identifier: GPL-3.0-or-later
// The demo as a user meets it: connect, see the shelf, pull a record out and play it, watch
// its sleeve fly to the table, hear it play, see it in the history and on the desktop's media
// controls, pause it with Space; then flip through the crate and play another from there. And
// the same walk by the keyboard alone.

#include "DemoDriver.h"
#include "TemporaryHome.h"

#include "app/DemoEnvironment.h"
#include "app/MainWindow.h"
#include "app/ProgramServices.h"
#include "appmodel/AppModel.h"
#include "model/SupportDirectory.h"
#include "scenes/browse/FindField.h"
#include "scenes/rooms/RoomsFind.h"
#include "scenes/sleeveback/Drawer.h"
#include "scenes/sleeveback/SleeveBack.h"
#include "controls/PillButton.h"
#include "scenes/turntable/OutputPlate.h"
#include "scenes/turntable/Readout.h"
#include "standin/StandinConnect.h"
#include "standin/StandinServer.h"
#include "scenes/turntable/TurntableScreen.h"
#include "shell/LoginView.h"
#include "shell/RootView.h"
#include "webplayer/WebEngineSetup.h"
#include "webplayer/WebPlaybackEngine.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QTest>
#include <QWebEnginePage>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

using namespace velloran;
using namespace Qt::StringLiterals;
using Status = PlaybackController::Status;

namespace {

using velloran::test::waitFor;

const bool webEnginePrepared = [] {
    // The tests run as root, where Chromium's sandbox cannot start.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
    prepareWebEngine();
    return true;
}();

// The program answers playerctl's D-Bus calls on this thread, so the event loop keeps
// running while it waits.
QString playerctl(const QStringList &arguments)
{
    QProcess process;
    process.start(u"playerctl"_s, QStringList{u"-p"_s, u"velloran"_s} + arguments);
    if (!waitFor([&] { return process.state() == QProcess::NotRunning; }, 10'000)) {
        process.kill();
        process.waitForFinished(1000);
        return u"(timed out)"_s;
    }
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

} // namespace

// The demo program started in a home and runtime folder of its own and shown.
class DemoEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(webEnginePrepared);
        m_program = std::make_unique<ProgramServices>(true);
        ASSERT_TRUE(m_program->claimInstance());
        ASSERT_TRUE(m_program->start()) << m_program->startError().toStdString();
        m_program->show();
    }

    velloran::test::TemporaryHome m_home;
    velloran::test::PrivateRuntimeFolder m_runtime;
    std::unique_ptr<ProgramServices> m_program;
};

TEST_F(DemoEndToEnd, ConnectPickPlayAndPause)
{
    ProgramServices &program = *m_program;
    AppModel &model = *program.model();
    MainWindow &window = *program.window();

    const std::optional<QString> connected = velloran::test::connectDemo(program);
    ASSERT_FALSE(connected) << connected->toStdString();
    EXPECT_EQ(model.screen(), AppModel::Screen::shelf) << "the rooms open on the shelf";
    velloran::test::Walk fromShelf;
    const std::optional<QString> playing = velloran::test::playFromShelf(program, fromShelf);
    ASSERT_FALSE(playing) << playing->toStdString();
    EXPECT_TRUE(fromShelf.sawFlight);
    EXPECT_TRUE(fromShelf.sawLanding);
    const QString recordID = fromShelf.recordID;

    ASSERT_TRUE(waitFor([&] { return QFile(supportPath(u"history.json"_s)).size() > 0; }, 5'000));
    QFile history(supportPath(u"history.json"_s));
    ASSERT_TRUE(history.open(QIODevice::ReadOnly));
    EXPECT_TRUE(history.readAll().contains(recordID.toUtf8()));

    EXPECT_TRUE(waitFor([] { return playerctl({u"status"_s}) == u"Playing"_s; }, 10'000))
        << playerctl({u"status"_s}).toStdString();
    EXPECT_FALSE(playerctl({u"metadata"_s, u"xesam:album"_s}).isEmpty());

    // A picture of the playing window, for looking at.
    QTest::qWait(1500);
    const QString renders = QCoreApplication::applicationDirPath() + u"/../renders"_s;
    QDir().mkpath(renders);
    window.grab().save(renders + u"/demo-playing.png"_s);

    window.activateWindow();
    QTest::keyClick(&window, Qt::Key_Space);
    EXPECT_EQ(model.controller().status(), Status::paused);
    EXPECT_TRUE(waitFor([] { return playerctl({u"status"_s}) == u"Paused"_s; }, 10'000));

    // Through the crate: two records further on, Return, "Play"; the old record goes back
    // while the new sleeve waits, then lands.
    velloran::test::Walk fromCrate;
    const std::optional<QString> crated = velloran::test::playFromCrate(program, 2, fromCrate);
    ASSERT_FALSE(crated) << crated->toStdString();
    EXPECT_NE(fromCrate.recordID, recordID);
    EXPECT_TRUE(fromCrate.sawFlight);
    EXPECT_TRUE(waitFor([] { return playerctl({u"status"_s}) == u"Playing"_s; }, 10'000));

    // The window holds no web view: it stays a plain raster window, composed without OpenGL.
    EXPECT_EQ(window.windowHandle()->surfaceType(), QSurface::RasterSurface);
    auto *engine = dynamic_cast<WebPlaybackEngine *>(&model.engine());
    ASSERT_TRUE(engine);
    EXPECT_EQ(engine->page()->parent(), engine);

    // Logging out returns to the card; the page stays registered with the service.
    auto *root = qobject_cast<RootView *>(window.centralWidget());
    ASSERT_TRUE(root);
    ASSERT_TRUE(window.logOutAction()->isEnabled());
    window.logOutAction()->trigger();
    EXPECT_TRUE(waitFor([&] { return root->showsLogin(); }, 5'000));
    EXPECT_FALSE(window.logOutAction()->isEnabled());
    EXPECT_TRUE(engine->deviceID().has_value());
}

namespace {

// Counts the presses of a mouse button anywhere in the program.
class MousePresses final : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
            ++count;
        return QObject::eventFilter(watched, event);
    }
};

// A key pressed and released where the focus is, as the keyboard does.
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    QWidget *focus = QApplication::focusWidget();
    ASSERT_TRUE(focus) << "no focus for key " << key;
    QTest::keyClick(focus, key, modifiers);
}

// Waits until the pull-out's record is known and its "Play" has the focus, presses Return,
// and waits until that record plays on the turntable. Returns the problem met.
std::optional<QString> playByReturn(ProgramServices &program, PullOut *pullOut, QString &recordID)
{
    AppModel &model = *program.model();
    QPointer<PullOut> guard(pullOut);
    if (!waitFor([&] { return !guard || (guard->canPlay() && QApplication::focusWidget() == guard->playButton()); },
                 15'000)
        || !guard)
        return u"the pull-out's \"Play\" did not get the focus"_s;
    recordID = guard->record()->id;
    // Every widget the focus passes through on the way to the deck: a screen reader speaks
    // each one.
    auto *deck = program.window()->findChild<TurntableScreen *>();
    QStringList strays;
    bool reachedDeck = false;
    const QMetaObject::Connection tracking
        = QObject::connect(qApp, &QApplication::focusChanged, [&](QWidget *, QWidget *now) {
              if (now && deck && (now == deck || deck->isAncestorOf(now)))
                  reachedDeck = true;
              else
                  strays.append(now ? QString::fromLatin1(now->metaObject()->className()) + u" \""_s
                                          + now->accessibleName() + u"\""_s
                                    : u"nothing"_s);
          });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    const auto playing = [&] {
        return model.controller().status() == Status::playing && model.turntable().record()
            && model.turntable().record()->id == recordID && !model.flight();
    };
    const bool started = waitFor(playing, 60'000);
    QObject::disconnect(tracking);
    if (!started)
        return u"the side did not start: "_s + model.controller().lastError().value_or(u"no error"_s);
    if (!strays.isEmpty())
        return u"on its way to the deck the focus passed "_s + strays.join(u", "_s);
    if (!reachedDeck)
        return u"the focus did not reach the deck"_s;
    return std::nullopt;
}

} // namespace

// The same walk by the keyboard alone: Return connects, pulls out the shelf's current record
// and plays it; Ctrl+2 goes to the crate, Right to the next card, Return pulls it out and
// Return plays it. Tab then Escape in a pull-out puts the record back.
TEST_F(DemoEndToEnd, TheKeyboardAlone)
{
    ProgramServices &program = *m_program;
    AppModel &model = *program.model();
    MainWindow &window = *program.window();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    MousePresses mouse;
    qApp->installEventFilter(&mouse);

    press(Qt::Key_Return);
    const std::optional<QString> connected = velloran::test::waitConnected(program);
    ASSERT_FALSE(connected) << connected->toStdString();

    // The shelf: its current record out with Return, and played with Return.
    auto *shelf = window.findChild<ShelfView *>();
    ASSERT_TRUE(shelf);
    ASSERT_TRUE(waitFor([&] { return shelf->isVisible() && !shelf->lists().shown.isEmpty(); }, 10'000));
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == shelf; }, 5'000))
        << "the shelf has the keys once connected";
    press(Qt::Key_Return);
    ASSERT_TRUE(shelf->pullOut()) << "Return pulled nothing off the shelf";
    QString fromShelf;
    const std::optional<QString> shelfPlays = playByReturn(program, shelf->pullOut(), fromShelf);
    ASSERT_FALSE(shelfPlays) << shelfPlays->toStdString();
    EXPECT_EQ(model.screen(), AppModel::Screen::turntable);

    // The crate: Ctrl+2, one card on, Return; Tab and Escape put it back; Return, Return.
    press(Qt::Key_2, Qt::ControlModifier);
    auto *crate = window.findChild<CratesView *>();
    ASSERT_TRUE(crate && crate->isVisible()) << "Ctrl+2 shows the crate";
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == crate; }, 5'000));
    const qsizetype first = crate->current();
    press(Qt::Key_Right);
    EXPECT_GT(crate->current(), first);
    press(Qt::Key_Return);
    QPointer<PullOut> pullOut = crate->pullOut();
    ASSERT_TRUE(pullOut) << "Return pulled nothing out of the crate";
    ASSERT_TRUE(waitFor([&] { return pullOut && QApplication::focusWidget() == pullOut->playButton(); }, 15'000));
    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), pullOut->putBackButton());
    press(Qt::Key_Escape);
    EXPECT_TRUE(pullOut->isClosing());
    ASSERT_TRUE(waitFor([&] { return !crate->pullOut(); }, 5'000)) << "the record went back";
    EXPECT_EQ(QApplication::focusWidget(), crate) << "the crate has the keys again";
    press(Qt::Key_Return);
    ASSERT_TRUE(crate->pullOut());
    QString fromCrate;
    const std::optional<QString> cratePlays = playByReturn(program, crate->pullOut(), fromCrate);
    ASSERT_FALSE(cratePlays) << cratePlays->toStdString();
    EXPECT_NE(fromCrate, fromShelf);
    EXPECT_TRUE(waitFor([] { return playerctl({u"status"_s}) == u"Playing"_s; }, 10'000));

    qApp->removeEventFilter(&mouse);
    EXPECT_EQ(mouse.count, 0) << "the walk took no mouse";
}

// The sound on the stand-in's speaker by the keyboard alone: Alt+P, Up past "Why is there no
// sound?" to "Play On", Right,
// down to "Kitchen", Return; then the shelf's record out and played with Return. The speaker
// plays the side, the plate, the readout and the desktop's player follow it, and the side
// stops at its end.
TEST_F(DemoEndToEnd, PlayOnTheKitchenSpeakerByTheKeyboard)
{
    ProgramServices &program = *m_program;
    AppModel &model = *program.model();
    MainWindow &window = *program.window();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    press(Qt::Key_Return);
    const std::optional<QString> connected = velloran::test::waitConnected(program);
    ASSERT_FALSE(connected) << connected->toStdString();
    ASSERT_TRUE(waitFor([&] { return model.outputs().devices().size() >= 2; }, 15'000)) << "the devices are listed";

    QTest::keyClick(&window, Qt::Key_P, Qt::AltModifier);
    ASSERT_TRUE(waitFor([] { return qobject_cast<QMenu *>(QApplication::activePopupWidget()); }, 5'000));
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Up);
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Up);
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Right);
    auto *playOn = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_TRUE(playOn && playOn->title() == u"Play On"_s) << "Up twice and Right open \"Play On\"";
    for (int i = 0; i < 4 && !(playOn->activeAction() && playOn->activeAction()->text().startsWith(u"Kitchen"_s)); ++i)
        QTest::keyClick(playOn, Qt::Key_Down);
    ASSERT_TRUE(playOn->activeAction() && playOn->activeAction()->text() == u"Kitchen · speaker"_s);
    QTest::keyClick(playOn, Qt::Key_Return);
    ASSERT_TRUE(model.outputs().chosen().has_value());
    EXPECT_EQ(model.outputs().chosen()->name, u"Kitchen"_s);
    ASSERT_TRUE(waitFor([] { return !QApplication::activePopupWidget(); }, 5'000));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    auto *shelf = window.findChild<ShelfView *>();
    ASSERT_TRUE(shelf);
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == shelf && !shelf->lists().shown.isEmpty(); }, 10'000));
    press(Qt::Key_Return);
    ASSERT_TRUE(shelf->pullOut());
    QString recordID;
    const std::optional<QString> plays = playByReturn(program, shelf->pullOut(), recordID);
    ASSERT_FALSE(plays) << plays->toStdString();

    standin::StandinConnect &devices = *standin::StandinConnect::of(*program.demoEnvironment()->server());
    const Instant now = SystemClock::shared().now();
    EXPECT_TRUE(devices.kitchen().isPlaying(now));
    EXPECT_EQ(devices.kitchen().currentTrack(now)->uri, model.controller().currentTrack()->uri);
    auto *screen = window.findChild<TurntableScreen *>();
    ASSERT_TRUE(screen && screen->outputPlate());
    EXPECT_EQ(screen->outputPlate()->text(), u"Kitchen · speaker"_s);
    EXPECT_TRUE(screen->readout().text().contains(model.controller().currentTrack()->title));
    EXPECT_TRUE(waitFor([] { return playerctl({u"status"_s}) == u"Playing"_s; }, 10'000));

    // Near the side's end: the speaker stops with it and the record lifts.
    const Side &side = *model.controller().currentSide();
    model.controller().seek(side.durationMs - 2500);
    EXPECT_TRUE(waitFor([&] { return model.controller().status() == Status::sideEnded; }, 20'000));
    EXPECT_FALSE(devices.kitchen().isPlaying(SystemClock::shared().now()));
    EXPECT_TRUE(waitFor([] { return playerctl({u"status"_s}) == u"Stopped"_s; }, 10'000));
}

// Finding a record by its title: Ctrl+F, the title, Return pulls it out over the shelf, which
// has gone to it, and Return plays it; Ctrl+1 back on the shelf shows it as the current record.
TEST_F(DemoEndToEnd, FindATitleAndPlayIt)
{
    ProgramServices &program = *m_program;
    AppModel &model = *program.model();
    MainWindow &window = *program.window();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const std::optional<QString> connected = velloran::test::connectDemo(program);
    ASSERT_FALSE(connected) << connected->toStdString();
    auto *shelf = window.findChild<ShelfView *>();
    ASSERT_TRUE(shelf);
    ASSERT_TRUE(waitFor([&] { return shelf->isVisible() && !shelf->lists().shown.isEmpty(); }, 10'000));
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == shelf; }, 5'000));

    // A record from the middle of the library, far from where the shelf starts.
    const QList<ShelfEntry> entries = model.library().entries();
    const ShelfEntry wanted = entries.at(entries.size() / 2);
    press(Qt::Key_F, Qt::ControlModifier);
    auto *rooms = window.findChild<Rooms *>();
    ASSERT_TRUE(rooms);
    FindField &field = rooms->find().field();
    ASSERT_TRUE(field.isOpen()) << "Ctrl+F opens the find field";
    ASSERT_EQ(QApplication::focusWidget(), &field.edit());
    QTest::keyClicks(QApplication::focusWidget(), wanted.title);
    ASSERT_FALSE(field.matches().isEmpty());
    const ShelfEntry found = field.matches().at(field.chosen());
    EXPECT_EQ(found.title, wanted.title) << "the exact title comes first";
    press(Qt::Key_Return);
    EXPECT_FALSE(field.isOpen());
    ASSERT_TRUE(shelf->pullOut()) << "Return pulled nothing out";
    ASSERT_TRUE(shelf->currentPlace());
    EXPECT_EQ(shelf->entryAt(*shelf->currentPlace()).item, found.item) << "the shelf went to it behind the pull-out";
    QString played;
    const std::optional<QString> plays = playByReturn(program, shelf->pullOut(), played);
    ASSERT_FALSE(plays) << plays->toStdString();
    EXPECT_EQ(played, found.item.id);

    press(Qt::Key_1, Qt::ControlModifier);
    auto *back = qobject_cast<ShelfView *>(rooms->room());
    ASSERT_TRUE(back && back->isVisible()) << "Ctrl+1 shows the shelf";
    ASSERT_TRUE(back->currentPlace());
    EXPECT_EQ(back->entryAt(*back->currentPlace()).item, found.item);
}
