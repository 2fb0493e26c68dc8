// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/shelf/WallFramePainter.h"

#include "paint/FocusRing.h"
#include "paint/Fonts.h"
#include "paint/SoftShadow.h"
#include "scenes/shelf/ShelfRules.h"

#include <QPainter>
#include <QRegion>

#include <cmath>
#include <utility>

using namespace Qt::StringLiterals;

namespace velloran::shelf {

namespace {

constexpr double spineBrighten = 0.06;
const QColor headerInk(42, 32, 23);
// Dark enough to be read at 4.5:1 on the lamp-lit wall.
const QColor captionInk(66, 52, 40);

QFont headerFont()
{
    return fonts::font(fonts::serif(), 28);
}

QFont captionFont()
{
    QFont f = fonts::text(fonts::mono(), 10);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 1.4);
    return f;
}

} // namespace

WallFramePainter::WallFramePainter(CoverColours &colours)
    : m_colours(colours)
    , m_ledgeCovers(featuredLimit)
{
}

SpineLook WallFramePainter::spineLook(const ShelfEntry &entry, int thickness)
{
    const std::optional<CodableColour> colour = m_colours.known(entry.artworkURL);
    if (!colour && entry.artworkURL)
        m_colours.request(*entry.artworkURL);
    return {entry.title, entry.artist, entry.item.kind, thickness, spineColours(entry.item.kind, colour)};
}

void WallFramePainter::paint(QPainter &painter, const WallFrame &frame, qreal dpr, const QRectF &exposed)
{
    const WallLayout &layout = frame.layout;
    if (m_wallDrawings.lacksWall(frame.size, frame.clearRight, dpr))
        makeDrawingsAlongside(frame, dpr);
    const QImage &wall = m_wallDrawings.wall(frame.size, frame.clearRight, dpr);
    // The wall only where no row of spines covers it: the spines are opaque.
    QRegion bare(exposed.toAlignedRect());
    const auto [firstRow, lastRow] = layout.rowsBetween(frame.scroll + exposed.top(), frame.scroll + exposed.bottom());
    for (qsizetype r = firstRow; r < lastRow; ++r) {
        const ShelfRow &row = layout.rows.at(r);
        if (row.count == 0)
            continue;
        const QRectF run(layout.spineLeft.at(row.first), layout.rowBase(r) - WallLayout::spineHeight - frame.scroll,
                         row.width, WallLayout::spineHeight);
        // Whole points inside the run, so no seam of unpainted pixels shows at its edges.
        bare -= QRect(QPoint(int(std::ceil(run.left())), int(std::ceil(run.top()))),
                      QPoint(int(std::floor(run.right())) - 1, int(std::floor(run.bottom())) - 1));
    }
    for (const QRect &part : bare)
        painter.drawImage(QRectF(part), wall, WallDrawings::wallPixels(wall, frame.size, QRectF(part), dpr));

    painter.save();
    painter.setClipRect(exposed);
    painter.translate(0, -frame.scroll);
    const QRectF visible = exposed.translated(0, frame.scroll);
    paintHeaders(painter, frame, visible);
    paintLedge(painter, frame, visible, dpr);
    paintShelves(painter, frame, visible, dpr);
    if (frame.focusRing && visible.intersects(FocusRing::bounds(frame.focusRing->boundingRect())))
        FocusRing::paint(painter, *frame.focusRing);
    painter.restore();
    WallScrollBar{QSizeF(frame.size), layout.contentHeight, frame.scroll}.paint(painter, frame.scrollBarOpening,
                                                                                 frame.scrollBarGrabbed);
}

void WallFramePainter::makeDrawingsAlongside(const WallFrame &frame, qreal dpr)
{
    // The wall shared between the drawing thread and this one, which first makes the board and
    // the shadows.
    QImage wall = WallBackground::renderAlongside(frame.size, frame.clearRight, dpr, [&] {
        m_wallDrawings.makeBoard(frame.layout.boardWidth(), dpr);
        coverShadow(dpr);
        m_runShadow.prepare(dpr);
        m_bookEnd.sprite(dpr);
    });
    m_wallDrawings.putWall(frame.size, frame.clearRight, dpr, std::move(wall));
}

void WallFramePainter::paintHeaders(QPainter &painter, const WallFrame &frame, const QRectF &visible)
{
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QFontMetricsF title(headerFont());
    const QFontMetricsF caption(captionFont());
    const auto header = [&](const QRectF &rect, const QString &text, const QString &note) {
        if (!visible.intersects(rect))
            return;
        const double baseline = rect.top() + title.ascent();
        painter.setFont(headerFont());
        painter.setPen(headerInk);
        painter.drawText(QPointF(rect.left(), baseline), text);
        if (note.isEmpty())
            return;
        painter.setFont(captionFont());
        painter.setPen(captionInk);
        const double x = rect.left() + title.horizontalAdvance(text) + 14;
        painter.drawText(QPointF(x, baseline), caption.elidedText(note, Qt::ElideRight, rect.right() - x));
    };
    header(frame.layout.ledgeHeader, frame.lists.ledgeTitle, {});
    // Set in capitals on the wall; a screen reader reads the caption as written.
    header(frame.layout.collectionHeader, u"The collection"_s, frame.lists.caption.toUpper());
}

// The shadows a face-out cover casts, the same for every cover, with the dark strip of the
// ledge's groove it stands in.
const Sprite &WallFramePainter::coverShadow(qreal dpr)
{
    constexpr double side = WallLayout::coverSide;
    return m_coverShadow.get(NoKey{}, dpr, [&] {
        QPainterPath square;
        square.addRect(QRectF(0, 0, side, side));
        const Sprite tight = softShadow(square, 2, QColor(0, 0, 0, 77), QPointF(1, 2), dpr);
        const Sprite wide = softShadow(square, 9, QColor(58, 36, 18, 77), QPointF(5, 7), dpr);
        const QRectF bounds = QRectF(0, 0, side, side + 2)
                                  .united(QRectF(tight.origin, tight.logicalSize()))
                                  .united(QRectF(wide.origin, wide.logicalSize()));
        QImage image = makeCanvas(bounds.size(), dpr);
        QPainter p(&image);
        prepare(p);
        p.translate(-bounds.topLeft());
        wide.draw(p);
        tight.draw(p);
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        p.fillRect(QRectF(0, 0, side, side), Qt::transparent);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        p.fillRect(QRectF(0, side, side, 2), QColor(42, 29, 18, 89));
        p.end();
        return Sprite{image, bounds.topLeft()};
    });
}

void WallFramePainter::paintLedge(QPainter &painter, const WallFrame &frame, const QRectF &visible, qreal dpr)
{
    const double base = frame.layout.ledgeBaseline + WallLayout::ledgePaddingBottom;
    const QRectF ledge(WallLayout::margin, base - WallLayout::ledgeHeight - 20, frame.layout.boardWidth(),
                       WallLayout::ledgeHeight + 90);
    if (!visible.intersects(ledge))
        return;
    m_wallDrawings.drawBoard(painter, {WallLayout::margin, base}, frame.layout.boardWidth(), dpr);
    for (qsizetype i = 0; i < frame.layout.covers.size() && i < qsizetype(m_ledgeCovers.size()); ++i) {
        const QRectF rect = frame.layout.covers.at(i);
        const double lift = frame.coverLift(i);
        const double tilt = ledgeTilt(spineThickness(frame.lists.featured.at(i)));
        const QTransform transform = ledgeCoverTransform(rect, tilt, lift);
        const Sprite &shadow = coverShadow(dpr);
        if (!visible.intersects(LedgeCover::bounds(shadow, transform)))
            continue;
        const QImage &cover = frame.coverImage(i, dpr);
        m_ledgeCovers.at(i).paint(painter, cover, shadow, transform, !frame.coverMoving(i));
    }
}

void WallFramePainter::paintShelves(QPainter &painter, const WallFrame &frame, const QRectF &visible, qreal dpr)
{
    // A spine fills the device pixels its place covers (those whose centres lie in it, as the
    // raster engine fills a rectangle), drawn at whole pixels: at a ratio such as 1.25 its edges
    // fall between pixels, and an image of its rounded size would leave a column unpainted
    // beside a neighbour.
    const QTransform world = painter.worldTransform();
    const QTransform toDevice = world * QTransform::fromScale(dpr, dpr);
    // Drawn with the painter's world transform set aside (the caller does that once for a run
    // of spines).
    const auto drawSpineAtPixels = [&](const QRectF &rect, const SpineLook &look) {
        const QRectF device = toDevice.mapRect(rect);
        const auto edge = [](double v) { return int(std::ceil(v - 0.5)); };
        const QRect pixels(QPoint(edge(device.left()), edge(device.top())),
                           QPoint(edge(device.right()) - 1, edge(device.bottom()) - 1));
        const QImage &image = m_spines.image(look, dpr, pixels.size());
        const QRectF target(QPointF(pixels.topLeft()) / dpr, QSizeF(pixels.size()) / dpr);
        painter.drawImage(target, image);
    };
    const auto drawSpine = [&](const QRectF &rect, const SpineLook &look) {
        painter.setWorldTransform(QTransform());
        drawSpineAtPixels(rect, look);
        painter.setWorldTransform(world);
    };
    // A row's spines reach up 262 points from its base, its brackets some 70 below it.
    const auto [first, last] = frame.layout.rowsBetween(visible.top() - 80, visible.bottom() + 20);
    for (qsizetype r = first; r < last; ++r) {
        const ShelfRow &row = frame.layout.rows.at(r);
        const double base = frame.layout.rowBase(r);
        m_wallDrawings.drawBoard(painter, {WallLayout::margin, base}, frame.layout.boardWidth(), dpr);
        if (row.count == 0)
            continue;
        const double left = frame.layout.spineLeft.at(row.first);
        m_runShadow.paint(painter, {left, base}, row.width, dpr);
        const auto inView = [&](const QRectF &rect) { return rect.right() >= visible.left() && rect.left() <= visible.right(); };
        // The spines standing in their places first, side by side at whole pixels; then those a
        // hover lifts, each over the slot it leaves.
        painter.setWorldTransform(QTransform());
        for (qsizetype i = row.first; i < row.first + row.count; ++i) {
            const QRectF rect = frame.layout.spineRect(r, i);
            if (inView(rect) && frame.spineLift(i) <= 0.001)
                drawSpineAtPixels(rect, spineLook(frame.lists.shown.at(i), frame.lists.thickness.at(i)));
        }
        painter.setWorldTransform(world);
        for (qsizetype i = row.first; i < row.first + row.count; ++i) {
            const QRectF rect = frame.layout.spineRect(r, i);
            const double lift = frame.spineLift(i);
            if (!inView(rect) || lift <= 0.001)
                continue;
            const SpineLook look = spineLook(frame.lists.shown.at(i), frame.lists.thickness.at(i));
            const QRectF raised = rect.translated(0, -spineRaise * lift);
            // The slot it leaves shows the wall and the shelf behind.
            painter.save();
            painter.setClipRect(QRectF(rect.left(), raised.bottom(), rect.width(), rect.bottom() - raised.bottom()),
                                Qt::IntersectClip);
            const QImage &wall = m_wallDrawings.wall(frame.size, frame.clearRight, dpr);
            painter.drawImage(rect, wall, WallDrawings::wallPixels(wall, frame.size, rect.translated(0, -frame.scroll), dpr));
            m_wallDrawings.drawBoard(painter, {WallLayout::margin, base}, frame.layout.boardWidth(), dpr);
            painter.fillRect(QRectF(rect.left(), rect.bottom() - 30, rect.width(), 30), QColor(40, 22, 10, 70));
            painter.restore();
            m_runShadow.paintSingle(painter, raised, dpr);
            drawSpine(raised, look);
            painter.save();
            painter.setCompositionMode(QPainter::CompositionMode_Plus);
            const int add = qRound(255 * spineBrighten * lift);
            painter.fillRect(raised, QColor(add, add, add));
            painter.restore();
        }
        if (r == frame.layout.rows.size() - 1 && frame.layout.bookEnd)
            m_bookEnd.sprite(dpr).draw(painter, *frame.layout.bookEnd);
    }
}

} // namespace velloran::shelf
