// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/PillButton.h"

#include "controls/ControlColours.h"
#include "paint/Fonts.h"
#include "paint/TextScaleFollowing.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace velloran {

using panel::white;

// Only the font and the faces are set, so a glass pill keeps the defaults: height 30, padding 14,
// round ends and a fill half a point in.
PillLook PillLook::glass(bool primary)
{
    PillLook look;
    look.font = [] { return fonts::text(fonts::sans(), 13, QFont::Medium); };
    if (primary) {
        const QColor cream = panel::cream();
        // Top equals bottom, so paintEvent fills flat; the transparent rim means no rim is
        // stroked.
        look.rest = {cream, cream, Qt::transparent, panel::ink()};
        look.hovered = {cream.lighter(104), cream.lighter(104), Qt::transparent, panel::ink()};
        look.pressed = {cream.darker(112), cream.darker(112), Qt::transparent, panel::ink()};
    } else {
        // The secondary faces differ only in the fill's alpha; each keeps the same faint rim and
        // bright ink.
        const auto face = [](double alpha) { return Face{white(alpha), white(alpha), white(0.14), panel::bright()}; };
        look.rest = face(0.08);
        look.hovered = face(0.13);
        look.pressed = face(0.18);
    }
    return look;
}

// Unlike glass, a plate has fixed corners, fills out to its edge, shrinks when pressed and dims to
// 60 % when disabled.
PillLook PillLook::plate(bool prominent)
{
    PillLook look;
    look.font = [] { return fonts::text(fonts::sans(), 14, QFont::Medium); };
    look.height = 34;
    look.padding = 18;
    look.radius = 9;
    look.fillInset = 0;
    look.shrinksWhenPressed = true;
    look.disabledOpacity = 0.6;
    if (prominent) {
        const QColor rim(255, 255, 255, 120);
        const QColor ink(24, 20, 16);
        const QColor top(246, 242, 234);
        const QColor lit(255, 252, 246);
        look.rest = {top, top.darker(106), rim, ink};
        look.hovered = {lit, lit.darker(106), rim, ink};
        look.pressed = {lit, lit.darker(112), rim, ink};
    } else {
        const QColor rim(255, 255, 255, 36);
        look.rest = {white(30 / 255.0), white(18 / 255.0), rim, panel::bright()};
        look.hovered = {white(46 / 255.0), white(30 / 255.0), rim, panel::bright()};
        // Pressed reuses the hovered colours; the shrink alone shows the press.
        look.pressed = look.hovered;
    }
    return look;
}

PillButton::PillButton(const QString &title, bool primary, QWidget *parent)
    : PillButton(title, PillLook::glass(primary), parent)
{
}

PillButton::PillButton(const QString &title, PillLook look, QWidget *parent)
    : ControlButton(parent)
    , m_look(std::move(look))
{
    setText(title);
    setCursor(Qt::PointingHandCursor);
    fonts::setTextFont(*this, m_look.font);
}

QSizeF PillButton::faceSize() const
{
    // Width is the title's rounded-up advance plus padding on both sides, e.g. 60.3 gives 61 + 28
    // = 89 for glass; height is the larger of the look's height and the font height plus 10, e.g.
    // 16.8 gives 27, so 30 wins.
    const QFontMetricsF metrics(font());
    // Taller than the look's height only for a large desktop font, with room above and below.
    return {std::ceil(metrics.horizontalAdvance(text())) + 2 * m_look.padding,
            std::max(m_look.height, std::ceil(metrics.height()) + 10)};
}

QSize PillButton::sizeHint() const
{
    return faceSize().toSize();
}

void PillButton::placeFace(const QRectF &face)
{
    // The aligned rect grows outward to whole pixels: a face at x 10.5 and 89 wide is covered by x
    // 10 to 100, leaving an offset of 0.5.
    const QRect covered = face.toAlignedRect();
    m_faceOffset = face.topLeft() - QPointF(covered.topLeft());
    setGeometry(covered);
    // The geometry changed, so the focus ring is refreshed to follow the new face.
    refreshFocusRing();
}

void PillButton::setOpacity(double opacity)
{
    // An unchanged opacity skips the repaint.
    if (opacity == m_opacity)
        return;
    m_opacity = opacity;
    update();
}

void PillButton::changeEvent(QEvent *event)
{
    // A pill that cannot be pressed does not offer itself to the pointer.
    if (event->type() == QEvent::EnabledChange)
        setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    ControlButton::changeEvent(event);
}

QRectF PillButton::faceRect() const
{
    // A null offset means the face was never placed between pixels, so it fills the whole widget.
    if (m_faceOffset.isNull())
        return QRectF(rect());
    // Otherwise the face keeps its own size at the offset, and the pixels partly covered around it
    // stay empty.
    return {m_faceOffset, faceSize()};
}

QPainterPath PillButton::outline(const QRectF &face, double inset) const
{
    const QRectF box = face.adjusted(inset, inset, -inset, -inset);
    // A given radius is measured on the button's edge, so it shrinks by the inset to keep the
    // curves concentric, e.g. 9 at 0.5 in gives 8.5; round ends take half the inset box's height.
    const double radius = m_look.radius ? *m_look.radius - inset : box.height() / 2;
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);
    return shape;
}

QPainterPath PillButton::focusShape() const
{
    // The ring follows the fill's outline, not the widget's rectangle.
    return outline(faceRect(), m_look.fillInset);
}

void PillButton::paintEvent(QPaintEvent *)
{
    // A fully faded pill draws nothing, not even its title.
    if (m_opacity <= 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The opacities multiply: a scene faded to 0.5 with a disabled plate gives 0.5 times 0.6,
    // which is 0.3.
    p.setOpacity(m_opacity * (isEnabled() ? 1 : m_look.disabledOpacity));
    // A disabled pill never looks pressed or hovered; it shows its rest face.
    const bool down = isEnabled() && isDown();
    const PillLook::Face &face = !isEnabled() ? m_look.rest : down ? m_look.pressed : isHovered() ? m_look.hovered : m_look.rest;
    QRectF plate = faceRect();
    if (down && m_look.shrinksWhenPressed)
        plate = QRectF(plate.center() - QPointF(plate.width(), plate.height()) * 0.485, plate.size() * 0.97);
    const QPainterPath shape = outline(plate, m_look.fillInset);
    // Equal colours are filled flat; others get a vertical gradient over the plate.
    if (face.top == face.bottom) {
        p.fillPath(shape, face.top);
    } else {
        QLinearGradient fill(plate.topLeft(), plate.bottomLeft());
        fill.setColorAt(0, face.top);
        fill.setColorAt(1, face.bottom);
        p.fillPath(shape, fill);
    }
    if (face.rim.alpha() > 0)
        p.strokePath(outline(plate, 0.5), QPen(face.rim, 1));
    p.setFont(font());
    p.setPen(face.ink);
    // The title is centred in the possibly shrunken plate, so it stays centred as the plate
    // shrinks.
    p.drawText(plate, Qt::AlignCenter, text());
}

} // namespace velloran
