// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/deck/DeckButton.h"

#include "paint/Fonts.h"
#include "paint/SoftShadow.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace velloran {

Sprite DeckButtonRenderer::render(const DeckButtonStyle &style, bool down, const Palette &palette,
                                  qreal devicePixelRatio)
{
    // The face is shorter than the frame by the travel. The slab always sits at the travel's
    // depth, while the face sits at 0 when up and at the travel when down. For a 30-high button,
    // the face is 27 high; when up, the slab shows as a 3-point edge below the face, and when down
    // the face hides it.
    const double travel = DeckButtonStyle::travel;
    const double radius = DeckButtonStyle::cornerRadius;
    const QSizeF faceSize(style.size.width(), style.size.height() - travel);
    const double faceTop = DeckButtonStyle::faceOffset(down);

    QPainterPath face;
    face.addRoundedRect(QRectF(QPointF(0, faceTop), faceSize), radius, radius);
    QPainterPath slab;
    slab.addRoundedRect(QRectF(QPointF(0, travel), faceSize), radius, radius);

    // When the button is down the shadow is tighter, fainter in spread and barely offset, as if
    // the button sits closer to the panel.
    const Sprite shadow = down ? softShadow(slab, 1.5, QColor(0, 0, 0, qRound(255 * 0.3)), {0, 1}, devicePixelRatio)
                               : softShadow(slab, 4.0, QColor(0, 0, 0, qRound(255 * 0.28)), {0, 5}, devicePixelRatio);

    const QRectF frame(QPointF(0, 0), style.size);
    const QRectF bounds = QRectF(shadow.origin, shadow.logicalSize()).united(frame);
    Sprite sprite{makeCanvas(bounds.size(), devicePixelRatio), bounds.topLeft()};
    QPainter p(&sprite.image);
    prepare(p);
    p.translate(-bounds.topLeft());
    shadow.draw(p);

    // The slab is filled before the face so that the face covers it wherever the two overlap.
    p.fillPath(slab, QColor(159, 157, 151));

    QLinearGradient fill(0, faceTop, 0, faceTop + faceSize.height());
    fill.setColorAt(0.0, QColor(251, 250, 247));
    fill.setColorAt(1.0, QColor(216, 214, 208));
    p.fillPath(face, fill);
    QLinearGradient gloss(0, faceTop, 0, faceTop + faceSize.height() / 2);
    gloss.setColorAt(0.0, QColor(255, 255, 255, 190));
    gloss.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.fillPath(face, gloss);
    QPainterPath hairline;
    // The hairline is inset half a point with a radius half a point smaller, so the 1-point stroke
    // stays inside the face and follows its corners.
    hairline.addRoundedRect(QRectF(QPointF(0.5, faceTop + 0.5), faceSize - QSizeF(1, 1)), radius - 0.5, radius - 0.5);
    p.strokePath(hairline, QPen(QColor(0, 0, 0, 38), 1.0));

    QFont font = fonts::font(fonts::mono(), 11, style.weight);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.1);
    p.setFont(font);
    p.setPen(palette.buttonInk);
    // The title is centred in the face's own rectangle, so it moves down with the face when the
    // button is pressed.
    p.drawText(QRectF(QPointF(0, faceTop), faceSize), Qt::AlignCenter, style.title);
    return sprite;
}

const Sprite &DeckButtonRenderer::sprite(const DeckButtonStyle &style, bool down, qreal devicePixelRatio,
                                         const Palette &palette)
{
    // Up and down drawings are kept in separate caches, so switching between them never draws
    // anything again.
    auto &cache = down ? m_down : m_up;
    // Whether the button is latched only decides which of the two drawings shows, so both
    // stay kept while the motor or the speed changes.
    DeckButtonStyle drawing = style;
    drawing.engaged = false;
    return cache.get(Key{drawing, palette}, devicePixelRatio,
                     [&] { return render(drawing, down, palette, devicePixelRatio); });
}

} // namespace velloran
