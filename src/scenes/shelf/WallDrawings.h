// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scenes/shelf/WallPainters.h"

#include <QCoroTask>
#include <QImage>
#include <QObject>
#include <QRectF>
#include <QSize>

#include <utility>

class QPainter;

namespace velloran::shelf {

// The shelf's drawings that depend on the window's size: the wall and a board. Made anew on
// the main thread they take a good part of a frame at each step of a window being resized
// (more at a pixel ratio of 2), so they are made on the drawing thread and, until they are
// done, the last ones are stretched over the window.
class WallDrawings final : public QObject {
    Q_OBJECT

public:
    // Has new drawings made when the ones held do not fit; `made` follows when they are in.
    void follow(QSize size, double clearRight, double boardWidth, qreal dpr);
    bool isMaking() const { return m_making; }
    // Whether a frame finds neither its wall nor one being made: the first frame, or the first
    // at another pixel ratio.
    bool lacksWall(QSize size, double clearRight, qreal dpr) const { return !m_making && !m_wall.holds(size, clearRight, dpr); }
    // The wall made elsewhere for such a frame (see WallFramePainter), and its board made here.
    void putWall(QSize size, double clearRight, qreal dpr, QImage wall) { m_wall.put(size, clearRight, dpr, std::move(wall)); }
    void makeBoard(double boardWidth, qreal dpr) { m_boards.sprite(boardWidth, dpr); }

    // The wall for a window, or while new ones are being made the last one drawn.
    const QImage &wall(QSize size, double clearRight, qreal dpr) { return m_wall.image(size, clearRight, dpr, m_making); }
    // The pixels of `wall` that show in `area` of a window of `size`: stretched when the wall
    // was drawn for another window.
    static QRectF wallPixels(const QImage &wall, QSize size, const QRectF &area, qreal dpr);
    void drawBoard(QPainter &painter, QPointF at, double width, qreal dpr) { m_boards.draw(painter, at, width, dpr, m_making); }

    // What the caches hold, for the measurements and tests.
    const WallBackground &background() const { return m_wall; }
    const OakShelfRenderer &boards() const { return m_boards; }

Q_SIGNALS:
    void made();

private:
    QCoro::Task<> make(QSize size, double clearRight, double boardWidth, qreal dpr);

    bool m_making = false;
    WallBackground m_wall;
    OakShelfRenderer m_boards;
};

} // namespace velloran::shelf
