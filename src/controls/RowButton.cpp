// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/RowButton.h"

#include "controls/ControlColours.h"
#include "paint/FocusRing.h"

#include <QPainter>
#include <QPainterPath>
#include <QLayout>

namespace velloran {

using panel::white;

RowButton::RowButton(bool highlighted, QWidget *parent)
    : ControlButton(parent)
    , m_highlighted(highlighted)
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

QSize RowButton::sizeHint() const
{
    // When the row holds a layout, its hints come from the label's layout; without one it falls
    // back to 100 by 32, or 0 by 32 at minimum.
    return layout() ? layout()->sizeHint() : QSize(100, 32);
}

QSize RowButton::minimumSizeHint() const
{
    return layout() ? layout()->minimumSize() : QSize(0, 32);
}

QPainterPath RowButton::focusShape() const
{
    // The ring runs just inside the row, which lies edge to edge with the list's.
    const double inset = FocusRing::margin() - 1;
    QPainterPath shape;
    // The ring's corners are tighter (5) than the background's (8), since it lies inside it.
    shape.addRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 5, 5);
    return shape;
}

void RowButton::paintEvent(QPaintEvent *)
{
    // In the plain state nothing is painted and the list shows through.
    if (!m_highlighted && !isHovered() && !isDown())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 8, 8);
    // Pressed wins over highlighted, which wins over hover.
    p.fillPath(shape, isDown() ? white(0.14) : m_highlighted ? panel::ember(38) : white(0.06));
}

} // namespace velloran
