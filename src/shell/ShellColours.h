// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/ControlColours.h"

#include <QColor>
#include <QString>

// The colours of the window's shell: the dusk behind the login card, the card's glass and
// what is on it. The shell always uses this dark scheme.
namespace velloran::shell {

// The warm dark ground, from the glow behind the card out to the window's corners.
inline QColor groundCentre() { return {58, 38, 26}; }
inline QColor groundMiddle() { return {30, 20, 15}; }
inline QColor groundEdge() { return {14, 10, 8}; }

// The card: a dark tint under a barely white pane, a hairline edge and a soft shadow.
inline QColor cardTint() { return {22, 16, 13, 150}; }
inline QColor paneTop() { return {255, 255, 255, 26}; }
inline QColor paneBottom() { return {255, 255, 255, 12}; }
inline QColor cardBorder() { return {255, 255, 255, int(255 * 0.12)}; }
inline QColor cardShadow() { return {0, 0, 0, int(255 * 0.35)}; }

// Text on the card, in the controls' two inks.
inline QColor title() { return panel::bright(); }
inline QColor caption()
{
    QColor ink = panel::dim();
    ink.setAlpha(int(255 * 0.8));
    return ink;
}
inline QColor error() { return {255, 180, 160}; }
// Style sheets for the card's labels, in the colours above.
inline QString titleStyle() { return QStringLiteral("color: %1;").arg(title().name()); }
inline QString captionStyle()
{
    const QColor ink = panel::dim();
    return QStringLiteral("color: rgba(%1, %2, %3, 80%);").arg(ink.red()).arg(ink.green()).arg(ink.blue());
}
inline QString errorStyle() { return QStringLiteral("color: #ffb4a0;"); }

// The record on the card: its orange label with a fine printed ring, and the spindle.
inline QColor label() { return {255, 106, 43}; }
inline QColor labelRing() { return {255, 255, 255, 70}; }
inline QColor spindle() { return {233, 229, 220}; }

// The connect button: the service's green and the busy spinner's ticks, darkest first.
inline QColor connect() { return {30, 215, 96}; }
inline QColor spinnerTick(int index) { return {0, 0, 0, 60 + index * 24}; }

} // namespace velloran::shell
