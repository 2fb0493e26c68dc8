// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/LoginView.h"

#include "paint/FocusRing.h"
#include "paint/Fonts.h"
#include "paint/SoftShadow.h"
#include "paint/Sprite.h"
#include "paint/TextScaleFollowing.h"
#include "scenes/vinyl/DiscFace.h"
#include "shell/LoginButton.h"
#include "shell/ShellColours.h"
#include "shell/ShellLog.h"
#include "shell/SpotifyLogo.h"
#include "spotify/AuthError.h"
#include "spotify/SpotifyAuth.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QHBoxLayout>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace velloran {

namespace {

// Builds the login card: a column with a turning disc, the title, the connect button, a stacked
// row that swaps the caption for Cancel, and a hidden error label, all kept centred in the view.
// activate() either starts the coroutine login() or cancels the running one. login() sets the busy
// state, which spins the disc and the button's spinner and swaps the caption row, then clears it
// and shows any failure through setError(). Each animated widget drives its Turning from its own
// frame subscription. paintEvent draws the ground, a cached shadow and the glass pane behind the
// card widget, which itself paints nothing.
constexpr qreal cardRadius = 28;
constexpr int maxErrorWidth = 420;

// Something turning at a steady rate until it is stopped, on its owner's frames. It has no
// end of its own: with motion off it stands still where it is.
class Turning final : public Animation {
public:
    // The rate is 360 / secondsPerTurn, so 1.8 s gives 200 degrees per second and 0.9 s gives 400.
    Turning(FrameSubscription &frames, double secondsPerTurn)
        : Animation(frames)
        , m_degreesPerSecond(360.0 / secondsPerTurn)
    {
    }

    void setTurning(bool turning)
    {
        // A repeated call with the same state does nothing, so began() is not called twice for one
        // run.
        if (turning == m_turning)
            return;
        m_turning = turning;
        // Only starting calls began(); stopping just clears the flag that isMoving() reports,
        // leaving the angle where it is.
        if (turning)
            began();
    }
    double degrees() const { return m_degrees; }
    bool isMoving() const override { return m_turning; }
    void finish() override { m_turning = false; }

private:
    // fmod keeps the angle below 360: at 200 degrees per second, a step of 0.5 from 300 gives 400,
    // stored as 40.
    void advance(double step) override { m_degrees = std::fmod(m_degrees + step * m_degreesPerSecond, 360.0); }

    double m_degreesPerSecond;
    double m_degrees = 0;
    bool m_turning = false;
};

} // namespace

// The record on the card, turning once every 1.8 s while a login runs.
class LoginDisc : public QWidget {
public:
    LoginDisc(const Clock &clock, QWidget *parent)
        : QWidget(parent)
        , m_frames(*this, clock,
                   [this] {
                       // Each frame advances the subscription and then repaints, so paintEvent
                       // draws the newest angle.
                       m_frames.next();
                       update();
                   })
        , m_turn(m_frames, 1.8)
    {
        // 210 points matches the 210-point square the face is drawn into, centred on the origin
        // after the translate.
        setFixedSize(210, 210);
    }

    void setSpinning(bool spinning) { m_turn.setTurning(spinning); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QPointF centre(width() / 2.0, height() / 2.0);
        painter.translate(centre);
        // The origin is at the centre, so the face, label and printed ring all rotate about it;
        // the ring's arc is what makes the turning visible on the plain label.
        painter.rotate(m_turn.degrees());
        // The face is drawn at its own 420-point size and shown at half.
        const QImage &face = m_renderer.image(DiscFace{}, QImage(), devicePixelRatioF());
        painter.drawImage(QRectF(-105, -105, 210, 210), face);
        painter.setPen(Qt::NoPen);
        painter.setBrush(shell::label());
        painter.drawEllipse(QRectF(-35, -35, 70, 70));
        // A fine printed ring on the label, so its turning can be seen.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(shell::labelRing(), 0.8));
        painter.drawEllipse(QRectF(-26, -26, 52, 52));
        // drawArc takes sixteenths of a degree: a 70-degree arc starting at 30 degrees, just
        // outside the full ring of radius 26.
        painter.drawArc(QRectF(-30, -30, 60, 60), 30 * 16, 70 * 16);
        painter.setPen(Qt::NoPen);
        painter.setBrush(shell::spindle());
        painter.drawEllipse(QRectF(-4, -4, 8, 8));
    }

private:
    DiscFaceRenderer m_renderer;
    FrameSubscription m_frames;
    Turning m_turn;
};

// "Connect your Spotify account" on a green capsule, with the mark or a spinner.
class ConnectButton : public LoginButton {
public:
    // The spinner shares the button's frame subscription and turns once every 0.9 s.
    ConnectButton(const Clock &clock, QWidget *parent)
        : LoginButton(clock, parent)
        , m_spinner(frames(), 0.9)
    {
        setText(u"Connect your Spotify account"_s);
        fonts::setTextFont(*this, [] { return fonts::text(fonts::sans(), 15, QFont::Bold); });
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        // fitText runs now and again whenever the text scale changes, so the fixed size follows
        // the font.
        fitText();
        fonts::onTextScaleChange(*this, [this] { fitText(); });
    }

    // The capsule around its words, with room around it for its shadow.
    void fitText()
    {
        const QFontMetricsF metrics(font());
        // Left padding 20, the 22-point icon, a gap of 10, the words, then 26 on the right;
        // paintFace places the icon and the text with the same numbers.
        const qreal width = 20 + 22 + 10 + metrics.horizontalAdvance(text()) + 26;
        // The line is at least 22 tall to fit the icon: a 20-point line gives 13 + 22 + 13 = 48,
        // and the shadow margins make the widget 92 tall.
        const qreal height = 13 + std::max<qreal>(22, metrics.height()) + 13;
        setFixedSize(QSizeF(width + 2 * shadowMargin, height + 2 * shadowMargin).toSize());
    }

    void setBusy(bool busy)
    {
        m_busy = busy;
        // Unlike setTurning, this always repaints, because the icon switches between the mark and
        // the spinner even when the spinner is not turning.
        m_spinner.setTurning(busy);
        update();
    }

    static constexpr qreal shadowMargin = 22;

protected:
    void paintFace(QPainter &painter, const QRectF &all) override
    {
        // The capsule is the face less the shadow margin on every side; the margin is room for the
        // blur.
        const QRectF capsule = all.adjusted(shadowMargin, shadowMargin, -shadowMargin, -shadowMargin);
        QPainterPath shape;
        shape.addRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
        // The shadow sprite is rebuilt only when the capsule size or device pixel ratio changes;
        // it is made at the origin and drawn at the capsule's top-left.
        if (m_shadow.isNull() || m_shadowSize != capsule.size() || m_shadowDpr != devicePixelRatioF()) {
            QPainterPath local;
            local.addRoundedRect(QRectF(QPointF(0, 0), capsule.size()), capsule.height() / 2, capsule.height() / 2);
            m_shadow = softShadow(local, 14, shell::cardShadow(), QPointF(0, 6), devicePixelRatioF());
            m_shadowSize = capsule.size();
            m_shadowDpr = devicePixelRatioF();
        }
        m_shadow.draw(painter, capsule.topLeft());
        painter.setPen(Qt::NoPen);
        painter.setBrush(shell::connect());
        painter.drawPath(shape);
        if (showsFocusRing())
            FocusRing::paint(painter, shape);

        const QRectF icon(capsule.left() + 20, capsule.center().y() - 11, 22, 22);
        if (m_busy) {
            painter.save();
            painter.translate(icon.center());
            painter.rotate(m_spinner.degrees());
            // Eight ticks 45 degrees apart, each running from radius 5 to 9.5, with alpha rising
            // from 60 at tick 0 to 228 at tick 7; the spinner's angle turns the whole set.
            for (int i = 0; i < 8; ++i) {
                painter.setPen(QPen(shell::spinnerTick(i), 2.4, Qt::SolidLine, Qt::RoundCap));
                painter.drawLine(QPointF(0, -5), QPointF(0, -9.5));
                painter.rotate(45);
            }
            // restore() undoes the translate and rotate, so the text below is placed in face
            // coordinates.
            painter.restore();
        } else {
            paintSpotifyLogo(painter, icon, Qt::black);
        }
        painter.setPen(Qt::black);
        painter.setFont(font());
        // The text box starts 10 after the icon and runs to the capsule's right edge, vertically
        // centred in the capsule.
        painter.drawText(QRectF(icon.right() + 10, capsule.top(), capsule.right() - icon.right() - 10, capsule.height()),
                         Qt::AlignVCenter | Qt::AlignLeft, text());
    }

private:
    bool m_busy = false;
    Turning m_spinner;
    Sprite m_shadow;
    QSizeF m_shadowSize;
    qreal m_shadowDpr = 0;
};

// "Cancel" in the card's text colour, underlined, for a login that waits for the browser.
class CancelButton : public LoginButton {
public:
    CancelButton(const Clock &clock, QWidget *parent)
        : LoginButton(clock, parent)
    {
        setText(u"Cancel"_s);
        fonts::setTextFont(*this, [] { return fonts::text(fonts::sans(), 13, QFont::DemiBold); });
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_Hover);
    }

    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(font());
        // Room around the word for the focus ring, drawn inside the button.
        const qreal ring = FocusRing::margin() - 1;
        // Width is the word plus padding and ring room on each side, and height is one line plus 2
        // plus ring room above and below; a 50-point word is 66 + 2 × ring wide.
        return QSizeF(metrics.horizontalAdvance(text()) + 2 * (padding + ring), metrics.height() + 2 + 2 * ring).toSize();
    }

protected:
    void paintFace(QPainter &painter, const QRectF &all) override
    {
        const QFontMetricsF metrics(font());
        // The box is exactly the word's width, centred horizontally, so the underline spans the
        // word and not the button.
        const QRectF words(all.center().x() - metrics.horizontalAdvance(text()) / 2, all.top(),
                           metrics.horizontalAdvance(text()), all.height());
        QColor ink = shell::title();
        // Full ink on hover or focus and 78 % otherwise; WA_Hover, set in the constructor, makes
        // entering and leaving repaint.
        ink.setAlphaF(underMouse() || hasFocus() ? 1.0 : 0.78);
        painter.setPen(ink);
        painter.setFont(font());
        painter.drawText(words, Qt::AlignCenter, text());
        // Half the ascent below the vertical centre, plus 2.5, puts the line just under the
        // centred text's baseline.
        const qreal underline = words.center().y() + metrics.ascent() / 2 + 2.5;
        painter.setPen(QPen(ink, 1));
        painter.drawLine(QPointF(words.left(), underline), QPointF(words.right(), underline));
        if (showsFocusRing()) {
            const qreal inset = FocusRing::margin() - 1;
            FocusRing::paint(painter, all.adjusted(inset, inset, -inset, -inset), 4);
        }
    }

private:
    static constexpr qreal padding = 8;
};

LoginView::LoginView(SpotifyAuth &auth, const Clock &clock, QWidget *parent)
    : QWidget(parent)
    , m_auth(auth)
    , m_card(new QWidget(this))
    , m_disc(new LoginDisc(clock, m_card))
    , m_button(new ConnectButton(clock, m_card))
    , m_caption(new QLabel(u"Needs Spotify Premium"_s))
    , m_cancel(new CancelButton(clock, nullptr))
    , m_captionRow(new QStackedLayout)
    , m_errorLabel(new QLabel(m_card))
{
    setFocusPolicy(Qt::StrongFocus);
    auto *column = new QVBoxLayout(m_card);
    column->setContentsMargins(44, 40, 44, 40);
    column->setSpacing(0);
    column->addWidget(m_disc, 0, Qt::AlignHCenter);
    column->addSpacing(34);

    auto *title = new QLabel(u"Velloran"_s, m_card);
    fonts::setTextFont(*title, [] { return fonts::text(fonts::serif(), 54); });
    title->setStyleSheet(shell::titleStyle());
    title->setAlignment(Qt::AlignHCenter);
    column->addWidget(title, 0, Qt::AlignHCenter);
    // Spacing takes off the button's transparent shadow margin so the gap to the visible capsule
    // is 26; the widget itself is 4 below the title.
    column->addSpacing(26 - ConnectButton::shadowMargin);

    column->addWidget(m_button, 0, Qt::AlignHCenter);
    // Here the result is −6, so the caption row rises into the button's lower shadow margin and
    // sits 16 below the capsule.
    column->addSpacing(16 - ConnectButton::shadowMargin);

    // The caption's row shows "Cancel" instead while a login waits, so the card keeps its size.
    fonts::setTextFont(*m_caption, [] {
        QFont caption = fonts::text(fonts::mono(), 11);
        caption.setLetterSpacing(QFont::AbsoluteSpacing, 1.4);
        return caption;
    });
    m_caption->setStyleSheet(shell::captionStyle());
    m_caption->setAlignment(Qt::AlignCenter);
    auto *captionRow = new QWidget(m_card);
    m_captionRow->setContentsMargins(0, 0, 0, 0);
    captionRow->setLayout(m_captionRow);
    m_captionRow->addWidget(m_caption);
    // Cancel sits in its own centred row, and setBusy reaches that row through
    // m_cancel->parentWidget().
    auto *cancelPlace = new QWidget;
    auto *cancelRow = new QHBoxLayout(cancelPlace);
    cancelRow->setContentsMargins(0, 0, 0, 0);
    cancelRow->addWidget(m_cancel, 0, Qt::AlignCenter);
    m_captionRow->addWidget(cancelPlace);
    column->addWidget(captionRow, 0, Qt::AlignHCenter);

    fonts::setTextFont(*m_errorLabel, [] { return fonts::text(fonts::sans(), 13); });
    // Plain text, so error messages are shown as written and are not read as markup.
    m_errorLabel->setTextFormat(Qt::PlainText);
    m_errorLabel->setStyleSheet(shell::errorStyle());
    m_errorLabel->setWordWrap(true);
    m_errorLabel->setAlignment(Qt::AlignHCenter);
    m_errorLabel->setContentsMargins(0, 12, 0, 0);
    m_errorLabel->hide();
    column->addWidget(m_errorLabel, 0, Qt::AlignHCenter);

    connect(m_button, &QAbstractButton::clicked, this, &LoginView::activate);
    // Cancel goes straight to the auth object; login() then sees the cancellation and clears the
    // busy state.
    connect(m_cancel, &QAbstractButton::clicked, &m_auth, &SpotifyAuth::cancelLogin);
    // A link of another attempt leaves the login waiting; the user is told how to go on.
    connect(&m_auth, &SpotifyAuth::strayCallback, this,
            [this] { setError(m_busy ? strayLinkWhilePending() : strayLinkWhileIdle()); });
    // Why the card is here, when Spotify ended the session rather than the user.
    const auto showWhy = [this] {
        if (m_auth.signedOutBecause())
            setError(m_auth.signedOutBecause());
    };
    connect(&m_auth, &SpotifyAuth::signedOutBecauseChanged, this, showWhy);
    // Run once now, so a card created after the session ended shows the reason at once, not only
    // on a later change.
    showWhy();
    // The focus given to the card goes to its button, which is what the keyboard presses.
    setFocusProxy(m_button);
    m_button->setFocus();
}

QAbstractButton *LoginView::cancelButton() const
{
    return m_cancel;
}

QString LoginView::strayLinkWhilePending()
{
    return u"This sign-in link belongs to another attempt. Finish in the page Velloran opened last, or press Cancel and connect again."_s;
}

QString LoginView::strayLinkWhileIdle()
{
    return u"This sign-in link belongs to an earlier attempt. Connect again to start over."_s;
}

LoginView::~LoginView() = default;

QRectF LoginView::cardRect() const
{
    return QRectF(m_card->geometry());
}

void LoginView::resizeEvent(QResizeEvent *)
{
    // adjustSize first so the size reflects a changed error label, then the card is centred: an
    // 800×600 view with a 500×560 card places it at (150, 20).
    m_card->adjustSize();
    const QSize size = m_card->sizeHint();
    m_card->setGeometry(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size));
}

void LoginView::activate()
{
    // While a login runs, the same action cancels it instead of starting a second one.
    if (m_busy) {
        m_auth.cancelLogin();
        return;
    }
    // The returned task is dropped; login() carries on by itself across its await.
    login();
}

QCoro::Task<> LoginView::login()
{
    // RootView deletes the card when the user connects, which can happen while the login is
    // awaited, so self is checked after resuming.
    QPointer<LoginView> self(this);
    setBusy(true);
    // A new attempt clears the previous message before waiting.
    setError(std::nullopt);
    std::optional<QString> failure;
    try {
        co_await m_auth.login();
    } catch (const LoginCancelled &) {
    } catch (...) {
        // A cancellation ends quietly with no message; any other failure becomes text for the
        // user, with a default.
        failure = userFacingText(std::current_exception(), u"The login failed."_s);
        qCInfo(shellLog) << "the login failed:" << *failure;
    }
    // If the view is gone, nothing of it may be touched.
    if (!self)
        co_return;
    setBusy(false);
    // A successful login passes an empty failure, which hides the label.
    setError(failure);
}

void LoginView::setBusy(bool busy)
{
    m_busy = busy;
    m_button->setBusy(busy);
    m_disc->setSpinning(busy);
    // Focus is read before the switch, because hiding Cancel moves focus away from it; if Cancel
    // had it, the connect button takes it back.
    const bool cancelHadFocus = m_cancel->hasFocus();
    m_captionRow->setCurrentWidget(busy ? m_cancel->parentWidget() : m_caption);
    if (!busy && cancelHadFocus)
        m_button->setFocus();
}

void LoginView::setError(std::optional<QString> error)
{
    m_error = std::move(error);
    m_errorLabel->setText(m_error.value_or(QString()));
    if (m_error) {
        // The column lays a wrapped label out at a guessed width and height; the message is
        // given its own: its natural width up to 420 points, and the height of its lines.
        const int natural = QFontMetrics(m_errorLabel->font()).horizontalAdvance(*m_error) + 1;
        // A message 300 wide gets 301; one 900 wide is clamped to 420 and wraps, with
        // heightForWidth giving the height of its lines.
        const int width = std::min(maxErrorWidth, natural);
        m_errorLabel->setFixedSize(width, m_errorLabel->heightForWidth(width));
    }
    m_errorLabel->setVisible(m_error.has_value());
    // resizeEvent re-centres the card, whose height has changed with the label; it does not read
    // its event.
    resizeEvent(nullptr);
    update();
}

void LoginView::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Return and Enter act like the button, and they cancel while a login runs.
        activate();
        return;
    case Qt::Key_Escape:
        // Escape cancels only while busy; otherwise it goes on to the base class.
        if (m_busy) {
            m_auth.cancelLogin();
            return;
        }
        break;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

void LoginView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Dusk over the oak table: a warm dark ground behind the card.
    QRadialGradient ground(QPointF(width() * 0.5, height() * 0.38), std::max(width(), height()) * 0.8);
    ground.setColorAt(0, shell::groundCentre());
    ground.setColorAt(0.55, shell::groundMiddle());
    ground.setColorAt(1, shell::groundEdge());
    painter.fillRect(rect(), ground);

    const QRectF card = cardRect();
    // The card shadow is cached like the button's and rebuilt only when the card size or device
    // pixel ratio changes.
    if (m_cardShadow.isNull() || m_cardShadowSize != card.size() || m_cardShadowDpr != devicePixelRatioF()) {
        QPainterPath local;
        local.addRoundedRect(QRectF(QPointF(0, 0), card.size()), cardRadius, cardRadius);
        const Sprite shadow = softShadow(local, 40, shell::cardShadow(), QPointF(0, 24), devicePixelRatioF());
        m_cardShadow = shadow.image;
        m_cardShadowOrigin = shadow.origin;
        m_cardShadowSize = card.size();
        m_cardShadowDpr = devicePixelRatioF();
    }
    // softShadow gives the origin offset that places the blurred image, which extends past the
    // card, relative to the card.
    painter.drawImage(card.topLeft() + m_cardShadowOrigin, m_cardShadow);

    QPainterPath shape;
    shape.addRoundedRect(card, cardRadius, cardRadius);
    // A thin, barely tinted pane: the most transparent of materials.
    QLinearGradient pane(card.topLeft(), card.bottomLeft());
    pane.setColorAt(0, shell::paneTop());
    pane.setColorAt(1, shell::paneBottom());
    // The dark tint goes down first and the faint white gradient over it.
    painter.fillPath(shape, shell::cardTint());
    painter.fillPath(shape, pane);
    painter.setPen(QPen(shell::cardBorder(), 1));
    painter.setBrush(Qt::NoBrush);
    // Insetting by half a pixel puts the 1-pixel border on the pixel grid, and the radius shrinks
    // by the same half pixel to stay parallel to the fill.
    painter.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), cardRadius - 0.5, cardRadius - 0.5);
}

} // namespace velloran
