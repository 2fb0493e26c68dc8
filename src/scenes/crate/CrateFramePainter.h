// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "paint/RenderCache.h"
#include "paint/Sprite.h"
#include "scenes/crate/CardPlacement.h"
#include "scenes/crate/CrateGeometry.h"
#include "scenes/crate/CrateItems.h"
#include "scenes/crate/CrateRoomDrawing.h"
#include "scenes/crate/RowProjection.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QRegion>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QPainter;

namespace velloran::crate {

// What a frame of the crate shows, besides the room: the cards with their poses now and the
// front board's words.
struct CrateFrame {
    CrateGeometry geometry;
    const QList<CrateItem> &items;
    QList<CardAt> cards;
    QString section; // burnt into the front board
    std::optional<QString> counter;
    bool moving = false; // cards on their way: sampled plainly, drawn only where they show
    std::optional<qsizetype> focusRingAround; // the card the focus ring goes round
};

// Draws the crate's frames: the room behind, the cards and the front board. Each drawing is
// made once for its inputs and pixel ratio and kept (the room per size, the front board per
// words, the divider's shadow per card size, a card image per item, cover and size, a bounded
// number of them).
class CrateFramePainter {
public:
    // The cover a record's card shows, by the item's identity, once it has arrived.
    using ArtworkOf = std::function<std::optional<QImage>(const QString &identity)>;

    static constexpr qsizetype cardImageBound = 32;

    explicit CrateFramePainter(ArtworkOf artwork);

    // The whole frame in view points; only `exposed` is worked on.
    void paint(QPainter &painter, const CrateFrame &frame, qreal devicePixelRatio, const QRectF &exposed);

    // The room behind, made on the drawing thread for a resized view.
    CrateRoomDrawing &room() { return m_room; }
    const CrateRoomDrawing &room() const { return m_room; }

private:
    struct CardImage {
        QImage image;
        qint64 artworkKey = 0;
        double size = 0;
        qreal dpr = 0;
        quint64 lastUse = 0;
        QRectF opaque; // the part of the face whose pixels are all opaque, in card points
    };

    // Where the cards go and what of the room shows.
    Placement place(const CrateFrame &frame, qreal dpr, const QRectF &exposed);
    void drawRoom(QPainter &painter, const CrateGeometry &geometry, qreal dpr, const QRectF &exposed,
                  const QRegion &hidden);
    void paintCards(QPainter &painter, const CrateFrame &frame, qreal dpr, const QRectF &exposed,
                    const std::vector<PlacedCard> &placed);
    void paintFocusRing(QPainter &painter, const PlacedCard &card);
    const CardImage &cardImage(const CrateItem &item, double size, qreal dpr);
    // The device pixel a point lies in, in points.
    static QPointF onDevicePixels(QPointF at, qreal dpr);
    // The front board, drawn for its place in the device pixel it starts in.
    const QImage &frontImage(const CrateFrame &frame, qreal dpr);
    const QList<Sprite> &dividerShadow(double size, qreal dpr);
    // What the front board hides of the cards, in whole points.
    QRegion frontBoardCover(const CrateFrame &frame, qreal dpr);

    ArtworkOf m_artwork;
    CrateRoomDrawing m_room;
    QImage m_front;
    QString m_frontKey;
    QRegion m_frontCover;
    qint64 m_frontCoverKey = 0;
    QRectF m_frontCoverAt;
    QHash<QString, CardImage> m_cards;
    quint64 m_uses = 0;
    RenderCache<double, QList<Sprite>> m_dividerShadow;
    RowProjection m_rowProjection;
};

} // namespace velloran::crate
