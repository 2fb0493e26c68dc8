// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/ShelfEntry.h"
#include "paint/Sprite.h"
#include "scenes/crate/CrateGeometry.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>

#include <optional>

namespace velloran::crate {

// The crate scene's colours: a cream wall and pale oak boards in the warm lamp light of the
// rest of the room, and the crate's pine.
namespace colours {
inline const QColor title{42, 32, 23};
// Dark enough to be read at 4.5:1 on the floor's boards.
inline const QColor caption{66, 52, 40};
inline const QColor dividerTop{217, 184, 138};
inline const QColor dividerBottom{196, 159, 109};
inline const QColor dividerInk{43, 31, 18};
inline const QColor burnt{74, 44, 22};
} // namespace colours

// The room behind the crate and the crate's inside, for a whole view: the wall, the floor,
// the crate's shadow, its back board and the inner faces of its sides.
QImage paintRoom(const CrateGeometry &geometry, qreal devicePixelRatio);

// The crate's front board with its hand hold, the section burnt into it and the counter
// under it; drawn at the board's own rectangle moved by `offset` (its top-left corner's place
// inside the image's first pixel, so that the image is copied at whole device pixels).
QImage paintFrontBoard(QSizeF size, const QString &section, const std::optional<QString> &counter,
                       qreal devicePixelRatio, QPointF offset = {});

// A divider card of side `size`: the tan board with its tab carrying the title. The tab
// stands further right the later the letter, as the dividers of a real crate are staggered.
QImage paintDividerCard(double size, const QString &title, qreal devicePixelRatio);
// Where a divider's tab begins across the card, as a fraction of the free width.
double tabPosition(const QString &title);
// The soft shadow a divider's board (the card under its tab) casts all round, in card points;
// it reaches no further than `dividerShadowReach` past the card's square. Only the part
// around the board shows, so it comes as four bands (above, below, left, right) that meet at
// whole pixels of the shadow.
inline constexpr double dividerShadowRadius = 12;
inline constexpr double dividerShadowReach = 2 * dividerShadowRadius;
QList<Sprite> paintDividerShadow(double size, qreal devicePixelRatio);

// A record's card of side `size`: its cover, as a sleeve of stiff board with a light edge.
QImage paintRecordCard(double size, const ShelfEntry &entry, const std::optional<QImage> &artwork,
                       qreal devicePixelRatio);

} // namespace velloran::crate
