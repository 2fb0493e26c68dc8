// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scenes/crate/CardPose.h"
#include "scenes/crate/CrateGeometry.h"

#include <QList>
#include <QPolygonF>
#include <QRectF>
#include <QRegion>
#include <QTransform>

#include <functional>
#include <optional>
#include <vector>

namespace velloran::crate {

// Cards already passed lean forward against the front board, over the ones standing.
bool liesForward(const CardPose &pose);

// A card a frame shows: its item's index, its pose now, and whether it is a divider (whose
// board casts a shadow all round).
struct CardAt {
    qsizetype index = 0;
    CardPose pose;
    bool divider = false;
};

// Where a card is drawn in a frame, and what of it shows.
struct PlacedCard {
    qsizetype index = 0;
    CardPose pose;
    QTransform transform; // card points to view points
    QPolygonF quad;       // the card's square in the view
    bool forward = false; // tipped forward, drawn through its perspective
    QRectF upright;       // where a card standing nearly upright is drawn
    std::optional<double> frontTop; // the top edge of an opaque card in front hiding its foot
    QRectF band;          // all it may show: above the card in front, when one hides its foot
    bool shadow = false;  // a divider's, around its board
    QRegion visible;      // the whole points where it is drawn; empty when nothing of it shows
};

// What the placement of a frame's cards needs besides the cards.
struct PlacementFrame {
    CrateGeometry geometry;
    QRectF view;          // the whole view
    QRectF exposed;       // the part of the view being drawn
    QRegion frontCover;   // what the front board's planks hide, in whole points
    QRectF dividerShadow; // the reach of a divider's shadow, in card points
};

// Where a frame's cards are drawn, and what of the room behind them shows.
struct Placement {
    std::vector<PlacedCard> cards;
    // The whole points drawn opaque over the room: the front board's planks and the opaque
    // faces of the cards that show. The room need not be drawn there.
    QRegion hidden;
};

// The cards of a frame in the order they are drawn, the ones standing back to front and then
// the ones tipped forward, each with the points where it shows: within the exposed part, and
// not where anything opaque drawn after it lies (the front board's planks, the faces of the
// cards in front). Cards too faint to see are left out. `opaqueFace` gives the part of a
// card's image whose pixels are all opaque (card points; a null rectangle when there is none);
// it is asked only for opaque cards that show, front first.
Placement placeCards(QList<CardAt> cards, const PlacementFrame &frame,
                     const std::function<QRectF(qsizetype index)> &opaqueFace);

// A rectangle of card points in the view, for a card of side `side` drawn into its upright
// rectangle.
QRectF onUpright(const QRectF &upright, double side, const QRectF &cardRect);
// Card points to the view for a card of side `side` drawn into its upright rectangle.
QTransform uprightTransform(const QRectF &upright, double side);
// The shadow a card hiding another's foot casts on it, under the top edge `frontTop`.
QRectF frontShadowRect(const QRectF &card, double frontTop);

} // namespace velloran::crate
