// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/crate/CardPlacement.h"

#include "scenes/crate/CardOcclusion.h"

#include <algorithm>

namespace velloran::crate {

bool liesForward(const CardPose &pose)
{
    return pose.tilt < -30;
}

QRectF onUpright(const QRectF &upright, double side, const QRectF &r)
{
    return QRectF(upright.left() + r.left() / side * upright.width(), upright.top() + r.top() / side * upright.height(),
                  r.width() / side * upright.width(), r.height() / side * upright.height());
}

QTransform uprightTransform(const QRectF &upright, double side)
{
    return QTransform::fromScale(upright.width() / side, upright.height() / side)
        * QTransform::fromTranslate(upright.left(), upright.top());
}

QRectF frontShadowRect(const QRectF &card, double frontTop)
{
    return QRectF(card.left() + 2, frontTop - 16, card.width() - 4, 16.5);
}

Placement placeCards(QList<CardAt> cards, const PlacementFrame &frame,
                     const std::function<QRectF(qsizetype index)> &opaqueFace)
{
    const CrateGeometry &geometry = frame.geometry;
    const double side = geometry.card;
    const QRectF face(0, 0, side, side);

    // The ones standing, then the ones tipped forward; each by its place in the stack.
    std::sort(cards.begin(), cards.end(), [](const CardAt &a, const CardAt &b) {
        const bool fa = liesForward(a.pose);
        const bool fb = liesForward(b.pose);
        if (fa != fb)
            return fb;
        return a.pose.z != b.pose.z ? a.pose.z < b.pose.z : a.index < b.index;
    });

    std::vector<PlacedCard> placed;
    placed.reserve(size_t(cards.size()));
    for (const CardAt &at : cards) {
        if (at.pose.opacity <= invisibleOpacity)
            continue;
        PlacedCard card;
        card.index = at.index;
        card.pose = at.pose;
        card.transform = geometry.cardTransform(at.pose);
        card.forward = liesForward(at.pose);
        card.quad = card.transform.map(QPolygonF(face));
        card.shadow = at.divider;
        if (!card.forward) {
            // A card standing nearly upright tapers by a few percent at most: it is drawn into
            // the upright rectangle its projection spans, a much cheaper drawing.
            const QPolygonF &q = card.quad;
            const double top = std::min(q[0].y(), q[1].y());
            const double bottom = std::max(q[2].y(), q[3].y());
            const double span = ((q[1].x() - q[0].x()) + (q[2].x() - q[3].x())) / 2;
            card.upright = QRectF(geometry.centreX - span / 2, top, span, bottom - top);
        }
        placed.push_back(std::move(card));
    }
    for (size_t k = 0; k + 1 < placed.size(); ++k) {
        // A card standing behind an opaque one at least as wide shows only above that card's
        // top edge: only that band is drawn, with the front card's shadow on it.
        PlacedCard &card = placed[k];
        const PlacedCard &next = placed[k + 1];
        if (card.forward != next.forward)
            continue;
        const QRectF mine = card.quad.boundingRect();
        const QRectF theirs = next.quad.boundingRect();
        if (next.pose.opacity >= 0.999 && next.pose.tilt > 0 && card.pose.tilt > 0
            && theirs.left() <= mine.left() + 0.5 && theirs.right() >= mine.right() - 0.5)
            card.frontTop = std::min(next.quad[0].y(), next.quad[1].y());
    }

    // From the front back: each card is drawn only where nothing opaque drawn after it lies,
    // the front board's planks or the faces of the cards before it.
    QRegion covered = frame.frontCover;
    const QRegion area = pointsTouched(frame.exposed);
    for (size_t k = placed.size(); k-- > 0;) {
        PlacedCard &card = placed[k];
        const QRectF mine = card.quad.boundingRect();
        if (card.frontTop && *card.frontTop <= mine.top())
            continue;
        card.band = card.frontTop ? QRectF(0, 0, frame.view.width(), *card.frontTop + 1.5) : frame.view;
        QRegion drawn = pointsTouched((card.forward ? mine : card.upright) & card.band);
        if (card.shadow)
            drawn += pointsTouched((card.forward ? card.transform.mapRect(frame.dividerShadow)
                                                 : onUpright(card.upright, side, frame.dividerShadow))
                                   & card.band);
        if (card.frontTop)
            drawn += pointsTouched(frontShadowRect(mine, *card.frontTop));
        card.visible = (drawn & area) - covered;
        // A card that shows nowhere hides nothing in the exposed part that is not hidden
        // already, and its image need not be made.
        if (card.visible.isEmpty() || card.pose.opacity < 0.999)
            continue;
        const QRectF opaque = opaqueFace(card.index);
        if (opaque.isNull())
            continue;
        const QRegion hides = card.forward ? pointsInside(card.transform.map(QPolygonF(opaque)))
                                           : pointsInside(onUpright(card.upright, side, opaque));
        covered += hides & pointsInside(card.band);
    }
    return {std::move(placed), covered & area};
}

} // namespace velloran::crate
