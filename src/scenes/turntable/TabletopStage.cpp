// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/turntable/TabletopStage.h"

#include "model/LibraryAccess.h"
#include "paint/DrawingThread.h"
#include "paint/TimingCurves.h"
#include "playback/DeckChanges.h"
#include "paint/FocusRing.h"
#include "playback/Turntable.h"
#include "scenes/deck/DeckGeometry.h"
#include "scenes/deck/DeckTargets.h"
#include "scenes/turntable/TurntableAccessibility.h"

#include <QFocusEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <utility>

namespace velloran {

namespace {

constexpr double flipPerspective = 1400;

} // namespace

TabletopStage::TabletopStage(Turntable &turntable, LibraryAccess &library, Clock &clock, ArtworkStore &store,
                             QWidget *parent)
    : QWidget(parent)
    , m_turntable(turntable)
    , m_controller(turntable.controller())
    , m_library(library)
    , m_clock(clock)
    , m_pile(library, turntable, store, m_frames)
    , m_sleeveArt(700, store)
    , m_gestures(new StageGestures(*this, turntable, m_pile, m_fit, m_motion))
    , m_keys(new StageKeys(this, turntable, m_motion))
    , m_sleeveTween(m_frames, Turntable::sleeveAwaySeconds, timing::easeInOut(), 1)
    , m_powerLamp(m_frames, 0.3, timing::easeInOut(), turntable.power() ? 1 : 0)
    , m_targetLight(m_frames, 0.3, timing::easeInOut(), turntable.targetLight() ? 1 : 0)
    , m_targetGlow(m_frames, 0.4, timing::easeInOut(), turntable.targetLight() ? 1 : 0)
    , m_knob(m_frames, turntable.power())
{
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Reached by Tab only: a click on the table leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
    attachStageAccessibility(*this);

    // Any change of the deck or of what plays may start motion; the frame loop then runs
    // until everything is at rest again.
    connectDeckState(m_turntable, this, &TabletopStage::wakeFromModel);
    connectDeckMotion(m_turntable, this, &TabletopStage::wakeFromModel);
    connect(&m_turntable, &Turntable::flippingChanged, this, [this](bool flipping) { m_flip.follow(flipping); });
    connect(&m_turntable, &Turntable::recordChanged, this, &TabletopStage::followRecord);
    connect(&m_turntable, &Turntable::sleeveAwayChanged, this, [this] {
        const double progress = m_sleeveTween.value();
        m_sleeveFrom = SleeveLook::mix(m_sleeveFrom, m_sleeveTo, progress);
        m_sleeveTo = SleeveLook::of(m_turntable.sleeveAway(), m_turntable.sleeveArriving(), m_turntable.sleeveEmpty());
        m_sleeveTween.snapTo(0);
        m_sleeveTween.setTarget(1);
    });
    connect(&m_turntable, &Turntable::powerChanged, this, [this](bool on) {
        m_knob.setPower(on);
        m_powerLamp.setTarget(on ? 1 : 0);
    });
    connect(&m_turntable, &Turntable::targetLightChanged, this, [this](bool on) {
        m_targetLight.setTarget(on ? 1 : 0);
        m_targetGlow.setTarget(on ? 1 : 0);
    });
    connect(&m_pile, &Pile::changed, this, [this] {
        m_drawings.invalidateBack();
        wake();
    });
    connect(&m_sleeveArt, &CoverArt::changed, this, qOverload<>(&QWidget::update));
    connect(&m_drawings, &StageDrawings::arrived, this, &TabletopStage::drawingsArrived);
    connect(m_gestures, &StageGestures::tapped, this, &TabletopStage::tapped);
    connect(m_keys, &StageKeys::ringChanged, this, &TabletopStage::refreshFocusRing);

    m_sleeveTo = m_sleeveFrom
        = SleeveLook::of(m_turntable.sleeveAway(), m_turntable.sleeveArriving(), m_turntable.sleeveEmpty());
    m_flip.follow(m_turntable.flipping());
    followRecord();
    m_frames.start();
}

TabletopStage::~TabletopStage() = default;

void TabletopStage::prepareDrawings(QSize windowSize, qreal dpr)
{
    if (m_drawings.isPreparing() || windowSize.isEmpty() || m_drawings.suit(windowSize, dpr))
        return;
    const std::optional<StageDiscPose> pose = discPose();
    // A stage not on screen has its drawings made ahead, apart from what the window shows.
    m_drawings.prepare(windowSize, dpr, DeckDrawings::likelyFrames(liveState(m_frames.now(), pose)),
                       isVisible() ? drawingThread() : drawingAheadThread());
}

void TabletopStage::waitForDrawings(qreal dpr)
{
    // Taking drawings over may show that the window has moved on meanwhile: then those for
    // its size now are made as well.
    for (;;) {
        prepareDrawings(size(), dpr);
        if (!m_drawings.isPreparing())
            break;
        m_drawings.waitForPrepared();
    }
    update();
}

void TabletopStage::drawingsArrived()
{
    // Made for a window that may have moved on meanwhile.
    followSize();
    update();
    wake();
}

void TabletopStage::followSize()
{
    if (const std::optional<qreal> dpr = m_drawings.drawnRatio())
        prepareDrawings(size(), *dpr);
}

void TabletopStage::wakeFromModel()
{
    wake();
}

void TabletopStage::wake()
{
    m_still = false;
    m_frames.start();
}

void TabletopStage::followRecord()
{
    const std::optional<Record> &record = m_turntable.record();
    m_sleeveArt.setEntry(record ? std::optional(ShelfEntry::fromRecord(*record)) : std::nullopt);
}

std::optional<StageDiscPose> TabletopStage::discPose() const
{
    // With motion off a disc on its way is drawn where it goes.
    const std::optional<DiscMove> &move = m_turntable.discMove();
    return stageDiscPose(move, m_turntable.place(), move && !Motion::isEnabled() ? move->end() : m_clock.now());
}

bool TabletopStage::atRest() const
{
    return !m_motion.isMoving() && !m_turntable.flipping() && !m_turntable.discMove() && !m_frames.isAnimating();
}

bool TabletopStage::turnsEvenly() const
{
    // A record turning at its speed, the arm in its groove or up: the label turns by 6.7 degrees
    // a frame at 30 frames a second (33 rpm), its rim a few points; anything else on the stage
    // (a hand on a control, a disc on its way, and any of the stage's animations, which the
    // subscription itself sees) goes at the display's rate.
    return m_motion.isSteady() && !m_turntable.discMove() && !m_gestures->pressed();
}

void TabletopStage::advanceFrame()
{
    const double t = m_frames.next().seconds;
    ++m_frameCount;

    const DeckInputs inputs = deckInputs(DeckSnapshot::of(m_turntable, m_clock.now()));
    // With motion off the deck is where it is going (the animations are at their ends
    // already); a playing record still turns.
    if (Motion::isEnabled())
        m_motion.step(t, inputs);
    else
        m_motion.jump(t, inputs);
    m_pile.dropLeft();
    const bool pileMoving = m_pile.isMoving();
    if (pileMoving)
        m_drawings.invalidateBack();
    const std::optional<StageDiscPose> pose = discPose();
    const DeckFrameState live = liveState(t, pose);
    const bool whole = pileMoving || !m_drawings.backValid() || m_turntable.discMove() || m_flip.isMoving()
        || m_sleeveTween.isMoving();
    if (!m_drawings.holdsDeck()) {
        // The table alone shows until the deck's drawings arrive, and nothing on it moves.
        m_lastDamage = QRegion();
    } else if (whole || m_shownWhole || !m_shown) {
        m_lastDamage = QRegion(rect());
    } else {
        // Only what changed on the deck: mostly the turning label and the arm.
        m_lastDamage = QRegion();
        for (const QRectF &area : m_drawings.deck().live.changedAreas(*m_shown, live, m_drawings.spriteRatio(devicePixelRatioF())))
            m_lastDamage += m_fit.toWindow(area).toAlignedRect().adjusted(-1, -1, 1, 1);
        m_lastDamage &= rect();
    }
    // The ring follows the arm it goes around.
    if (const QRect ring = focusRingArea(); ring != m_ringArea) {
        m_lastDamage += m_ringArea;
        m_lastDamage += ring;
        m_ringArea = ring;
    }
    if (!m_lastDamage.isEmpty())
        update(m_lastDamage);
    m_shown = live;
    m_shownWhole = whole || !m_drawings.holdsDeck();
    m_frames.setSteady(turnsEvenly());

    if (atRest() && !m_stillCheckPosted) {
        // Rest is confirmed once more after the events already queued, which may wake the deck.
        m_stillCheckPosted = true;
        QMetaObject::invokeMethod(this, &TabletopStage::confirmStill, Qt::QueuedConnection);
    }
}

void TabletopStage::confirmStill()
{
    m_stillCheckPosted = false;
    if (!atRest())
        return;
    m_still = true;
    m_frames.stop();
}

void TabletopStage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_fit = StageFit::fit(size());
    m_drawings.invalidateBack();
    followSize();
}

// Drawing.

void TabletopStage::paintDisc(QPainter &painter, const StageDiscPose &pose, double, qreal dpr)
{
    const std::optional<Record> &record = m_turntable.record();
    const qint64 faceUp = m_turntable.faceUp();
    if (!record || faceUp < 0 || faceUp >= record->sides.size())
        return;
    const DiscFace face = DiscFace::make(*record, record->sides[faceUp]);
    const FlipPose flip = m_flip.pose();
    const DiscShadow shadow = DiscShadow::of(pose.lift, flip.scale);
    const double spin = m_turntable.settled() ? m_motion.rotation() : 0.0;
    const double squash = std::max(std::abs(std::cos(flip.angle * M_PI / 180)), 0.02);

    const StageDrawings::DiscShadows &shadows = m_drawings.discShadows(dpr);
    const double blend = std::clamp((shadow.radius - StageDrawings::nearShadowRadius)
                                        / (StageDrawings::farShadowRadius - StageDrawings::nearShadowRadius),
                                    0.0, 1.0);

    painter.save();
    painter.setTransform(m_fit.transform());
    painter.translate(pose.x, pose.y);
    painter.scale(pose.scale, pose.scale);

    painter.save();
    painter.translate(shadow.offset);
    painter.scale(flip.scale * squash, flip.scale);
    const qreal opacity = painter.opacity();
    painter.setOpacity(opacity * shadow.opacity * (1 - blend));
    shadows.near.draw(painter);
    painter.setOpacity(opacity * shadow.opacity * blend);
    shadows.far.draw(painter);
    painter.restore();

    if (flip.angle != 0) {
        // A turn about the vertical axis seen from `flipPerspective` points away.
        const double a = flip.angle * M_PI / 180;
        const QTransform turn(std::cos(a), 0, -std::sin(a) / flipPerspective, 0, 1, 0, 0, 0, 1);
        painter.setTransform(turn, true);
    }
    painter.scale(flip.scale, flip.scale);
    const QPointF corner(-deck::discRadius, -deck::discRadius);
    painter.save();
    painter.rotate(spin);
    const std::optional<QImage> label = m_sleeveArt.artwork();
    // The same face the deck draws once the disc is seated, so it is made once.
    painter.drawImage(corner, m_drawings.deck().live.discFace().image(face, label.value_or(QImage()), dpr));
    painter.restore();
    painter.setCompositionMode(QPainter::CompositionMode_Screen);
    painter.drawImage(corner, m_drawings.deck().sheen.image(dpr));
    painter.restore();
}

std::optional<SleeveLook> TabletopStage::sleeveLook(double t) const
{
    if (!m_turntable.record())
        return std::nullopt;
    const SleeveLook target
        = SleeveLook::of(m_turntable.sleeveAway(), m_turntable.sleeveArriving(), m_turntable.sleeveEmpty());
    const SleeveLook look = m_sleeveTween.isMoving() ? SleeveLook::mix(m_sleeveFrom, target, m_sleeveTween.valueAt(t))
                                                       : target;
    if (look.opacity <= 0.001)
        return std::nullopt;
    return look;
}

DeckFrameState TabletopStage::frameState(double t)
{
    DeckFrameState s;
    s.rotation = m_motion.rotation();
    s.arm = m_motion.arm();
    s.lift = m_motion.lift();
    s.knobAngle = m_knob.angle();
    s.powerLamp = m_powerLamp.valueAt(t);
    s.motor = m_turntable.motor();
    s.at45 = m_turntable.at45();
    s.pitch = m_turntable.pitch();
    s.targetLight = m_targetGlow.valueAt(t);
    const std::optional<Control> pressed = m_gestures->pressed();
    if (pressed == Control::startStop)
        s.pressed = DeckButton::startStop;
    else if (pressed == Control::speed33)
        s.pressed = DeckButton::speed33;
    else if (pressed == Control::speed45)
        s.pressed = DeckButton::speed45;
    return s;
}

DeckFrameState TabletopStage::liveState(double t, const std::optional<StageDiscPose> &pose)
{
    DeckFrameState state = frameState(t);
    const std::optional<Record> &record = m_turntable.record();
    const qint64 faceUp = m_turntable.faceUp();
    const bool seated = pose && *pose == StageDiscPose{} && !m_flip.isMoving();
    if (seated && record && faceUp >= 0 && faceUp < record->sides.size()) {
        // A disc at rest on the platter: the deck's own drawing, which turns only the label.
        state.face = DiscFace::make(*record, record->sides[faceUp]);
        state.labelArtwork = m_sleeveArt.artwork().value_or(QImage());
        state.rotation = m_turntable.settled() ? m_motion.rotation() : 0.0;
    }
    holdArm(state);
    return state;
}

void TabletopStage::holdArm(DeckFrameState &state) const
{
    // The stylus wobbles in the groove by a fraction of a pixel; the arm is drawn anew only once
    // its tip has moved an eighth of a device pixel, so most frames repaint the label alone.
    if (!m_shown || m_shown->lift != state.lift)
        return;
    const double tipPixels = stage::armLength * m_fit.scale * devicePixelRatioF();
    const double still = qRadiansToDegrees(0.125 / tipPixels);
    if (std::abs(state.arm - m_shown->arm) < still)
        state.arm = m_shown->arm;
}

void TabletopStage::paintStage(QPainter &painter, qreal dpr, const QRegion *exposed)
{
    // A frame never waits for the drawing thread: it has what the window lacks made there and
    // shows what the stage holds meanwhile; each part is taken over as it arrives.
    m_drawings.drawnAt(dpr);
    prepareDrawings(size(), dpr);
    const double t = m_frames.now();
    const qreal sprites = m_drawings.spriteRatio(dpr);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);

    const std::optional<StageDiscPose> pose = discPose();
    const bool discUnderSleeve = pose && pose->layer == 0;
    const std::optional<SleeveLook> look = sleeveLook(t);
    std::optional<StageDrawings::LaidSleeve> laid;
    if (look && !discUnderSleeve && !m_sleeveTween.isMoving() && m_drawings.holdsDeck())
        laid = m_drawings.laidSleeve(*look, sprites);
    if (!m_drawings.holdsDeck()) {
        // Until the deck's drawings arrive the table stands empty: what lies on it comes with them.
        m_drawings.paintBack(painter, size(), dpr, laid);
        paintFocusRing(painter);
        return;
    }
    const DeckFrameState state = liveState(t, pose);
    // Nothing between the back layer and the deck (a disc on its way, the sleeve moving): the
    // deck's still parts come with the back layer in one copy, and only the label and the arm
    // are drawn over them.
    const bool sleeveMoving = look && !laid;
    const bool discMoving = !state.face && pose && pose->layer == 1;
    if (!discUnderSleeve && !sleeveMoving && !discMoving
        && m_drawings.paintStill(painter, size(), dpr, laid, state, sprites)) {
        painter.save();
        painter.setTransform(m_fit.transform());
        m_drawings.deck().live.paintMoving(painter, state, sprites, exposed);
        painter.restore();
        paintFocusRing(painter);
        return;
    }
    m_drawings.paintBack(painter, size(), dpr, laid);

    if (discUnderSleeve)
        paintDisc(painter, *pose, t, sprites);
    if (look && !m_drawings.sleeveLaid())
        m_drawings.drawSleeve(painter, *look, sprites);

    if (discMoving)
        paintDisc(painter, *pose, t, sprites);

    painter.save();
    painter.setTransform(m_fit.transform());
    m_drawings.deck().live.paint(painter, state, sprites, exposed);
    painter.restore();
    paintFocusRing(painter);
}

QRect TabletopStage::focusRingArea() const
{
    if (!m_keys->showsRing())
        return {};
    const QPainterPath shape = m_fit.transform().map(m_keys->shape(m_keys->focused()));
    return FocusRing::bounds(shape.boundingRect()).toAlignedRect();
}

void TabletopStage::refreshFocusRing()
{
    const QRect ring = focusRingArea();
    if (ring == m_ringArea)
        return;
    update(m_ringArea);
    update(ring);
    m_ringArea = ring;
}

void TabletopStage::paintFocusRing(QPainter &painter)
{
    if (!m_keys->showsRing())
        return;
    // Drawn in window points, so the ring is as wide on a small stage as anywhere else.
    FocusRing::paint(painter, m_fit.transform().map(m_keys->shape(m_keys->focused())));
}

void TabletopStage::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    paintStage(painter, devicePixelRatioF(), &event->region());
}

// Gestures.

void TabletopStage::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_keys->setShowsRing(false);
    // What the hand does shows at the display's rate from the next frame on.
    m_frames.setSteady(false);
    m_gestures->press(event);
}

void TabletopStage::mouseMoveEvent(QMouseEvent *event)
{
    m_gestures->move(event);
}

void TabletopStage::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_gestures->release(event);
}

void TabletopStage::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!m_gestures->doubleClick(event))
        mousePressEvent(event);
}

void TabletopStage::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_gestures->leave();
}

void TabletopStage::keyPressEvent(QKeyEvent *event)
{
    m_frames.setSteady(false);
    if (!m_keys->keyPress(event))
        QWidget::keyPressEvent(event);
}

void TabletopStage::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    m_keys->enter(event->reason());
}

void TabletopStage::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    m_keys->leave();
}

bool TabletopStage::focusNextPrevChild(bool next)
{
    if (hasFocus() && m_keys->moveFocus(next))
        return true;
    return QWidget::focusNextPrevChild(next);
}

bool TabletopStage::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        m_gestures->showToolTip(static_cast<QHelpEvent *>(event));
        return true;
    }
    if (event->type() == QEvent::ShortcutOverride) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier && hasFocus() && m_keys->takesSpace()) {
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

} // namespace velloran
