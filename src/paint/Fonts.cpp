// SPDX-License-Identifier: GPL-3.0-or-later
#include "paint/Fonts.h"

#include <QGuiApplication>

#include <algorithm>

namespace velloran::fonts {

qreal textScale()
{
    const QFont desktop = QGuiApplication::font();
    // A font set in pixels has no point size: it is read at the logical 96 dots an inch.
    const qreal points = desktop.pointSizeF() > 0 ? desktop.pointSizeF() : desktop.pixelSize() * 72.0 / 96.0;
    return std::clamp(points / designPointSize, 1.0, 3.0);
}

} // namespace velloran::fonts
