#include "controls/PillButton.h"

#include "controls/ControlColours.h"
#include "paint/Fonts.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace velloran {

using panel::white;

namespace {

QFont pillFont()
{
    return fonts::font(fonts::sans(), 13, QFont::Medium);
}

} // namespace

PillButton::PillButton(const QString &title, bool primary, QWidget *parent)
    : ControlButton(parent)
    , m_primary(primary)
{
    setText(title);
    setCursor(Qt::PointingHandCursor);
    setFont(pillFont());
}

QSize PillButton::sizeHint() const
{
    const QFontMetricsF metrics(font());
    return {int(std::ceil(metrics.horizontalAdvance(text()))) + 28, 30};
}

QPainterPath PillButton::focusShape() const
{
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, box.height() / 2, box.height() / 2);
    return shape;
}

void PillButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = focusShape();
    if (m_primary) {
        QColor fill = panel::cream();
        if (isDown())
            fill = fill.darker(112);
        else if (isHovered())
            fill = fill.lighter(104);
        p.fillPath(shape, fill);
        p.setPen(panel::ink());
    } else {
        p.fillPath(shape, white(isDown() ? 0.18 : isHovered() ? 0.13 : 0.08));
        p.strokePath(shape, QPen(white(0.14), 1));
        p.setPen(panel::bright());
    }
    p.setFont(font());
    p.drawText(QRectF(rect()), Qt::AlignCenter, text());
}

} // namespace velloran
