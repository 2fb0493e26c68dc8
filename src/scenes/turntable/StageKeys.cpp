// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/turntable/StageKeys.h"

#include "controls/ControlButton.h"
#include "playback/Turntable.h"
#include "scenes/deck/DeckGeometry.h"
#include "scenes/deck/DeckMotion.h"
#include "scenes/deck/PitchFader.h"
#include "scenes/turntable/StagePoses.h"

#include <QKeyEvent>

#include <utility>

namespace velloran {

// Focus starts at the first stop, the power button, before the stage is ever entered.
StageKeys::StageKeys(QObject *parent, Turntable &turntable, const DeckMotion &motion)
    : QObject(parent)
    , m_turntable(turntable)
    , m_motion(motion)
    , m_focused(stops().front())
{
}

// One static list serves every call; focus moves and Tab wrapping are worked out from its indices.
const QList<StageKeys::Control> &StageKeys::stops()
{
    // Along the front of the plinth, then up its right side to the arm.
    static const QList<Control> order{Control::power,       Control::startStop, Control::speed33,
                                      Control::speed45,     Control::targetLight, Control::pitchFader,
                                      Control::cueLever,    Control::tonearm};
    return order;
}

void StageKeys::setFocused(Control control)
{
    // Setting the same stop again emits nothing.
    if (control == m_focused)
        return;
    // Leaving the tonearm stop lets go of an arm the keys hold, so it is not left hanging when
    // another control has focus.
    if (m_focused == Control::tonearm)
        letArmGo();
    m_focused = control;
    Q_EMIT focusedChanged(control);
    Q_EMIT ringChanged();
}

void StageKeys::setShowsRing(bool shows)
{
    if (shows == m_showsRing)
        return;
    m_showsRing = shows;
    Q_EMIT ringChanged();
}

void StageKeys::enter(Qt::FocusReason reason)
{
    // Kept so that a focus arriving on the stop that already had it still announces that stop
    // below.
    const Control before = m_focused;
    if (reason == Qt::TabFocusReason)
        setFocused(stops().front());
    else if (reason == Qt::BacktabFocusReason)
        setFocused(stops().back());
    // A first focus that comes with the window follows the last input, as the controls' does.
    if (focusByKeyboard(reason).value_or(keyboardInUse()))
        setShowsRing(true);
    // setFocused already emitted when the stop changed; this covers entering on the same stop.
    if (m_focused == before)
        Q_EMIT focusedChanged(m_focused);
}

void StageKeys::leave()
{
    letArmGo();
    setShowsRing(false);
}

bool StageKeys::moveFocus(bool next)
{
    // Past either end leaves the focus where it is: from tonearm (index 7) forward gives 8, equal
    // to the size 8, so false lets the window move focus on.
    const qsizetype at = stops().indexOf(m_focused) + (next ? 1 : -1);
    if (at < 0 || at >= stops().size())
        return false;
    setFocused(stops()[at]);
    setShowsRing(true);
    return true;
}

bool StageKeys::press(Control control)
{
    // These match the pointer's actions on release, so a key and a click do the same thing.
    switch (control) {
    case Control::power:
        m_turntable.togglePower();
        return true;
    case Control::startStop:
        m_turntable.startStop();
        return true;
    case Control::speed33:
        m_turntable.setAt45(false);
        return true;
    case Control::speed45:
        m_turntable.setAt45(true);
        return true;
    case Control::cueLever:
        m_turntable.cue();
        return true;
    case Control::targetLight:
        m_turntable.setTargetLight(!m_turntable.targetLight());
        return true;
    case Control::pitchFader:
    case Control::tonearm:
        break;
    }
    return false;
}

void StageKeys::moveArm(int steps)
{
    // Steps from the held angle if the keys hold the arm, otherwise from where the deck shows it
    // now.
    holdArm(armkeys::step(m_heldArm.value_or(m_motion.arm()), steps));
}

void StageKeys::holdArm(double angle)
{
    m_heldArm = angle;
    // Every move of the held arm goes to the turntable as a drag angle.
    m_turntable.setDragAngle(m_heldArm);
}

void StageKeys::lowerArm()
{
    // Clears the hold before releasing, so the arm is lowered once; with no held arm nothing
    // happens.
    if (const std::optional<double> arm = std::exchange(m_heldArm, std::nullopt))
        m_turntable.releaseArm(*arm);
}

void StageKeys::letArmGo()
{
    // Clearing the drag angle only when something was held avoids disturbing a drag the pointer
    // owns.
    if (std::exchange(m_heldArm, std::nullopt))
        m_turntable.setDragAngle(std::nullopt);
}

bool StageKeys::takesSpace() const
{
    // Space is wanted by buttons and by a held arm; the fader ignores Space, and an unheld arm has
    // nothing to lower.
    switch (m_focused) {
    case Control::pitchFader:
        return false;
    case Control::tonearm:
        return m_heldArm.has_value();
    default:
        return true;
    }
}

bool StageKeys::keyPress(QKeyEvent *event)
{
    // Any modifier but the keypad flag declines the key, so Shift+Tab and shortcuts reach the
    // window.
    if (event->modifiers() & ~Qt::KeypadModifier)
        return false;
    const int key = event->key();
    const bool pressKey = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
    bool handled = true;
    switch (m_focused) {
    case Control::pitchFader: {
        // The knob moves the way the arrow points: down is faster.
        const double pitch = m_turntable.pitch();
        // Down is +1 and Page Down +10 steps; Home puts the pitch at the centre.
        if (key == Qt::Key_Down)
            m_turntable.setPitch(PitchFaderDrag::stepped(pitch, 1));
        else if (key == Qt::Key_Up)
            m_turntable.setPitch(PitchFaderDrag::stepped(pitch, -1));
        else if (key == Qt::Key_PageDown)
            m_turntable.setPitch(PitchFaderDrag::stepped(pitch, 10));
        else if (key == Qt::Key_PageUp)
            m_turntable.setPitch(PitchFaderDrag::stepped(pitch, -10));
        else if (key == Qt::Key_Home)
            m_turntable.setPitch(PitchFaderDrag::reset());
        else
            handled = false;
        break;
    }
    case Control::tonearm:
        // Left and Up swing the arm in over the record, towards the label.
        if (key == Qt::Key_Left || key == Qt::Key_Up)
            moveArm(1);
        else if (key == Qt::Key_Right || key == Qt::Key_Down)
            moveArm(-1);
        else if (key == Qt::Key_PageUp)
            moveArm(armkeys::steps / 10);
        else if (key == Qt::Key_PageDown)
            moveArm(-armkeys::steps / 10);
        else if (pressKey && m_heldArm)
            lowerArm();
        else if (key == Qt::Key_Escape && m_heldArm)
            letArmGo();
        else
            handled = false;
        break;
    default:
        // Auto-repeat is ignored, so holding Space presses a button once rather than toggling it
        // on and off.
        handled = pressKey && !event->isAutoRepeat() && press(m_focused);
        break;
    }
    // Any key that did something shows the focus ring, even when the focus came by the pointer.
    if (handled)
        setShowsRing(true);
    return handled;
}

QPainterPath StageKeys::shape(Control control) const
{
    QPainterPath path;
    switch (control) {
    case Control::power:
        path.addEllipse(deck::powerButtonFrame);
        break;
    case Control::targetLight:
        path.addEllipse(deck::targetLightFrame);
        break;
    case Control::startStop:
        path.addRoundedRect(deck::startStopFrame, 5, 5);
        break;
    case Control::speed33:
        path.addRoundedRect(deck::button33Frame, 5, 5);
        break;
    case Control::speed45:
        path.addRoundedRect(deck::button45Frame, 5, 5);
        break;
    case Control::cueLever:
        path.addRoundedRect(deck::cueLeverFrame, 6, 6);
        break;
    case Control::pitchFader:
        path.addRoundedRect(deck::pitchFaderFrame, 6, 6);
        break;
    case Control::tonearm: {
        // The arm's handle, with round ends, turned with the arm.
        QPainterPath strip;
        // The strip runs from the pivot along the arm's length, its corners radius half the width
        // so both ends are round.
        const double half = armdrag::width / 2;
        strip.addRoundedRect(QRectF(-half, 0, armdrag::width, armdrag::length), half, half);
        QTransform turn;
        turn.translate(deck::tonearmPivot.x(), deck::tonearmPivot.y());
        // Rotated by the arm's angle now, so the ring follows the arm as it swings.
        turn.rotate(m_motion.arm());
        path = turn.map(strip);
        break;
    }
    }
    return path;
}

} // namespace velloran
