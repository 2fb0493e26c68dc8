// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/SearchField.h"

#include "controls/ControlColours.h"
#include "paint/FocusRing.h"
#include "paint/Fonts.h"
#include "paint/TextScaleFollowing.h"

#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace velloran {

namespace {

// The left edge of the magnifier's circle, in points from the field's left.
constexpr int lensLeft = 16;
// Where the typed text starts, clear of the magnifier.
constexpr int textLeft = 44;
// The pill's own height, without the room kept around it for the focus ring.
constexpr int pillHeight = 36;

} // namespace

QFont SearchField::textFont(Look look)
{
    // The bare field, on a plate of its own, takes a larger font than the pill.
    return fonts::text(fonts::sans(), look == Look::bare ? 16 : 13.5);
}

SearchField::SearchField(Look look, const QString &placeholder, QWidget *parent)
    : QLineEdit(parent)
    , m_look(look)
{
    setAccessibleName(u"Find"_s);
    setPlaceholderText(placeholder);
    setFrame(false);
    fonts::setTextFont(*this, [look] { return textFont(look); });
    // The left margin, textLeft less 2 (42), keeps text off the magnifier; a pill also keeps the
    // ring's margin on the right, since its glass is inset by it.
    setTextMargins(textLeft - 2, 0, look == Look::pill ? 12 + int(FocusRing::margin()) : 12, 0);
    QPalette colours = palette();
    // A transparent base, with no frame and a translucent background, lets the glass painted here
    // or behind show through the line edit.
    colours.setColor(QPalette::Base, Qt::transparent);
    colours.setColor(QPalette::Text, panel::bright());
    colours.setColor(QPalette::PlaceholderText, panel::faint());
    colours.setColor(QPalette::Highlight, panel::ember(150));
    colours.setColor(QPalette::HighlightedText, panel::bright());
    setPalette(colours);
    setAttribute(Qt::WA_TranslucentBackground);
}

QSize SearchField::sizeHint() const
{
    // A pill leaves room around itself for the focus ring.
    return {240, m_look == Look::pill ? pillHeight + 2 * int(FocusRing::margin()) : 44};
}

void SearchField::paintEvent(QPaintEvent *event)
{
    {
        // The painter lives only in this block, so it is gone before the line edit opens its own
        // painter on the same widget.
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (m_look == Look::pill) {
            const double m = FocusRing::margin();
            // The pill is inset by the ring's margin so the ring drawn around it stays inside the
            // widget.
            const QRectF box = QRectF(rect()).adjusted(m, m, -m, -m);
            const double radius = box.height() / 2;
            QPainterPath shape;
            shape.addRoundedRect(box, radius, radius);
            // The glass brightens while the field has the focus.
            p.fillPath(shape, panel::white(hasFocus() ? 0.10 : 0.06));
            p.strokePath(shape, QPen(panel::hairline(), 1));
            if (hasFocus())
                FocusRing::paint(p, shape);
        }
        const double size = m_look == Look::pill ? 5.0 : 6.0;
        // The lens centre lies at 16 + radius + 2 (23 for a pill, 24 bare), raised 1.5 above the
        // middle to leave room for the handle below.
        const QPointF lens(lensLeft + size + 2, height() / 2.0 - 1.5);
        p.setPen(QPen(panel::dim(), 1.8, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(lens, size, size);
        // The handle starts about on the circle (0.72 of the radius on each axis, near cos 45
        // degrees) and ends at 1.5 radii out.
        p.drawLine(lens + QPointF(size * 0.72, size * 0.72), lens + QPointF(size * 1.5, size * 1.5));
    }
    // The line edit draws its text and cursor over the glass and magnifier.
    QLineEdit::paintEvent(event);
}

} // namespace velloran
