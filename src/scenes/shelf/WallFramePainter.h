// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "paint/RenderCache.h"
#include "paint/Sprite.h"
#include "scenes/shelf/CoverColours.h"
#include "scenes/shelf/LedgeCover.h"
#include "scenes/shelf/ShelfLists.h"
#include "scenes/shelf/Spines.h"
#include "scenes/shelf/WallDrawings.h"
#include "scenes/shelf/WallScrollBar.h"

#include <QImage>
#include <QPainterPath>
#include <QSize>

#include <functional>
#include <optional>
#include <vector>

class QPainter;

namespace velloran::shelf {

// How far a hovered spine rises, in points, at a lift of 1.
inline constexpr double spineRaise = 14;

// What a frame of the wall shows: the lists on their layout, scrolled, with the hover lifts
// and the focus ring as they stand now.
struct WallFrame {
    QSize size;
    // The wall lights keep to the left of this x (the controls float there).
    double clearRight = 0;
    const ShelfLists &lists;
    const WallLayout &layout;
    double scroll = 0;
    // How far a spine or a ledge cover is lifted (0 to 1), and whether a cover is on the move.
    std::function<double(qsizetype)> spineLift;
    std::function<double(qsizetype)> coverLift;
    std::function<bool(qsizetype)> coverMoving;
    // The ledge cover images, by place on the ledge.
    std::function<const QImage &(qsizetype, qreal)> coverImage;
    // The shape the focus ring goes round, in content points; none without the focus.
    std::optional<QPainterPath> focusRing;
    double scrollBarOpening = 0;
    bool scrollBarGrabbed = false;
};

// Draws the wall's frames: the wall behind, the headers, the ledge of face-out covers, the
// shelves of spines and the scroll bar. The drawings that depend on the window's size are
// made on the drawing thread (see WallDrawings); the spines come from a bounded cache.
class WallFramePainter {
public:
    explicit WallFramePainter(CoverColours &colours);

    // The whole frame in view points; only `exposed` is worked on.
    void paint(QPainter &painter, const WallFrame &frame, qreal devicePixelRatio, const QRectF &exposed);

    // How a record's spine looks, asking for its cover's colour when it is not known yet.
    SpineLook spineLook(const ShelfEntry &entry, int thickness);

    WallDrawings &drawings() { return m_wallDrawings; }
    const WallDrawings &drawings() const { return m_wallDrawings; }
    const SpineRenderer &spines() const { return m_spines; }

private:
    // For a frame that finds no wall made for it (the first, or the first at another pixel
    // ratio): its drawings made on two threads at once rather than here in turn.
    void makeDrawingsAlongside(const WallFrame &frame, qreal dpr);
    void paintHeaders(QPainter &painter, const WallFrame &frame, const QRectF &visible);
    void paintLedge(QPainter &painter, const WallFrame &frame, const QRectF &visible, qreal dpr);
    void paintShelves(QPainter &painter, const WallFrame &frame, const QRectF &visible, qreal dpr);
    const Sprite &coverShadow(qreal dpr);

    CoverColours &m_colours;
    WallDrawings m_wallDrawings;
    BookEndRenderer m_bookEnd;
    SpineRenderer m_spines;
    SpineRunShadow m_runShadow;
    std::vector<LedgeCover> m_ledgeCovers;
    RenderCache<NoKey, Sprite> m_coverShadow;
};

} // namespace velloran::shelf
