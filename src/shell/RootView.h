// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "paint/FrameClock.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace velloran {

class LoginView;
class SpotifyAuth;

// The window's content: the login card until the user is connected, then the connected
// content, cross-faded over 0.7 s on the window's frame clock whenever that changes. While the stored login is being
// read at start-up it shows neither, and then the one that applies without a fade. When
// Spotify ends the session the content stays (its plate offers Connect); only the user's
// own logout brings the card back.
class RootView : public QWidget {
    Q_OBJECT

public:
    using ContentFactory = std::function<QWidget *(QWidget *parent)>;

    // `whenConnected` runs each time the user becomes connected, and once at the start when
    // the user already is: it starts the engine and refreshes the library.
    RootView(SpotifyAuth &auth, const Clock &clock, ContentFactory makeConnectedContent,
             std::function<void()> whenConnected, QWidget *parent = nullptr);
    ~RootView() override;

    bool showsLogin() const;
    // The content stays after Spotify ended the session, until the user connects again.
    bool keptThroughSessionEnd() const { return m_keptThroughSessionEnd; }
    LoginView *loginView() const;
    QWidget *connectedContent() const { return m_content; }
    bool isTransitioning() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    class Crossfade;

    void followAuth(bool animated);
    void showConnected(bool connected, bool animated);
    void onFrame();

    SpotifyAuth &m_auth;
    const Clock &m_clock;
    ContentFactory m_makeContent;
    std::function<void()> m_whenConnected;
    QPointer<LoginView> m_login;
    QPointer<QWidget> m_content;
    Crossfade *m_crossfade;
    FrameSubscription m_frames;
    FrameTween m_transition;
    std::optional<bool> m_connected;
    bool m_keptThroughSessionEnd = false;
};

} // namespace velloran
