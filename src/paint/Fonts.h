// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QString>

namespace velloran::fonts {

// The four families the program ships and draws with, by name. Every scene takes its
// fonts from here so that a family is spelled in one place.
inline QString sans() { return QStringLiteral("Instrument Sans"); }
inline QString serif() { return QStringLiteral("Instrument Serif"); }
inline QString mono() { return QStringLiteral("JetBrains Mono"); }
inline QString hand() { return QStringLiteral("Caveat"); }

// A font of a family at a pixel size, so that drawings scale with the stage, not with the
// desktop's font DPI.
inline QFont font(const QString &family, qreal pixelSize, int weight = QFont::Normal)
{
    QFont f(family);
    f.setPixelSize(qMax(1, qRound(pixelSize)));
    f.setWeight(static_cast<QFont::Weight>(weight));
    return f;
}

// The design's sizes of text are drawn for a desktop font of this many points.
inline constexpr qreal designPointSize = 12;

// How much larger than the design text a person reads is set: the desktop's font size (the
// application font's) over the design's, and never smaller than the design. 18 points on the
// desktop makes the text half as large again.
qreal textScale();

// A font of a family for text a person reads (on a panel, a plate, a button, the login card):
// the design's pixel size made larger with the desktop's font (textScale).
inline QFont text(const QString &family, qreal designPixels, int weight = QFont::Normal)
{
    return font(family, designPixels * textScale(), weight);
}

} // namespace velloran::fonts
