// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/turntable/StageGestures.h"

#include "playback/Turntable.h"
#include "scenes/deck/DeckGeometry.h"
#include "scenes/deck/DeckMotion.h"
#include "scenes/turntable/Pile.h"
#include "scenes/turntable/StageFit.h"
#include "scenes/turntable/StagePoses.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <QWidget>

#include <cmath>

namespace velloran {

using namespace Qt::StringLiterals;

namespace {

// Movement, in window points, that turns a press into a drag rather than a tap.
constexpr double tapSlop = 4;

// The power button and target light are round, so their square frames only bound the hit area.
bool isCircle(StageGestures::Control c)
{
    return c == StageGestures::Control::power || c == StageGestures::Control::targetLight;
}

} // namespace

// The view is the QObject parent, so the gestures go away with the widget; every reference held
// must outlive it.
StageGestures::StageGestures(QWidget &view, Turntable &turntable, Pile &pile, const StageFit &fit,
                             const DeckMotion &motion)
    : QObject(&view)
    , m_view(view)
    , m_turntable(turntable)
    , m_pile(pile)
    , m_fit(fit)
    , m_motion(motion)
{
}

// The first match wins, so the list order decides which control takes a point where frames
// overlap.
std::optional<StageGestures::Control> StageGestures::controlAt(QPointF p) const
{
    // The tonearm is tested before the deck's buttons because it swings over them and is drawn
    // above them.
    if (armdrag::contains(p, m_motion.arm()))
        return Control::tonearm;
    const struct {
        Control control;
        QRectF frame;
    } targets[] = {
        {Control::power, deck::powerButtonFrame},         {Control::startStop, deck::startStopFrame},
        {Control::speed33, deck::button33Frame},          {Control::speed45, deck::button45Frame},
        {Control::cueLever, deck::cueLeverFrame},         {Control::pitchFader, deck::pitchFaderFrame},
        {Control::targetLight, deck::targetLightFrame},
    };
    for (const auto &target : targets) {
        if (!target.frame.contains(p))
            continue;
        // A point in a round control's frame still misses if it lies in a corner beyond the
        // inscribed circle.
        if (isCircle(target.control)) {
            const QPointF d = p - target.frame.center();
            // For a 20-point frame the radius is 10, so a point 12 points from the centre falls
            // through to the next target.
            if (std::hypot(d.x(), d.y()) > target.frame.width() / 2)
                continue;
        }
        return target.control;
    }
    return std::nullopt;
}

QString StageGestures::name(Control control)
{
    switch (control) {
    case Control::power:
        return u"Power"_s;
    case Control::startStop:
        return u"Start/Stop"_s;
    case Control::speed33:
        return u"33 RPM"_s;
    case Control::speed45:
        return u"45 RPM"_s;
    case Control::cueLever:
        return u"Cue lever"_s;
    case Control::pitchFader:
        return u"Pitch"_s;
    case Control::targetLight:
        return u"Target light"_s;
    case Control::tonearm:
        return u"Tonearm"_s;
    }
    // Only reached for a value outside the enum; every listed control returns above.
    return {};
}

// The buttons and the arm say what they are on their faces; the rest have a tip.
QString StageGestures::toolTip(Control control)
{
    switch (control) {
    case Control::power:
    case Control::cueLever:
    case Control::pitchFader:
    case Control::targetLight:
        return name(control);
    case Control::startStop:
    case Control::speed33:
    case Control::speed45:
    case Control::tonearm:
        break;
    }
    return {};
}

void StageGestures::updateCursor(std::optional<QPointF> p)
{
    // While the arm is dragged the closed hand stays, wherever the pointer is, until release
    // clears m_armDragging.
    if (m_armDragging) {
        m_view.setCursor(Qt::ClosedHandCursor);
        return;
    }
    // A null point (pointer gone) gives the arrow; a pile sleeve gets the pointing hand like a
    // control.
    const std::optional<Control> control = p ? controlAt(*p) : std::nullopt;
    if (control == Control::tonearm)
        m_view.setCursor(Qt::OpenHandCursor);
    else if (control || (p && m_pile.entryAt(*p)))
        m_view.setCursor(Qt::PointingHandCursor);
    else
        m_view.setCursor(Qt::ArrowCursor);
}

void StageGestures::press(QMouseEvent *event)
{
    // Every gesture works in stage points, so hit tests match the deck's frames at any window
    // size.
    const QPointF p = m_fit.toStage(event->position());
    m_pressStage = p;
    m_moved = false;
    m_armDragging = false;
    m_pressed = controlAt(p);
    // A sleeve can be pressed only where no control is, so a control over the pile takes the
    // press.
    m_pressedSleeve = m_pressed ? std::nullopt : m_pile.entryAt(p);
    // Repaints only when a control is pressed, so a frame drawn now can show it through pressed().
    if (m_pressed)
        m_view.update();
}

void StageGestures::move(QMouseEvent *event)
{
    const QPointF p = m_fit.toStage(event->position());
    // Without the left button this is a hover: the pile and the cursor follow, and nothing is
    // dragged.
    if (!(event->buttons() & Qt::LeftButton)) {
        m_pile.pointerMoved(p);
        updateCursor(p);
        return;
    }
    const QPointF moved = p - m_pressStage;
    // The distance is in stage points, so it is scaled to window points first: at scale 0.5 a
    // 10-point move is 5 window points, past the 4-point slop, and the release is no tap.
    if (std::hypot(moved.x(), moved.y()) * m_fit.scale > tapSlop)
        m_moved = true;
    if (m_pressed == Control::tonearm) {
        // The arm starts following only after a move of one stage point, so a plain click on it
        // does not lift it.
        if (!m_armDragging && std::hypot(moved.x(), moved.y()) >= 1) {
            m_armDragging = true;
            updateCursor(p);
        }
        if (m_armDragging)
            m_turntable.setDragAngle(armdrag::angle(p));
    } else if (m_pressed == Control::pitchFader) {
        // The offset is measured from the press point, not from the last move, and the drag object
        // turns it into a new pitch.
        m_turntable.setPitch(m_faderDrag.change(m_turntable.pitch(), moved.y()));
    }
}

void StageGestures::release(QMouseEvent *event)
{
    const QPointF p = m_fit.toStage(event->position());
    // m_pressed is cleared before any action, so updateCursor and pressed() already see the
    // release.
    const std::optional<Control> pressed = m_pressed;
    m_pressed.reset();
    // An arm that was pressed but never dragged is not released, so a click on it changes nothing.
    if (pressed == Control::tonearm) {
        if (m_armDragging) {
            m_armDragging = false;
            m_turntable.releaseArm(armdrag::angle(p));
        }
    } else if (pressed == Control::pitchFader) {
        m_faderDrag.end();
    } else if (pressed && controlAt(p) == pressed) {
        switch (*pressed) {
        case Control::power:
            m_turntable.togglePower();
            break;
        case Control::startStop:
            m_turntable.startStop();
            break;
        case Control::speed33:
            m_turntable.setAt45(false);
            break;
        case Control::speed45:
            m_turntable.setAt45(true);
            break;
        case Control::cueLever:
            m_turntable.cue();
            break;
        case Control::targetLight:
            m_turntable.setTargetLight(!m_turntable.targetLight());
            break;
        case Control::pitchFader:
        case Control::tonearm:
            break;
        }
    } else if (m_pressedSleeve) {
        // The sleeve is clicked only if the one under the release has the same id as the one
        // pressed.
        const std::optional<ShelfEntry> under = m_pile.entryAt(p);
        if (under && under->id() == m_pressedSleeve->id())
            m_pile.click(*m_pressedSleeve);
    }
    m_pressedSleeve.reset();
    m_view.update();
    updateCursor(p);
    // Emitted for any release without movement, even when a control or sleeve also acted.
    if (!m_moved)
        Q_EMIT tapped();
}

bool StageGestures::doubleClick(QMouseEvent *event)
{
    const QPointF p = m_fit.toStage(event->position());
    // Any other button or spot returns false, leaving the event to be handled as a press.
    if (event->button() != Qt::LeftButton || controlAt(p) != Control::pitchFader)
        return false;
    m_turntable.setPitch(PitchFaderDrag::reset());
    // Recording the fader as pressed from here lets later moves drag it from this point and the
    // release end the drag.
    m_pressed = Control::pitchFader;
    m_pressStage = p;
    return true;
}

void StageGestures::leave()
{
    m_pile.pointerMoved(std::nullopt);
    // During an arm drag the closed-hand cursor is kept though the pointer has left.
    if (!m_armDragging)
        m_view.unsetCursor();
}

void StageGestures::showToolTip(QHelpEvent *help)
{
    const QPointF p = m_fit.toStage(help->pos());
    QString text;
    // A control under the point shadows the pile, and controls whose tip is empty hide any tool
    // tip there.
    if (const std::optional<Control> control = controlAt(p))
        text = toolTip(*control);
    else if (const std::optional<ShelfEntry> entry = m_pile.entryAt(p))
        text = entry->title;
    // An empty text hides any tip left from an earlier point.
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), text, &m_view);
}

} // namespace velloran
