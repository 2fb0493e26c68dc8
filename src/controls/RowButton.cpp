#include "controls/RowButton.h"

#include "controls/ControlColours.h"

#include <QPainter>
#include <QPainterPath>
#include <QLayout>

namespace velloran {

using panel::white;

RowButton::RowButton(bool highlighted, QWidget *parent)
    : QAbstractButton(parent)
    , m_highlighted(highlighted)
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

QSize RowButton::sizeHint() const
{
    return layout() ? layout()->sizeHint() : QSize(100, 32);
}

QSize RowButton::minimumSizeHint() const
{
    return layout() ? layout()->minimumSize() : QSize(0, 32);
}

void RowButton::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void RowButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void RowButton::paintEvent(QPaintEvent *)
{
    if (!m_highlighted && !m_hovered && !isDown())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 8, 8);
    p.fillPath(shape, isDown() ? white(0.14) : m_highlighted ? panel::ember(38) : white(0.06));
}

} // namespace velloran
