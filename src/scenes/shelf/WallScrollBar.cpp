// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/shelf/WallScrollBar.h"

#include "controls/ControlColours.h"

#include <QColor>
#include <QPainter>

#include <algorithm>

namespace velloran::shelf {

namespace {

// Blends each channel, alpha included, a fraction `t` of the way from `a` to `b` and rounds it;
// red 42 toward 255 at t = 0.5 gives 42 + 213 × 0.5 = 148.5, rounded to 149.
QColor mix(const QColor &a, const QColor &b, double t)
{
    const auto channel = [t](int x, int y) { return int(std::lround(x + (y - x) * t)); };
    return QColor(channel(a.red(), b.red()), channel(a.green(), b.green()), channel(a.blue(), b.blue()),
                  channel(a.alpha(), b.alpha()));
}

// The resting bar is the wall's ink, thinly; the open thumb is pale glass, like the labels of
// the controls at the top.
const QColor restingThumb(42, 32, 23, 90);
// The controls' bright colour with its alpha replaced by 190.
const QColor openThumb = [] {
    QColor thumb = panel::bright();
    thumb.setAlpha(190);
    return thumb;
}();
const QColor pressedThumb(255, 255, 255, 230);
// The glass plate of the controls.
const QColor glassFill(20, 22, 26, 150);
const QColor glassEdge(255, 255, 255, 31);

} // namespace

// The thumb's length is the track's share that the view is of the content, never under
// `minLength`, and its top follows the scroll's fraction of `maxScroll`; view 600 high over
// content 3000 gives track 584, length 116.8, and scroll 1200 of 2400 puts the top at 8 + 467.2 ×
// 0.5 = 241.6.
QRectF WallScrollBar::thumb(double open) const
{
    const double track = view.height() - 2 * inset;
    const double length = std::max(minLength, track * view.height() / std::max(content, 1.0));
    const double max = maxScroll();
    const double y = inset + (track - length) * (max > 0 ? std::clamp(scroll / max, 0.0, 1.0) : 0.0);
    // The right edge stays fixed, so opening widens the thumb from 4 to 8 points leftwards.
    const double width = restingWidth + (openWidth - restingWidth) * open;
    return {view.width() - rightGap - width, y, width, length};
}

QRectF WallScrollBar::track() const
{
    // The plate reaches `trackPadding` past the open thumb on every side, so it is 14 points wide.
    const double right = view.width() - rightGap + trackPadding;
    const double width = openWidth + 2 * trackPadding;
    return {right - width, inset - trackPadding, width, view.height() - 2 * inset + 2 * trackPadding};
}

bool WallScrollBar::reaches(QPointF point) const
{
    // The strip is `reach` wide and spans the plate's height; a hidden bar reaches nothing.
    return isShown() && point.x() >= view.width() - reach && point.y() >= inset - trackPadding
           && point.y() <= view.height() - inset + trackPadding;
}

WallScrollBar::Part WallScrollBar::partAt(QPointF point) const
{
    if (!reaches(point))
        return Part::none;
    // Hit tests use the fully open thumb, the shape the bar takes once the pointer reaches it.
    const QRectF t = thumb(1);
    if (point.y() < t.top())
        return Part::before;
    if (point.y() > t.bottom())
        return Part::after;
    return Part::thumb;
}

// The inverse of `thumb`'s placement, so 241.6 above gives back 1200.
double WallScrollBar::scrollForThumbTop(double thumbTop) const
{
    const QRectF t = thumb(1);
    const double travel = view.height() - 2 * inset - t.height();
    // A thumb as long as its track cannot travel, and that would divide by zero.
    if (travel <= 0)
        return 0;
    return std::clamp((thumbTop - inset) / travel, 0.0, 1.0) * maxScroll();
}

void WallScrollBar::paint(QPainter &painter, double open, bool pressed) const
{
    if (!isShown())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Nearly closed, the plate is skipped; otherwise its fill and edge fade with `open`.
    if (open > 0.001) {
        const QRectF plate = track();
        const double radius = plate.width() / 2;
        painter.setOpacity(open);
        painter.setPen(Qt::NoPen);
        painter.setBrush(glassFill);
        painter.drawRoundedRect(plate, radius, radius);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(glassEdge, 1));
        // Half a point in, the one-point edge falls on whole pixels; the radius shrinks by as much
        // to keep it concentric.
        painter.drawRoundedRect(plate.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
        painter.setOpacity(1);
    }
    const QRectF t = thumb(open);
    painter.setPen(Qt::NoPen);
    // The thumb's colour moves from the resting ink toward the open or pressed glass as it opens.
    painter.setBrush(mix(restingThumb, pressed ? pressedThumb : openThumb, open));
    painter.drawRoundedRect(t, t.width() / 2, t.width() / 2);
    painter.restore();
}

} // namespace velloran::shelf
