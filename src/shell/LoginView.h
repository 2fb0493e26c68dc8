// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoroTask>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <optional>

class QAbstractButton;
class QLabel;
class QStackedLayout;

namespace velloran {

class CancelButton;
class Clock;
class ConnectButton;
class LoginDisc;
class SpotifyAuth;

// The welcome card shown while the program is not connected: a turning record, the name,
// the connect button ("Cancel" beneath it while a login waits for the browser) and what the
// user needs to know: why a login failed, why the card is back (Spotify ended the session),
// or that a sign-in link belongs to another attempt.
class LoginView : public QWidget {
    Q_OBJECT

public:
    LoginView(SpotifyAuth &auth, const Clock &clock, QWidget *parent = nullptr);
    ~LoginView() override;

    bool isBusy() const { return m_busy; }
    const std::optional<QString> &error() const { return m_error; }
    // The "Cancel" shown while a login waits.
    QAbstractButton *cancelButton() const;

    static QString strayLinkWhilePending();
    static QString strayLinkWhileIdle();

    // Starts a login, or cancels the pending one; what the button and Return do.
    void activate();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<> login();
    void setBusy(bool busy);
    void setError(std::optional<QString> error);
    QRectF cardRect() const;

    SpotifyAuth &m_auth;
    QWidget *m_card;
    LoginDisc *m_disc;
    ConnectButton *m_button;
    QLabel *m_caption;
    CancelButton *m_cancel;
    QStackedLayout *m_captionRow;
    QLabel *m_errorLabel;
    bool m_busy = false;
    std::optional<QString> m_error;
    QImage m_cardShadow;
    QPointF m_cardShadowOrigin;
    QSizeF m_cardShadowSize;
    qreal m_cardShadowDpr = 0;
};

} // namespace velloran
