// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMainWindow>
#include <QPointer>

class QAction;
class QActionGroup;

namespace velloran {

class AppModel;
class AboutDialog;
class NoSoundDialog;
class RootView;

// The program's only window, "Velloran", with the account commands, the rooms in the View menu
// (Ctrl+1 to Ctrl+3) and the playback menu. Space is Play/Pause wherever the focus is, but on
// a control that takes Space itself (a button, a text field), which Space presses or types in.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    MainWindow(AppModel &model, RootView *content, QWidget *parent = nullptr);

    QAction *playPauseAction() const { return m_playPause; }
    QAction *logOutAction() const { return m_logOut; }
    // The Playback menu's "Why is there no sound?", and the dialog it opens.
    QAction *noSoundAction() const { return m_noSound; }
    void showNoSound();
    NoSoundDialog *noSoundDialog() const;
    QAction *aboutAction() const { return m_about; }
    void showAbout();
    AboutDialog *aboutDialog() const;
    // "Shelf", "Crates" and "Turntable", in that order.
    QList<QAction *> roomActions() const;

    // Brings the window to the front, as when a second start of the program asks for it.
    void raiseToFront();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void addViewMenu();
    void followShown();

    AppModel &m_model;
    QAction *m_playPause;
    QAction *m_logOut;
    QAction *m_noSound;
    QPointer<NoSoundDialog> m_noSoundDialog;
    QAction *m_about;
    QPointer<AboutDialog> m_aboutDialog;
    QActionGroup *m_rooms = nullptr;
};

} // namespace velloran
