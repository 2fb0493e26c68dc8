// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scenes/crate/CrateGeometry.h"

#include <QCoroTask>
#include <QImage>
#include <QObject>
#include <QSizeF>

namespace velloran::crate {

// The room behind the crate (wall, floor, the crate's inside and sides), drawn for a view's size.
// The first is drawn when a frame asks for it; one for a view resized after a frame was drawn is
// made on the drawing thread, the last one standing in (stretched) until it is in.
class CrateRoomDrawing final : public QObject {
    Q_OBJECT

public:
    // Has the room for `geometry` made on the drawing thread unless it is held; `made` follows
    // when it is in.
    void follow(const CrateGeometry &geometry, qreal dpr);
    bool isMaking() const { return m_making; }
    bool holds(const CrateGeometry &geometry, qreal dpr) const
    {
        return !m_room.isNull() && m_size == geometry.view && m_ratio == dpr;
    }

    // The room for `geometry`, drawn now when none is held or being made; while one is being
    // made, the one held (for another size: see `holds`).
    const QImage &room(const CrateGeometry &geometry, qreal dpr);

Q_SIGNALS:
    void made();

private:
    QCoro::Task<> make(CrateGeometry geometry, qreal dpr);

    QImage m_room;
    QSizeF m_size;
    qreal m_ratio = 0;
    bool m_making = false;
};

} // namespace velloran::crate
