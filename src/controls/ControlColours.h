// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>

namespace velloran::panel {

// The colours of the dark glass controls and overlays (readout, drawer tab, drawer, the
// rooms' plates), which keep this scheme in every room.
inline QColor glass()
{
    return {20, 22, 26, qRound(255 * 0.74)};
}
inline QColor hairline()
{
    return {255, 255, 255, qRound(255 * 0.12)};
}
inline QColor bright()
{
    return {244, 242, 238};
}
inline QColor dim()
{
    return {183, 188, 192};
}
inline QColor faint()
{
    return {128, 132, 138};
}
// The deck's lamp orange, for what is live.
inline QColor ember()
{
    return {255, 138, 76};
}
inline QColor cream()
{
    return {243, 230, 214};
}
inline QColor ink()
{
    return {28, 15, 7};
}
// The ember at a given opacity (0 to 255), for tints and outlines of what is live.
inline QColor ember(int alpha)
{
    QColor colour = ember();
    colour.setAlpha(alpha);
    return colour;
}
// White at an opacity from 0 to 1, for the glass's fills and rims.
inline QColor white(double alpha)
{
    return {255, 255, 255, qRound(255 * alpha)};
}

} // namespace velloran::panel
