// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/crate/CrateFramePainter.h"

#include "paint/FocusRing.h"
#include "scenes/crate/CardOcclusion.h"
#include "scenes/crate/CrateDrawing.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <vector>

namespace velloran::crate {

using namespace Qt::StringLiterals;

CrateFramePainter::CrateFramePainter(ArtworkOf artwork)
    : m_artwork(std::move(artwork))
{
}

void CrateFramePainter::paint(QPainter &painter, const CrateFrame &frame, qreal dpr, const QRectF &exposed)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const Placement placement = place(frame, dpr, exposed);
    drawRoom(painter, frame.geometry, dpr, exposed, placement.hidden);
    painter.save();
    painter.setClipRect(exposed, Qt::IntersectClip);
    paintCards(painter, frame, dpr, exposed, placement.cards);
    // At whole device pixels: copied as it is, with no resampling (and on this thread: the
    // raster engine hands smooth drawings of many rows to its pooled threads).
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(onDevicePixels(frame.geometry.frontBoard().topLeft(), dpr), frontImage(frame, dpr));
    painter.restore();
}

void CrateFramePainter::drawRoom(QPainter &painter, const CrateGeometry &geometry, qreal dpr, const QRectF &exposed,
                                 const QRegion &hidden)
{
    const QImage &room = m_room.room(geometry, dpr);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (!m_room.holds(geometry, dpr)) {
        // The last room stands in, stretched, while the one for this size is made.
        const double sx = room.width() / std::max(1.0, geometry.view.width());
        const double sy = room.height() / std::max(1.0, geometry.view.height());
        painter.drawImage(exposed, room, QRectF(exposed.x() * sx, exposed.y() * sy, exposed.width() * sx, exposed.height() * sy));
        painter.restore();
        return;
    }
    const QRect pixels = QRectF(exposed.topLeft() * dpr, exposed.size() * dpr).toAlignedRect() & room.rect();
    // Not under what is drawn opaque over it (the cards tipped forward cover much of the
    // stack). Whole device pixels: plain copies.
    const QRegion shows = QRegion(pixels) - QTransform::fromScale(dpr, dpr).map(hidden);
    for (const QRect &part : shows)
        painter.drawImage(QRectF(QPointF(part.topLeft()) / dpr, QSizeF(part.size()) / dpr), room, part);
    painter.restore();
}

// The images kept.

const CrateFramePainter::CardImage &CrateFramePainter::cardImage(const CrateItem &item, double size, qreal dpr)
{
    const QString id = item.identity();
    const std::optional<QImage> artwork = item.isDivider() ? std::nullopt : m_artwork(id);
    const qint64 key = artwork ? artwork->cacheKey() : 0;
    CardImage &card = m_cards[id];
    if (card.image.isNull() || card.artworkKey != key || card.size != size || card.dpr != dpr) {
        card.image = item.isDivider() ? paintDividerCard(size, item.section, dpr)
                                      : paintRecordCard(size, item.entry, artwork, dpr);
        card.opaque = opaqueFace(card.image, size, item.isDivider());
        card.artworkKey = key;
        card.size = size;
        card.dpr = dpr;
    }
    card.lastUse = ++m_uses;
    if (m_cards.size() > cardImageBound) {
        auto oldest = m_cards.begin();
        for (auto it = m_cards.begin(); it != m_cards.end(); ++it)
            if (it->lastUse < oldest->lastUse)
                oldest = it;
        m_cards.erase(oldest);
    }
    return m_cards[id];
}

QPointF CrateFramePainter::onDevicePixels(QPointF at, qreal dpr)
{
    return QPointF(std::floor(at.x() * dpr), std::floor(at.y() * dpr)) / dpr;
}

const QImage &CrateFramePainter::frontImage(const CrateFrame &frame, qreal dpr)
{
    const QRectF board = frame.geometry.frontBoard();
    const QPointF offset = board.topLeft() - onDevicePixels(board.topLeft(), dpr);
    const QString key = u"%1|%2|%3x%4+%5+%6@%7"_s.arg(frame.section, frame.counter.value_or(QString()))
                            .arg(board.width())
                            .arg(board.height())
                            .arg(offset.x())
                            .arg(offset.y())
                            .arg(dpr);
    if (key != m_frontKey || m_front.isNull()) {
        m_front = paintFrontBoard(board.size(), frame.section, frame.counter, dpr, offset);
        m_frontKey = key;
    }
    return m_front;
}

const QList<Sprite> &CrateFramePainter::dividerShadow(double size, qreal dpr)
{
    return m_dividerShadow.get(size, dpr, [&] { return paintDividerShadow(size, dpr); });
}

QRegion CrateFramePainter::frontBoardCover(const CrateFrame &frame, qreal dpr)
{
    // The two planks of the front board; the gap of shadow between them lets a little through.
    // Checked in the board's pixels when it is drawn, not every frame.
    const QImage &board = frontImage(frame, dpr);
    const QRectF at = frame.geometry.frontBoard();
    if (m_frontCoverKey == board.cacheKey() && m_frontCoverAt == at)
        return m_frontCover;
    const QPointF offset = at.topLeft() - onDevicePixels(at.topLeft(), dpr);
    const double gapY = at.height() * 0.52;
    QRegion cover;
    for (const QRectF &plank : {QRectF(0, 0, at.width(), gapY - 1.5), QRectF(0, gapY + 1.5, at.width(), at.height() - gapY - 1.5)}) {
        const QRectF inner = plank.adjusted(1, 1, -1, -1);
        if (opaqueWithin(board, inner.translated(offset)))
            cover += pointsInside(inner.translated(at.topLeft()));
    }
    m_frontCover = cover;
    m_frontCoverKey = board.cacheKey();
    m_frontCoverAt = at;
    return cover;
}

// The cards.

Placement CrateFramePainter::place(const CrateFrame &frame, qreal dpr, const QRectF &exposed)
{
    const double side = frame.geometry.card;
    const QRectF view(QPointF(0, 0), frame.geometry.view);
    QRectF shadowRect;
    for (const Sprite &band : dividerShadow(side, dpr))
        shadowRect |= QRectF(band.origin, band.logicalSize());
    return placeCards(frame.cards, {frame.geometry, view, exposed, frontBoardCover(frame, dpr), shadowRect},
                      [&](qsizetype index) { return cardImage(frame.items[index], side, dpr).opaque; });
}

void CrateFramePainter::paintCards(QPainter &painter, const CrateFrame &frame, qreal dpr, const QRectF &exposed,
                                   const std::vector<PlacedCard> &placed)
{
    const double side = frame.geometry.card;
    const QRectF face(0, 0, side, side);
    const QRectF view(QPointF(0, 0), frame.geometry.view);
    const QList<Sprite> &dividerShadow = this->dividerShadow(side, dpr);

    for (const PlacedCard &card : placed) {
        if (card.visible.isEmpty()) {
            if (card.index == frame.focusRingAround)
                paintFocusRing(painter, card);
            continue;
        }
        const QImage image = cardImage(frame.items[card.index], side, dpr).image;
        const double depth = std::clamp((1 - card.pose.scale) * 1.2, 0.0, 0.3);
        const QColor shade(28, 16, 6, int(255 * depth)); // deeper in the crate, less of the lamp
        // Where the card's square lies: through its perspective when tipped forward, else in
        // the upright rectangle its projection spans.
        const QTransform onView = card.forward ? card.transform : uprightTransform(card.upright, side);
        // While moving, cards are projected row by row. The projection lays the shade on the
        // card before the fade; the two at once take the plain drawing, which fades each on
        // its own.
        const bool byRows = frame.moving && RowProjection::keepsRowsLevel(onView)
            && (depth <= 0.002 || card.pose.opacity >= 0.999);
        // While moving, a card is drawn one visible rectangle at a time, each a plain clip.
        // A still frame draws every card that shows whole: smooth resampling clipped to parts
        // of a card rounds a little differently at each part.
        const bool whole = !frame.moving || (card.forward && !byRows);
        const QList<QRect> parts
            = whole ? QList<QRect>{view.toRect()} : QList<QRect>(card.visible.begin(), card.visible.end());
        for (const QRect &part : parts) {
            painter.save();
            if (!whole)
                painter.setClipRect(part, Qt::IntersectClip);
            painter.save();
            if (card.frontTop)
                painter.setClipRect(card.band, Qt::IntersectClip);
            painter.setOpacity(card.pose.opacity);
            // While the cards move, they are sampled plainly: smooth resampling of a projected
            // image is the most costly part of a frame, and motion hides the difference.
            painter.setRenderHint(QPainter::SmoothPixmapTransform, !frame.moving);
            if (byRows) {
                if (card.shadow) {
                    for (const Sprite &band : dividerShadow)
                        m_rowProjection.draw(painter, band.image,
                                             QTransform::fromTranslate(band.origin.x(), band.origin.y()) * onView,
                                             Qt::transparent, QRectF(part) & card.band & exposed);
                }
                m_rowProjection.draw(painter, image, onView, depth > 0.002 ? shade : QColor(Qt::transparent),
                                     QRectF(part) & card.band & exposed);
            } else if (card.forward) {
                painter.setTransform(card.transform);
                if (card.shadow) {
                    for (const Sprite &band : dividerShadow)
                        painter.drawImage(QRectF(band.origin, band.logicalSize()), band.image);
                }
                painter.drawImage(face, image);
                if (depth > 0.002)
                    painter.fillRect(face, shade);
            } else {
                if (card.shadow) {
                    for (const Sprite &band : dividerShadow)
                        painter.drawImage(onUpright(card.upright, side, QRectF(band.origin, band.logicalSize())),
                                          band.image);
                }
                painter.drawImage(card.upright, image);
                if (depth > 0.002)
                    painter.fillRect(card.upright, shade);
            }
            painter.restore();
            if (card.frontTop) {
                QLinearGradient shadow(0, *card.frontTop - 16, 0, *card.frontTop);
                shadow.setColorAt(0, QColor(0, 0, 0, 0));
                shadow.setColorAt(1, QColor(20, 10, 2, int(110 * card.pose.opacity)));
                painter.fillRect(frontShadowRect(card.quad.boundingRect(), *card.frontTop), shadow);
            }
            painter.restore();
        }
        if (card.index == frame.focusRingAround)
            paintFocusRing(painter, card);
    }
}

void CrateFramePainter::paintFocusRing(QPainter &painter, const PlacedCard &card)
{
    // Round the card as it is drawn; the cards drawn after it lie over the ring.
    if (card.forward) {
        QPainterPath shape;
        shape.addPolygon(card.quad);
        shape.closeSubpath();
        FocusRing::paint(painter, shape);
    } else {
        FocusRing::paint(painter, card.upright, 2);
    }
}

} // namespace velloran::crate
