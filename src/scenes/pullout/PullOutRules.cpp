// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/pullout/PullOutRules.h"

#include "core/WaitSentence.h"
#include "paint/TimingCurves.h"

#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace velloran::pullout {

// Takes the smallest of 42% of the width, half the height and 360, and never goes below zero; a
// window of 800 by 600 gives min(336, 300, 360) = 300.
double sceneSize(QSizeF space)
{
    return std::max(0.0, std::min({0.42 * space.width(), 0.5 * space.height(), 360.0}));
}

namespace {

// Only exactly one takes the singular, so zero reads "0 tracks".
QString counted(qsizetype n, const QString &one, const QString &many)
{
    return QString::number(n) + u' ' + (n == 1 ? one : many);
}

} // namespace

QString factsLine(const ShelfEntry &entry, const std::optional<Record> &record)
{
    QStringList parts;
    if (entry.item.kind == LibraryItem::Kind::playlist) {
        parts.append(u"Playlist"_s);
    } else {
        parts.append(u"LP"_s);
        // A missing or empty year is left out, not shown as a blank part.
        if (entry.year && !entry.year->isEmpty())
            parts.append(*entry.year);
    }
    // Tracks are summed over all sides.
    if (record) {
        qsizetype tracks = 0;
        for (const Side &side : record->sides)
            tracks += side.tracks.size();
        parts.append(counted(tracks, u"track"_s, u"tracks"_s));
        parts.append(counted(record->sides.size(), u"side"_s, u"sides"_s));
    }
    return parts.join(u" \u00B7 "_s);
}

// The record wins over a failure, and a failure over a wait; a wait whose moment has passed says
// nothing.
std::optional<QString> recordNotice(const std::optional<Record> &record, const std::optional<QString> &failure,
                                    std::optional<Instant> waitUntil, Instant now)
{
    if (record)
        return std::nullopt;
    if (failure)
        return failure;
    if (waitUntil && *waitUntil > now)
        return waitSentence(*waitUntil, now);
    return std::nullopt;
}

QString artistLine(const ShelfEntry &entry)
{
    return entry.item.kind == LibraryItem::Kind::playlist ? u"Pressed for "_s + entry.artist : entry.artist;
}

QEasingCurve slideOutCurve()
{
    return timing::cubic(0.25, 0.8, 0.25, 1);
}

QEasingCurve slideInCurve()
{
    return timing::cubic(0.5, 0, 0.75, 0);
}

// The stage and the text stack form one column centred in the height, with its top held at zero
// when the window is too short. With a window of 1000 by 700 and the default heights, S = 350, the
// texts take 139, and top = (700 - 513) / 2 = 93.5.
Layout layout(QSizeF window, const TextHeights &heights)
{
    constexpr double columnSpacing = 24;
    constexpr double textSpacing = 4;
    constexpr double artistPadding = 12;

    Layout l;
    const double s = sceneSize(window);
    l.size = s;
    const double texts = heights.facts + textSpacing + heights.title + textSpacing + heights.artist + artistPadding
        + textSpacing + heights.buttons;
    const double top = std::max(0.0, (window.height() - (s + columnSpacing + texts)) / 2);
    const double cx = window.width() / 2;
    // With S = 350 in that window, the stage runs from x = 220 to 780; the sleeve and the disc are
    // centred 0.28 S left of its centre.
    l.stage = QRectF(cx - 0.8 * s, top, 1.6 * s, s);
    const QPointF centre = l.stage.center();
    l.sleeve = QRectF(centre.x() - 0.28 * s - s / 2, centre.y() - s / 2, s, s);
    const double disc = 0.96 * s;
    l.discIn = QRectF(centre.x() - 0.28 * s - disc / 2, centre.y() - disc / 2, disc, disc);

    double y = l.stage.bottom() + columnSpacing;
    // Only the title is capped at 560 points; the facts and artist lines span the whole window.
    const double textWidth = std::min(titleWidth, window.width());
    l.facts = QRectF(cx - window.width() / 2, y, window.width(), heights.facts);
    y += heights.facts + textSpacing;
    l.title = QRectF(cx - textWidth / 2, y, textWidth, heights.title);
    y += heights.title + textSpacing;
    l.artist = QRectF(cx - window.width() / 2, y, window.width(), heights.artist);
    y += heights.artist + artistPadding + textSpacing;
    // The buttons' own height counts in the centring above, but only their top is given here.
    l.buttonsTop = y;
    return l;
}

} // namespace velloran::pullout
