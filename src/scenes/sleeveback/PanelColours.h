// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/ControlColours.h"

#include <QColor>
#include <QString>

namespace velloran::panel {

// The glass colours shared with the controls are in controls/ControlColours.h.

// The drawer's panel: its base behind the widgets, the smoked glass from top to bottom,
// and the hairline of its edge.
inline QColor drawerBase()
{
    return {24, 24, 28};
}
inline QColor drawerGlassTop()
{
    return {34, 30, 30};
}
inline QColor drawerGlassBottom()
{
    return {20, 20, 24};
}
inline QColor drawerEdge()
{
    return {255, 255, 255, 30};
}

// The style of the library's loading bar: a faint track and an ember chunk.
inline QString progressStyle()
{
    return QStringLiteral("QProgressBar { background: rgba(255,255,255,20); border: none; border-radius: 2px; }"
                          "QProgressBar::chunk { background: rgb(255,138,76); border-radius: 2px; }");
}
// The dot that marks the entry on the deck.
inline QString onDeckDotStyle()
{
    return QStringLiteral("background: rgb(255,138,76); border-radius: 3px;");
}

} // namespace velloran::panel
