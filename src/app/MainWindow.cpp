// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MainWindow.h"

#include "app/AboutDialog.h"
#include "app/NoSoundDialog.h"
#include "appmodel/AppModel.h"
#include "playback/SoundOutputs.h"
#include "scenes/turntable/PlayOnMenu.h"
#include "shell/ConnectedContent.h"
#include "shell/RootView.h"
#include "webplayer/WebPlaybackEngine.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>

using namespace Qt::StringLiterals;

namespace velloran {

namespace {

// A control that does something with Space itself: a button presses, a text field types.
bool takesSpaceItself(const QWidget &widget)
{
    // qobject_cast matches subclasses too, so a QPushButton or QCheckBox counts as a
    // QAbstractButton and a QDoubleSpinBox as a QAbstractSpinBox.
    return qobject_cast<const QAbstractButton *>(&widget) || qobject_cast<const QLineEdit *>(&widget)
        || qobject_cast<const QTextEdit *>(&widget) || qobject_cast<const QPlainTextEdit *>(&widget)
        || qobject_cast<const QAbstractSpinBox *>(&widget);
}

// A painted scene with controls of its own (the deck's buttons, the drawer's tab) says that it
// takes Space the way Qt asks any widget about a key that is also a shortcut: it accepts the
// key's shortcut override.
bool claimsSpace(QWidget &widget, const QKeyEvent &key)
{
    // A copy of the key as a ShortcutOverride, starting ignored, so it ends accepted only if the
    // widget's own handler accepts it.
    QKeyEvent probe(QEvent::ShortcutOverride, key.key(), key.modifiers(), key.text(), key.isAutoRepeat());
    probe.ignore();
    // Calling event() directly goes around the application's event filters, so this window's
    // filter does not see the probe.
    static_cast<QObject &>(widget).event(&probe);
    return probe.isAccepted();
}

// One View menu entry: its title, the screen it shows and the digit that chooses it together with
// Ctrl.
struct RoomCommand {
    QString title;
    Navigation::Screen screen;
    Qt::Key key;
};

const QList<RoomCommand> &roomCommands()
{
    // Built once on first use; its order is the menu's order and gives Ctrl+1 to Ctrl+3.
    static const QList<RoomCommand> list{{u"Shelf"_s, Navigation::Screen::shelf, Qt::Key_1},
                                         {u"Crates"_s, Navigation::Screen::crates, Qt::Key_2},
                                         {u"Turntable"_s, Navigation::Screen::turntable, Qt::Key_3}};
    return list;
}

} // namespace

MainWindow::MainWindow(AppModel &model, RootView *content, QWidget *parent)
    : QMainWindow(parent)
    , m_model(model)
{
    setWindowTitle(u"Velloran"_s);
    setObjectName(u"main"_s);
    setCentralWidget(content);
    content->setMinimumSize(820, 560);
    resize(1280, 820);

    QMenu *app = menuBar()->addMenu(u"Ve&lloran"_s);
    m_logOut = app->addAction(u"Log Out of Spotify"_s);
    // Run once now and again on each token change, so Log Out is enabled just while logged in.
    const auto enableLogOut = [this] { m_logOut->setEnabled(m_model.auth().isLoggedIn()); };
    connect(&model.auth(), &SpotifyAuth::tokensChanged, this, enableLogOut);
    enableLogOut();
    connect(m_logOut, &QAction::triggered, this, [this] { m_model.logOut(); });
    m_about = app->addAction(u"About Velloran"_s);
    m_about->setMenuRole(QAction::AboutRole);
    connect(m_about, &QAction::triggered, this, &MainWindow::showAbout);
    app->addSeparator();
    QAction *quit = app->addAction(u"&Quit"_s);
    quit->setShortcut(QKeySequence::Quit);
    quit->setMenuRole(QAction::QuitRole);
    connect(quit, &QAction::triggered, qApp, &QApplication::quit);

    QMenu *edit = menuBar()->addMenu(u"&Edit"_s);
    QAction *find = edit->addAction(u"Find…"_s);
    find->setShortcut(QKeySequence::Find);
    // The content is the window's central widget and so lives as long as the window that holds
    // this action.
    connect(find, &QAction::triggered, this, [content] { openFind(content->connectedContent()); });

    addViewMenu();

    PlaybackController &controller = model.controller();
    QMenu *playback = menuBar()->addMenu(u"&Playback"_s);
    m_playPause = playback->addAction(u"Play/Pause"_s);
    // Plain Space, with no repeat while held; eventFilter below decides whether Space ever reaches
    // this action.
    m_playPause->setShortcut(Qt::Key_Space);
    m_playPause->setAutoRepeat(false);
    connect(m_playPause, &QAction::triggered, &controller, &PlaybackController::togglePlayPause);
    QAction *next = playback->addAction(u"Next Track"_s);
    next->setShortcut(Qt::CTRL | Qt::Key_Right);
    connect(next, &QAction::triggered, &controller, &PlaybackController::nextTrack);
    QAction *previous = playback->addAction(u"Previous Track"_s);
    previous->setShortcut(Qt::CTRL | Qt::Key_Left);
    connect(previous, &QAction::triggered, &controller, &PlaybackController::previousTrack);
    QAction *flip = playback->addAction(u"Flip Record"_s);
    flip->setShortcut(Qt::CTRL | Qt::SHIFT | Qt::Key_F);
    connect(flip, &QAction::triggered, &controller, &PlaybackController::nextSide);
    playback->addSeparator();
    // The Playback menu is the new menu's parent and deletes it.
    playback->addMenu(new PlayOnMenu(model.outputs(), playback));
    m_noSound = playback->addAction(u"Why is there no sound?…"_s);
    connect(m_noSound, &QAction::triggered, this, &MainWindow::showNoSound);

    // Space comes to the focused widget as a key: a control that takes Space presses or types;
    // anywhere else it is Play/Pause.
    qApp->installEventFilter(this);
}

NoSoundDialog *MainWindow::noSoundDialog() const
{
    return m_noSoundDialog;
}

void MainWindow::showNoSound()
{
    // A second request brings the open dialog forward rather than making another.
    if (m_noSoundDialog) {
        m_noSoundDialog->raise();
        m_noSoundDialog->activateWindow();
        return;
    }
    // The engine goes in as a WebPlaybackEngine only when it is one; otherwise the dialog receives
    // a null pointer.
    m_noSoundDialog = new NoSoundDialog(dynamic_cast<WebPlaybackEngine *>(&m_model.engine()), m_model.auth(), this);
    m_noSoundDialog->setAttribute(Qt::WA_DeleteOnClose);
    // open() shows the dialog window-modal and returns at once, unlike exec().
    m_noSoundDialog->open();
}

AboutDialog *MainWindow::aboutDialog() const
{
    return m_aboutDialog;
}

void MainWindow::showAbout()
{
    // Unlike the no-sound dialog, an About dialog that exists is opened again as well as raised.
    if (!m_aboutDialog) {
        m_aboutDialog = new AboutDialog(this);
        m_aboutDialog->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_aboutDialog->open();
    m_aboutDialog->raise();
    m_aboutDialog->activateWindow();
}

void MainWindow::addViewMenu()
{
    QMenu *view = menuBar()->addMenu(u"&View"_s);
    m_rooms = new QActionGroup(this);
    // Exclusive, so ticking one room unticks the others.
    m_rooms->setExclusive(true);
    for (const RoomCommand &room : roomCommands()) {
        QAction *action = view->addAction(room.title);
        action->setCheckable(true);
        action->setShortcut(Qt::CTRL | room.key);
        // The screen is kept as an int in the action's data, which follow compares with the screen
        // shown.
        action->setData(int(room.screen));
        m_rooms->addAction(action);
        const Navigation::Screen screen = room.screen;
        // The lambda holds its own copy of the screen rather than a reference into the loop.
        connect(action, &QAction::triggered, this, [this, screen] { m_model.setScreen(screen); });
    }
    // The ticked room follows the room shown, however it was chosen; the rooms are there only
    // while the user is connected.
    const auto follow = [this] {
        // Ticks the action whose data matches the current screen; if none matches, all stay
        // unticked.
        for (QAction *action : m_rooms->actions())
            action->setChecked(action->data().toInt() == int(m_model.screen()));
    };
    connect(&m_model.navigation(), &Navigation::screenChanged, this, follow);
    follow();
    // The whole group is disabled while logged out, so Ctrl+1 to Ctrl+3 do nothing then.
    const auto enable = [this] { m_rooms->setEnabled(m_model.auth().isLoggedIn()); };
    connect(&m_model.auth(), &SpotifyAuth::tokensChanged, this, enable);
    enable();
}

QList<QAction *> MainWindow::roomActions() const
{
    return m_rooms->actions();
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Space comes twice: first as a ShortcutOverride, where Qt asks whether a widget wants the key
    // before it runs shortcuts, then as a KeyPress when that override was accepted.
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        auto *widget = qobject_cast<QWidget *>(watched);
        const bool plainSpace = key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier;
        // Only plain Space in this window is handled; Ctrl+Space, or Space in another window such
        // as the dialogs, passes through unchanged.
        if (plainSpace && widget && widget->window() == this) {
            // Accepting the override keeps the shortcut from running, so the key press comes.
            if (event->type() == QEvent::ShortcutOverride) {
                // Accepting here stops the Play/Pause shortcut from running, so the choice is made
                // at the KeyPress below, where the focused widget is asked.
                event->accept();
                return true;
            }
            // Returning false lets the key go on to the widget, so a focused button presses and a
            // text field types a space.
            if (takesSpaceItself(*widget) || claimsSpace(*widget, *key))
                return false;
            // Holding Space plays or pauses once; the repeats are still swallowed so they do not
            // reach the widget.
            if (!key->isAutoRepeat())
                m_playPause->trigger();
            event->accept();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Minimising and restoring come as window-state changes, not as show or hide events, so they
    // are followed here too.
    if (event->type() == QEvent::WindowStateChange)
        followShown();
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    followShown();
}

void MainWindow::hideEvent(QHideEvent *event)
{
    QMainWindow::hideEvent(event);
    followShown();
}

// Called on show, hide and each window-state change; a minimised window counts as not shown.
void MainWindow::followShown()
{
    // A device's state is not asked for while nothing plays and nobody can see the window.
    m_model.outputs().setWindowShown(isVisible() && !isMinimized());
}

void MainWindow::raiseToFront()
{
    // A minimised window is first restored to its normal state, then shown, raised and given
    // focus.
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

} // namespace velloran
