// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/RootView.h"

#include "paint/TimingCurves.h"
#include "shell/LoginView.h"
#include "shell/ShellColours.h"
#include "spotify/SpotifyAuth.h"

#include <QPainter>

#include <utility>

namespace velloran {

// Paints the leaving content fading out over the arriving one, which grows in from 103 %.
class RootView::Crossfade : public QWidget {
public:
    explicit Crossfade(QWidget *parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

    void begin(QPixmap leaving, QPixmap arriving, bool arrivingGrows)
    {
        m_leaving = std::move(leaving);
        m_arriving = std::move(arriving);
        m_grows = arrivingGrows;
        m_progress = 0;
        setGeometry(parentWidget()->rect());
        raise();
        show();
        QWidget::update();
    }
    void setProgress(qreal progress)
    {
        m_progress = progress;
        QWidget::update();
    }
    bool isShowing() const { return !isHidden(); }
    void end()
    {
        hide();
        m_leaving = {};
        m_arriving = {};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.fillRect(rect(), shell::groundEdge());
        painter.setOpacity(1 - m_progress);
        painter.drawPixmap(rect(), m_leaving);
        painter.setOpacity(m_progress);
        if (m_grows) {
            const qreal scale = 1.03 - 0.03 * m_progress;
            painter.translate(QRectF(rect()).center());
            painter.scale(scale, scale);
            painter.translate(-QRectF(rect()).center());
        }
        painter.drawPixmap(rect(), m_arriving);
    }

private:
    QPixmap m_leaving;
    QPixmap m_arriving;
    bool m_grows = false;
    qreal m_progress = 0;
};

RootView::RootView(SpotifyAuth &auth, const Clock &clock, ContentFactory makeConnectedContent,
                   std::function<void()> whenConnected, QWidget *parent)
    : QWidget(parent)
    , m_auth(auth)
    , m_clock(clock)
    , m_makeContent(std::move(makeConnectedContent))
    , m_whenConnected(std::move(whenConnected))
    , m_crossfade(new Crossfade(this))
    , m_frames(*this, clock, [this] { onFrame(); })
    , m_transition(m_frames, 0.7, timing::easeInOut(), 1)
{
    connect(&m_auth, &SpotifyAuth::tokensChanged, this, [this] { followAuth(isVisible()); });
    connect(&m_auth, &SpotifyAuth::restoringChanged, this, [this] { followAuth(isVisible()); });
    followAuth(false);
}

RootView::~RootView() = default;

bool RootView::isTransitioning() const
{
    return m_crossfade->isShowing();
}

void RootView::onFrame()
{
    m_frames.next();
    if (m_transition.isMoving())
        m_crossfade->setProgress(m_transition.value());
    else
        m_crossfade->end();
}

bool RootView::showsLogin() const
{
    return m_login != nullptr;
}

LoginView *RootView::loginView() const
{
    return m_login.data();
}

void RootView::followAuth(bool animated)
{
    // While the stored login is still being read, neither the card nor the content shows:
    // a saved login goes straight to the content, without a Connect button on the way.
    if (m_auth.isLoggedIn()) {
        const bool reconnected = std::exchange(m_keptThroughSessionEnd, false);
        showConnected(true, animated);
        // The content stayed; what a new connection starts is started again.
        if (reconnected && m_whenConnected)
            m_whenConnected();
    } else if (!m_auth.isRestoring()) {
        // When Spotify ends the session (at a start, a refresh token it no longer takes), the
        // user's records stay in view and the plate says so and offers Connect: the shelf is
        // never shown and then taken away. Logging out is the user's own and shows the card.
        if (m_keptThroughSessionEnd || (m_connected == true && m_auth.signedOutBecause())) {
            m_keptThroughSessionEnd = true;
            return;
        }
        showConnected(false, animated);
    }
}

void RootView::showConnected(bool connected, bool animated)
{
    if (m_connected == connected)
        return;
    const bool first = !m_connected.has_value();
    m_connected = connected;

    QPointer<QWidget> leaving = connected ? static_cast<QWidget *>(m_login.data()) : m_content.data();
    QPixmap leavingPicture;
    if (animated && leaving && leaving->isVisible())
        leavingPicture = leaving->grab();

    QWidget *arriving = nullptr;
    if (connected) {
        if (!m_content)
            m_content = m_makeContent(this);
        arriving = m_content;
    } else {
        // A new card each time, starting without an error.
        m_login = new LoginView(m_auth, m_clock, this);
        arriving = m_login;
    }
    arriving->setGeometry(rect());
    arriving->show();
    arriving->lower();
    if (connected) {
        delete m_login.data();
    } else if (m_content) {
        m_content->hide();
    }
    arriving->setFocus();

    if (animated && !first && !leavingPicture.isNull()) {
        m_transition.restart(0, 1, 0.7, timing::easeInOut());
        // With motion off the change is whole at once, with no picture in between.
        if (m_transition.isMoving())
            m_crossfade->begin(leavingPicture, arriving->grab(), connected);
        else
            m_crossfade->end();
    }

    if (connected && m_whenConnected)
        m_whenConnected();
}

void RootView::paintEvent(QPaintEvent *)
{
    if (m_login || m_content)
        return;
    QPainter(this).fillRect(rect(), shell::groundEdge());
}

void RootView::resizeEvent(QResizeEvent *)
{
    if (m_login)
        m_login->setGeometry(rect());
    if (m_content)
        m_content->setGeometry(rect());
    m_crossfade->setGeometry(rect());
}

} // namespace velloran
