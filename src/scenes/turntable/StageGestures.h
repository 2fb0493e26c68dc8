// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/ShelfEntry.h"
#include "scenes/deck/PitchFader.h"

#include <QObject>
#include <QPointF>
#include <QString>

#include <optional>

class QHelpEvent;
class QMouseEvent;
class QWidget;

namespace velloran {

class DeckMotion;
class Pile;
class StageFit;
class Turntable;

// What the pointer does on the tabletop: the deck's controls pressed, the tonearm and the
// pitch fader dragged, a sleeve of the pile picked, the cursor and the tool tips over them.
// Every gesture ends in an operation of the turntable.
class StageGestures : public QObject {
    Q_OBJECT

public:
    // The deck's hit targets.
    enum class Control { power, startStop, speed33, speed45, cueLever, pitchFader, targetLight, tonearm };
    Q_ENUM(Control)

    // `view` is the widget the gestures happen on; `fit` and `motion` are the stage's own.
    StageGestures(QWidget &view, Turntable &turntable, Pile &pile, const StageFit &fit, const DeckMotion &motion);

    // The control at a stage point, topmost first.
    std::optional<Control> controlAt(QPointF stagePoint) const;
    // What a control is called, in its tooltip and for screen readers.
    static QString name(Control control);
    static QString toolTip(Control control);
    // The control held down by the pointer now.
    std::optional<Control> pressed() const { return m_pressed; }

    void press(QMouseEvent *event);
    void move(QMouseEvent *event);
    void release(QMouseEvent *event);
    // A double-click on the pitch fader puts the pitch back to the centre; false for any
    // other, which is then a press.
    bool doubleClick(QMouseEvent *event);
    void leave();
    void showToolTip(QHelpEvent *event);

Q_SIGNALS:
    // A tap anywhere on the table, alongside whatever the tap does there.
    void tapped();

private:
    void updateCursor(std::optional<QPointF> stagePoint);

    QWidget &m_view;
    Turntable &m_turntable;
    Pile &m_pile;
    const StageFit &m_fit;
    const DeckMotion &m_motion;

    std::optional<Control> m_pressed;
    QPointF m_pressStage;
    bool m_armDragging = false;
    PitchFaderDrag m_faderDrag;
    std::optional<ShelfEntry> m_pressedSleeve;
    bool m_moved = false;
};

} // namespace velloran
