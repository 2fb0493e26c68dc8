// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRectF>
#include <QSizeF>

class QPainter;

namespace velloran::shelf {

// The wall's scroll bar along the view's right edge. At rest it is a thin dark bar; under the
// pointer (or while dragged) it opens into a glass track with a pale thumb that can be dragged,
// and a press on the track above or below the thumb pages. Its geometry is plain code; the
// view keeps the pointer's state.
struct WallScrollBar {
    static constexpr double inset = 8;      // from the view's top and bottom
    static constexpr double rightGap = 4;   // from the view's right edge to the thumb's
    static constexpr double restingWidth = 4;
    static constexpr double openWidth = 8;
    static constexpr double trackPadding = 3;
    static constexpr double minLength = 36;
    // How far from the right edge the pointer reaches the bar.
    static constexpr double reach = 18;

    QSizeF view;
    double content = 0;
    double scroll = 0;

    double maxScroll() const { return content > view.height() ? content - view.height() : 0; }
    bool isShown() const { return content > view.height() + 1; }

    // The thumb at an opening of `open` (0 at rest, 1 open).
    QRectF thumb(double open) const;
    // The glass track round the thumb's path when open.
    QRectF track() const;
    bool reaches(QPointF point) const;

    enum class Part { none, thumb, before, after };
    Part partAt(QPointF point) const;
    // The scroll that puts the thumb's top at `thumbTop`.
    double scrollForThumbTop(double thumbTop) const;

    void paint(QPainter &painter, double open, bool pressed) const;
};

} // namespace velloran::shelf
