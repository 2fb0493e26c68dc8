// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/crate/CrateRoomDrawing.h"

#include "paint/DrawingThread.h"
#include "scenes/crate/CrateDrawing.h"

#include <QCoroFuture>
#include <QPointer>
#include <QtConcurrent>

namespace velloran::crate {

void CrateRoomDrawing::follow(const CrateGeometry &geometry, qreal dpr)
{
    // No second room starts while one is being made. The view calls follow again on `made`, which
    // picks up any size that changed meanwhile.
    if (m_making || geometry.view.isEmpty() || holds(geometry, dpr))
        return;
    make(geometry, dpr);
}

QCoro::Task<> CrateRoomDrawing::make(CrateGeometry geometry, qreal dpr)
{
    m_making = true;
    // The geometry and ratio are copied into the task. If the object is destroyed while the thread
    // paints, the guard returns before any member is touched.
    QPointer<CrateRoomDrawing> self(this);
    QImage room = co_await QtConcurrent::run(&drawingThread(), [geometry, dpr] { return paintRoom(geometry, dpr); });
    if (!self)
        co_return;
    m_making = false;
    m_room = std::move(room);
    m_size = geometry.view;
    m_ratio = dpr;
    Q_EMIT made();
}

const QImage &CrateRoomDrawing::room(const CrateGeometry &geometry, qreal dpr)
{
    // While a room is being made, one held at the same ratio stands in even for another size;
    // otherwise the room is painted here, on the calling thread.
    if (!holds(geometry, dpr) && !(m_making && !m_room.isNull() && m_ratio == dpr)) {
        m_room = paintRoom(geometry, dpr);
        m_size = geometry.view;
        m_ratio = dpr;
    }
    return m_room;
}

} // namespace velloran::crate
