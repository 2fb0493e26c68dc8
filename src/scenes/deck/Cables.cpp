// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/deck/Cables.h"

#include "paint/SoftShadow.h"

#include <QPainter>

namespace velloran {

QPainterPath Cable::path() const
{
    // The second segment starts at mid, where the first ends, so the two cubics form one unbroken
    // stroke.
    QPainterPath p(start);
    p.cubicTo(c1, c2, mid);
    p.cubicTo(c3, c4, end);
    return p;
}

const QList<Cable> &deckCables()
{
    // Built on the first call and kept for the program's life; each entry lists start, c1, c2,
    // mid, c3, c4, end, colour, width and sheen. Every start sits at y = 300 and every end at y =
    // -700, so each cable climbs the stage from the deck's rear edge.
    static const QList<Cable> cables{
        {{1015, 300}, {1010, 200}, {1080, 170}, {1120, 110}, {1160, 50}, {1170, -80}, {1240, -700},
         QColor(14, 14, 16), 13, true},
        {{712, 300}, {712, 210}, {650, 170}, {640, 100}, {630, 30}, {600, -60}, {560, -700},
         QColor(21, 21, 23), 9, true},
        {{726, 300}, {726, 205}, {668, 168}, {656, 100}, {644, 32}, {618, -60}, {578, -700},
         QColor(21, 21, 23), 9, true},
        {{742, 300}, {744, 220}, {700, 200}, {690, 150}, {680, 100}, {700, 40}, {660, -700},
         QColor(42, 107, 58), 3, false},
    };
    return cables;
}

namespace {

void drawPlug(QPainter &p, const QRectF &rect, double radius, const QColor &color)
{
    // The solid fill goes first; the translucent gradient over it lightens the left edge and
    // darkens the right, and the outline is stroked last so nothing covers it.
    QPainterPath body;
    body.addRoundedRect(rect, radius, radius);
    p.fillPath(body, color);
    QLinearGradient shade(rect.topLeft(), rect.topRight());
    shade.setColorAt(0.0, QColor(255, 255, 255, 50));
    shade.setColorAt(0.4, QColor(255, 255, 255, 0));
    shade.setColorAt(1.0, QColor(0, 0, 0, 70));
    p.fillPath(body, shade);
    p.strokePath(body, QPen(QColor(0, 0, 0, 90), 0.6));
}

void drawCollar(QPainter &p, const QRectF &rect, const QColor &color)
{
    QPainterPath collar;
    collar.addRoundedRect(rect, 2, 2);
    p.fillPath(collar, color);
    p.strokePath(collar, QPen(QColor(0, 0, 0, 70), 0.5));
}

} // namespace

Sprite CablesRenderer::render(const QList<Cable> &cables, qreal dpr)
{
    // The outlines collect every cable's stroke plus the connector blocks into one path. Winding
    // fill keeps the places where strokes overlap filled; with odd-even fill those overlaps would
    // cancel and leave holes in the shadow.
    QRectF bounds;
    QPainterPath outlines;
    outlines.setFillRule(Qt::WindingFill);
    for (const Cable &cable : cables) {
        QPainterPathStroker stroker;
        stroker.setWidth(cable.width);
        stroker.setCapStyle(Qt::RoundCap);
        outlines.addPath(stroker.createStroke(cable.path()));
    }
    // Connectors at the deck's rear edge.
    outlines.addRect(QRectF(1003, 232, 24, 26));
    // One rectangle spans both light plugs drawn below: x = 700 with width 34 reaches 734, the
    // right edge of the plug at 716 that is 18 wide.
    outlines.addRect(QRectF(700, 236, 34, 22));
    // A cable lying on the table throws a tight shadow.
    const Sprite shadow = softShadow(outlines, 3, QColor(20, 10, 4, 120), {2, 3}, dpr);
    // The canvas must hold the outlines and the shadow's own sprite, whose rectangle extends past
    // them by its blur and offset; 4 more points on each side give a margin.
    bounds = outlines.boundingRect().united(QRectF(shadow.origin, shadow.logicalSize())).adjusted(-4, -4, 4, 4);

    Sprite sprite{makeCanvas(bounds.size(), dpr), bounds.topLeft()};
    QPainter p(&sprite.image);
    prepare(p);
    // Shifting by the bounds' corner lets everything below draw in stage coordinates while landing
    // inside the canvas.
    p.translate(-bounds.topLeft());
    shadow.draw(p);
    // Cables are stroked in list order, so later ones lie over earlier ones. The sheen is a thin
    // light line shifted 2.5 left and 0.5 up, 16% of the cable's width but at least 1: 2.08 for
    // the 13-wide cable, 1.44 for the 9-wide ones.
    for (const Cable &cable : cables) {
        const QPainterPath path = cable.path();
        p.strokePath(path, QPen(cable.color, cable.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        if (cable.sheen)
            p.strokePath(path.translated(-2.5, -0.5),
                         QPen(QColor(255, 255, 255, 34), std::max(1.0, cable.width * 0.16), Qt::SolidLine,
                              Qt::RoundCap, Qt::RoundJoin));
    }

    // Plugs and collars come after the cables so they sit on top of them.
    drawPlug(p, QRectF(1003, 232, 24, 26), 5, QColor(26, 26, 28));
    for (const double x : {700.0, 716.0})
        drawPlug(p, QRectF(x, 236, 18, 22), 4, QColor(201, 198, 191));
    // Each collar is 8 high with its bottom 2 above the plug's bottom (236 + 22 - 8 - 2 = 248),
    // and sits 2 in from each side of its 18-wide plug.
    drawCollar(p, QRectF(702, 236 + 22 - 8 - 2, 14, 8), QColor(192, 57, 43));
    drawCollar(p, QRectF(718, 236 + 22 - 8 - 2, 14, 8), QColor(242, 240, 234));
    return sprite;
}

const Sprite &CablesRenderer::sprite(const QList<Cable> &cables, qreal devicePixelRatio)
{
    // The renderer is handed to the cache as a lambda; the cache is keyed on the cable list and
    // the device pixel ratio.
    return m_cache.get(cables, devicePixelRatio, [&] { return render(cables, devicePixelRatio); });
}

} // namespace velloran
