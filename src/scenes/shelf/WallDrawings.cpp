// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/shelf/WallDrawings.h"

#include "paint/DrawingThread.h"

#include <QCoroFuture>
#include <QPointer>
#include <QtConcurrent>

#include <algorithm>
#include <utility>

namespace velloran::shelf {

void WallDrawings::follow(QSize size, double clearRight, double boardWidth, qreal dpr)
{
    // While one make is running no second starts, so a resize that keeps changing size waits for
    // the drawings in flight and the held ones are stretched meanwhile.
    if (m_making || size.isEmpty())
        return;
    if (m_wall.holds(size, clearRight, dpr) && m_boards.holds(boardWidth, dpr))
        return;
    make(size, clearRight, boardWidth, dpr);
}

QCoro::Task<> WallDrawings::make(QSize size, double clearRight, double boardWidth, qreal dpr)
{
    m_making = true;
    // The window may be destroyed while the drawing thread works, so the guard is checked before
    // any member is touched after the wait.
    QPointer<WallDrawings> self(this);
    const auto [wall, board] = co_await QtConcurrent::run(&drawingThread(), [size, clearRight, boardWidth, dpr] {
        return std::pair(WallBackground::render(size, clearRight, dpr), OakShelfRenderer::render(boardWidth, dpr));
    });
    if (!self)
        co_return;
    m_making = false;
    m_wall.put(size, clearRight, dpr, wall);
    m_boards.put(boardWidth, dpr, board);
    Q_EMIT made();
}

QRectF WallDrawings::wallPixels(const QImage &wall, QSize size, const QRectF &area, qreal dpr)
{
    if (wall.size() == size * dpr)
        return QRectF(area.topLeft() * dpr, area.size() * dpr);
    // Drawn for another window: the area is scaled by the wall's pixels per window point, e.g. a
    // 2000-pixel wall for a 1000-point width gives 2; the max keeps an empty size from dividing by
    // zero.
    const double sx = wall.width() / std::max(1.0, double(size.width()));
    const double sy = wall.height() / std::max(1.0, double(size.height()));
    return QRectF(area.x() * sx, area.y() * sy, area.width() * sx, area.height() * sy);
}

} // namespace velloran::shelf
