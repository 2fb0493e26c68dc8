// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scenes/turntable/StageGestures.h"

#include <QObject>
#include <QPainterPath>

#include <optional>

class QKeyEvent;

namespace velloran {

class DeckMotion;
class Turntable;

// The deck's controls as focus stops inside the stage, in the order Tab visits them, and what
// their keys do: Return or Space presses a button, the arrows move the pitch fader a tenth of
// a percent (Page Up and Page Down a percent, Home to the centre) and carry the tonearm over
// the grooves, where Return lowers it and Escape lets it go back.
class StageKeys : public QObject {
    Q_OBJECT

public:
    using Control = StageGestures::Control;

    StageKeys(QObject *parent, Turntable &turntable, const DeckMotion &motion);

    // The stops in Tab order.
    static const QList<Control> &stops();

    // The stop that has the keyboard while the stage has the focus.
    Control focused() const { return m_focused; }
    void setFocused(Control control);
    // The keyboard brought the focus, so the ring shows; the pointer hides it again.
    bool showsRing() const { return m_showsRing; }
    void setShowsRing(bool shows);

    // The focus came in from outside: by Tab to the first stop, by Shift+Tab to the last.
    void enter(Qt::FocusReason reason);
    // The focus went elsewhere: an arm held by the keys goes back.
    void leave();
    // Tab within the stops; false past the last (or before the first), where the focus leaves.
    bool moveFocus(bool next);
    // Whether Space does something at the focused stop (presses a button, lowers a held arm), so
    // the window leaves Space to the stage rather than playing or pausing.
    bool takesSpace() const;
    // A key for the focused stop; false when it does nothing there.
    bool keyPress(QKeyEvent *event);

    // The arm angle the keys hold the tonearm at, if they hold it.
    std::optional<double> heldArm() const { return m_heldArm; }
    // Moves the tonearm held by the keys (taking it up first) by `steps`; Return lowers it there.
    void moveArm(int steps);
    // Takes the tonearm up and holds it at `angle` degrees.
    void holdArm(double angle);
    void lowerArm();
    // An arm held by the keys goes back to where the deck has it.
    void letArmGo();
    // Presses the focused control as a click does; false for the fader and the arm.
    bool press(Control control);
    // The outline the focus ring goes around for a stop, in stage points.
    QPainterPath shape(Control control) const;

Q_SIGNALS:
    void focusedChanged(velloran::StageGestures::Control control);
    void ringChanged();

private:
    Turntable &m_turntable;
    const DeckMotion &m_motion;
    Control m_focused;
    bool m_showsRing = false;
    std::optional<double> m_heldArm;
};

} // namespace velloran
