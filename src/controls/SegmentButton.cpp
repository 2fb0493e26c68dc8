// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/SegmentButton.h"

#include "controls/SegmentedControl.h"

#include <QKeyEvent>

namespace velloran {

SegmentButton::SegmentButton(SegmentedControl &control, qsizetype index, const QString &title)
    : ControlButton(&control)
    , m_control(control)
    , m_index(index)
{
    setText(title);
    setCheckable(true);
    // Clicks pass through to the control beneath, which chooses the segment; the button serves
    // only for focus, keys and assistive technology.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SegmentButton::keyPressEvent(QKeyEvent *event)
{
    const bool reversed = m_control.layoutDirection() == Qt::RightToLeft;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right: {
        // The inequality flips direction in right-to-left layouts, where Left moves to the next
        // segment.
        const bool forward = (event->key() == Qt::Key_Right) != reversed;
        m_control.moveFocus(m_index, forward ? 1 : -1);
        return;
    }
    // Up and Down step by index whatever the layout's direction.
    case Qt::Key_Up:
        m_control.moveFocus(m_index, -1);
        return;
    case Qt::Key_Down:
        m_control.moveFocus(m_index, 1);
        return;
    default:
        // Other keys, such as Space, keep the button's usual handling.
        ControlButton::keyPressEvent(event);
    }
}

QPainterPath SegmentButton::focusShape() const
{
    const double radius = m_control.look().segmentRadius;
    QPainterPath shape;
    // The segment's rect is in the control's points; subtracting the button's position moves it
    // into the button's points, which may be fractional since the button covers the aligned rect.
    shape.addRoundedRect(m_control.segmentRect(m_index).translated(-QPointF(pos())), radius, radius);
    return shape;
}

QWidget *SegmentButton::focusHost() const
{
    // Without a parent the ring falls back to the control itself.
    return m_control.parentWidget() ? m_control.parentWidget() : &m_control;
}

} // namespace velloran
