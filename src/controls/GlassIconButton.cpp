// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/GlassIconButton.h"

#include "controls/ControlColours.h"

#include <QPainter>
#include <QPainterPath>

namespace velloran {

using panel::white;

// The tip serves as both tooltip and accessible name, and the fixed 28 by 28 size matches the size
// hint, so layouts never stretch the disc.
GlassIconButton::GlassIconButton(Icon icon, bool on, const QString &tip, QWidget *parent)
    : ControlButton(parent)
    , m_icon(icon)
    , m_on(on)
{
    setToolTip(tip);
    setAccessibleName(tip);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(28, 28);
}

QPainterPath GlassIconButton::focusShape() const
{
    QPainterPath shape;
    // The same half-point inset as the painted disc, so the focus ring follows the disc's edge
    // rather than the widget's square.
    shape.addEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    return shape;
}

void GlassIconButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset by half a point so the 1-point rim stroke lies wholly inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Order matters: disabled wins, then pressed, then on, then hover, so a pressed on-button
    // shows 0.22 and a hovered on-button stays at 0.2.
    const double alpha = !isEnabled() ? 0.04 : isDown() ? 0.22 : m_on ? 0.2 : isHovered() ? 0.14 : 0.08;
    p.setPen(QPen(white(0.14), 1));
    p.setBrush(white(alpha));
    p.drawEllipse(box);

    const QColor ink = !isEnabled() ? panel::faint() : m_on ? panel::ember() : panel::bright();
    QPen pen(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // Every icon is drawn about the disc's centre; chevronLeft, for example, spans x from -3 to 2
    // and y from -5 to 5.
    p.translate(box.center());
    QPainterPath path;
    switch (m_icon) {
    case Icon::chevronLeft:
        path.moveTo(2, -5);
        path.lineTo(-3, 0);
        path.lineTo(2, 5);
        p.drawPath(path);
        break;
    case Icon::chevronRight:
        path.moveTo(-2, -5);
        path.lineTo(3, 0);
        path.lineTo(-2, 5);
        p.drawPath(path);
        break;
    case Icon::reload: {
        const QRectF arc(-5.5, -5.5, 11, 11);
        // The arc starts at 60 degrees and sweeps 270, leaving a gap; the arrowhead's tip sits
        // near the arc's start (5.5 times cos 60 is 2.75, and 5.5 times sin 60 is 4.76, upward),
        // nudged 0.2 right.
        path.arcMoveTo(arc, 60);
        path.arcTo(arc, 60, 270);
        p.drawPath(path);
        QPainterPath head;
        const QPointF tip(2.75 + 0.2, -4.76);
        head.moveTo(tip + QPointF(-3.2, -1.6));
        head.lineTo(tip);
        head.lineTo(tip + QPointF(-0.6, 3.4));
        p.drawPath(head);
        break;
    }
    case Icon::pin:
    case Icon::pinFill: {
        // A drawing pin seen from the side, leaning a little.
        p.rotate(35);
        QPainterPath body;
        body.moveTo(-3.2, -6);
        body.lineTo(3.2, -6);
        body.lineTo(2.2, -1.2);
        body.lineTo(4.6, 1.4);
        body.lineTo(-4.6, 1.4);
        body.lineTo(-2.2, -1.2);
        body.closeSubpath();
        // The outline pin keeps the empty brush set above; only pinFill fills its body with the
        // ink.
        if (m_icon == Icon::pinFill)
            p.setBrush(ink);
        p.drawPath(body);
        // The needle runs down from the body's base at y 1.4, in the same rotated frame.
        p.drawLine(QPointF(0, 1.4), QPointF(0, 7));
        break;
    }
    }
}

} // namespace velloran
