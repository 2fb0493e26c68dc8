// SPDX-License-Identifier: GPL-3.0-or-later
// Where the cards of a frame are drawn and what of each shows, checked point by point against
// the cards' shapes: nothing that shows is left out, and nothing hidden behind an opaque face
// is drawn.

#include "scenes/crate/CardOcclusion.h"
#include "scenes/crate/CardPlacement.h"

#include <QHash>

#include <gtest/gtest.h>

#include <set>

using namespace velloran;
using namespace velloran::crate;

namespace {

const CrateGeometry geometry = CrateGeometry::fit(QSizeF(1200, 800));
const QRectF view(0, 0, 1200, 800);

// The cards built around `current`, each at its pose on the way from where it stood for
// `previous`, `t` of the way; every fifth item a divider.
QList<CardAt> cardsBetween(qsizetype previous, qsizetype current, double t)
{
    QList<CardAt> cards;
    for (qsizetype i = 0; i < 40; ++i) {
        const bool near = isBuilt(i - current) || isBuilt(i - previous);
        if (!near)
            continue;
        cards.append({i, CardPose::mix(CardPose::at(i - previous), CardPose::at(i - current), t), i % 5 == 0});
    }
    return cards;
}

// The face of every card is opaque but for an edge of 4 points; a divider's below its tab.
QRectF opaqueFaceOf(const CardAt &card)
{
    const double side = geometry.card;
    return QRectF(0, card.divider ? 40 : 0, side, card.divider ? side - 40 : side).adjusted(4, 4, -4, -4);
}

PlacementFrame frameFor(QRectF exposed = view)
{
    return {geometry, view, exposed, pointsInside(geometry.frontBoard().adjusted(0, 2, 0, 0)), QRectF(-24, -24, geometry.card + 48, geometry.card + 48)};
}

// Where a placed card covers the view with its face, less `inset` points all round, as a
// test of one point.
bool faceHolds(const PlacedCard &card, const QRectF &cardRect, QPointF point)
{
    if (!card.band.contains(point))
        return false;
    if (card.forward)
        return card.transform.map(QPolygonF(cardRect)).containsPoint(point, Qt::OddEvenFill);
    return onUpright(card.upright, geometry.card, cardRect).contains(point);
}

} // namespace

TEST(CardPlacement, TheOrderOfDrawingAndWhatIsLeftOut)
{
    std::set<qsizetype> asked;
    const std::vector<PlacedCard> placed = placeCards(cardsBetween(5, 5, 1), frameFor(), [&](qsizetype index) {
        asked.insert(index);
        return opaqueFaceOf({index, {}, index % 5 == 0});
    }).cards;
    // Standing from the back (the last built) to the current card, then the passed ones
    // tipped forward, the nearest last; cards past the twelfth behind are invisible.
    QList<qsizetype> order;
    for (const PlacedCard &card : placed)
        order.append(card.index);
    EXPECT_EQ(order, (QList<qsizetype>{17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 2, 3, 4}));
    for (const PlacedCard &card : placed)
        EXPECT_EQ(card.forward, card.index < 5) << card.index;

    // Each card standing behind another shows above that one's top edge only; the current
    // card stands in front of them all.
    for (size_t k = 0; k + 1 < placed.size(); ++k) {
        const PlacedCard &card = placed[k];
        if (card.forward || placed[k + 1].forward) {
            EXPECT_FALSE(card.frontTop) << card.index;
            continue;
        }
        ASSERT_TRUE(card.frontTop) << card.index;
        EXPECT_LT(card.visible.boundingRect().top(), *card.frontTop) << card.index;
        EXPECT_LE(card.visible.boundingRect().bottom(), *card.frontTop + 1) << card.index;
    }
    // The image of a card is made only when something of it shows.
    for (const PlacedCard &card : placed)
        EXPECT_EQ(asked.contains(card.index), !card.visible.isEmpty()) << card.index;
}

// At rest, on the way forwards, in a quick run back, fading, and drawn only in part: at every
// point the topmost card holding it is drawn there (unless the front board hides it), and no
// card is drawn where an opaque face drawn after it holds the point with a margin to spare.
TEST(CardPlacement, EveryPointThatShowsIsDrawnAndNoneHidden)
{
    const struct {
        const char *name;
        qsizetype previous, current;
        double t;
        QRectF exposed;
    } cases[] = {
        {"at rest", 5, 5, 1, view},
        {"forwards", 5, 6, 0.4, view},
        {"overshooting", 5, 6, 1.08, view},
        {"a run back", 9, 4, 0.3, view},
        {"fading past the end", 3, 17, 0.6, view},
        {"a part exposed", 5, 6, 0.5, QRectF(430.5, 120.25, 260, 410)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const PlacementFrame frame = frameFor(c.exposed);
        QHash<qsizetype, CardAt> byIndex;
        for (const CardAt &card : cardsBetween(c.previous, c.current, c.t))
            byIndex.insert(card.index, card);
        const Placement placement
            = placeCards(byIndex.values(), frame, [&](qsizetype index) { return opaqueFaceOf(byIndex[index]); });
        const std::vector<PlacedCard> &placed = placement.cards;
        const QRectF face(0, 0, geometry.card, geometry.card);
        int checked = 0;
        for (int y = 0; y < 800; y += 3) {
            for (int x = 0; x < 1200; x += 3) {
                const QPointF centre(x + 0.5, y + 0.5);
                // Topmost first.
                for (size_t k = placed.size(); k-- > 0;) {
                    const PlacedCard &card = placed[k];
                    if (!faceHolds(card, face, centre))
                        continue;
                    if (c.exposed.contains(centre) && !frame.frontCover.contains(QPoint(x, y))) {
                        EXPECT_TRUE(card.visible.contains(QPoint(x, y))) << "card " << card.index << " at " << x << "," << y;
                        ++checked;
                    }
                    break;
                }
                // The room is left out only under something opaque: the front board's planks
                // or the opaque face of a card that is drawn there or is hidden by one.
                if (placement.hidden.contains(QPoint(x, y))) {
                    const QRectF pixel(x, y, 1, 1);
                    bool opaque = frame.frontCover.contains(QPoint(x, y));
                    for (const PlacedCard &card : placed) {
                        if (card.pose.opacity < 0.999)
                            continue;
                        const QRectF solid = opaqueFaceOf(byIndex[card.index]);
                        bool holds = !solid.isNull();
                        for (const QPointF corner : {pixel.topLeft(), pixel.topRight(), pixel.bottomLeft(), pixel.bottomRight()})
                            holds = holds && faceHolds(card, solid, corner) && card.band.contains(corner);
                        opaque = opaque || holds;
                    }
                    EXPECT_TRUE(opaque) << "room left out at " << x << "," << y;
                    EXPECT_TRUE(c.exposed.adjusted(-1, -1, 1, 1).contains(centre));
                }
                for (size_t k = 0; k < placed.size(); ++k) {
                    if (!placed[k].visible.contains(QPoint(x, y)))
                        continue;
                    EXPECT_TRUE(c.exposed.adjusted(-1, -1, 1, 1).contains(centre));
                    for (size_t j = k + 1; j < placed.size(); ++j) {
                        const PlacedCard &front = placed[j];
                        if (front.pose.opacity < 0.999)
                            continue;
                        // What a card tipped forward hides is worked out in a few level bands,
                        // so its slanting sides keep a little more.
                        const double side = front.forward ? 12 : 2;
                        const QRectF opaque = opaqueFaceOf(byIndex[front.index]).adjusted(side, 2, -side, -2);
                        const QRectF pixel(x, y, 1, 1);
                        bool hidden = true;
                        for (const QPointF corner : {pixel.topLeft(), pixel.topRight(), pixel.bottomLeft(), pixel.bottomRight()})
                            hidden = hidden && faceHolds(front, opaque, corner)
                                && front.band.adjusted(0, 0, 0, -1).contains(corner);
                        EXPECT_FALSE(hidden) << "card " << placed[k].index << " under " << front.index << " at " << x << ","
                                             << y;
                    }
                }
            }
        }
        EXPECT_GT(checked, 1000);
        EXPECT_FALSE(placement.hidden.isEmpty());
    }
}

// A card that is not opaque (a cover still loading may be drawn see-through) hides nothing.
TEST(CardPlacement, SeeThroughCardsHideNothing)
{
    const std::vector<PlacedCard> opaque
        = placeCards(cardsBetween(5, 5, 1), frameFor(), [](qsizetype index) { return opaqueFaceOf({index, {}, false}); })
              .cards;
    const std::vector<PlacedCard> clear
        = placeCards(cardsBetween(5, 5, 1), frameFor(), [](qsizetype) { return QRectF(); }).cards;
    ASSERT_EQ(opaque.size(), clear.size());
    for (size_t k = 0; k < opaque.size(); ++k) {
        EXPECT_TRUE((opaque[k].visible - clear[k].visible).isEmpty()) << opaque[k].index;
        if (opaque[k].index == 5) { // the current card, under the cards tipped forward
            EXPECT_FALSE((clear[k].visible - opaque[k].visible).isEmpty());
        }
    }
}
