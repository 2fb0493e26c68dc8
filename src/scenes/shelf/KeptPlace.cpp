// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/shelf/KeptPlace.h"

#include "core/Clock.h"
#include "core/TimePassed.h"
#include "scenes/shelf/WallPlaces.h"

#include <QHash>
#include <QSettings>
#include <QStringList>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace velloran::shelf {

namespace {

// How many records on either side of a kept one stand in for it.
constexpr qsizetype neighbours = 3;

const QString currentKey = u"shelfCurrent"_s;
const QString topKey = u"shelfTop"_s;
const QString offsetKey = u"shelfTopOffset"_s;
// The stored current list begins with one of these two, and its records follow.
const QString onLedge = u"ledge"_s;
const QString onShelves = u"shelves"_s;

// The record at `index` of the shown list and those round it, nearest first, the later one
// before the earlier one at the same distance.
QList<LibraryItem> withNeighbours(const QList<ShelfEntry> &shown, qsizetype index)
{
    // Index 5 of a 7-long list gives 5, 6, 4, 3, 2; 7 and 8 are past the end.
    QList<LibraryItem> items{shown.at(index).item};
    for (qsizetype d = 1; d <= neighbours; ++d)
        for (const qsizetype i : {index + d, index - d})
            if (i >= 0 && i < shown.size())
                items.append(shown.at(i).item);
    return items;
}

// The index in `entries` (of the first `count`) of the first of `items` there, or -1.
qsizetype firstFound(const QList<LibraryItem> &items, const QList<ShelfEntry> &entries, qsizetype count)
{
    if (items.isEmpty())
        return -1;
    // Rank is the position in `items`, so a lower rank is a nearer record; for an item listed
    // twice, insert keeps the later rank.
    QHash<LibraryItem, qsizetype> rank;
    for (qsizetype r = 0; r < items.size(); ++r)
        rank.insert(items.at(r), r);
    qsizetype best = -1;
    qsizetype bestRank = items.size();
    // Only the first `count` entries are scanned, keeping the lowest rank and stopping at rank 0;
    // items {A, B, C} against entries [C, B] give 1.
    for (qsizetype i = 0; i < count; ++i) {
        const auto it = rank.constFind(entries.at(i).item);
        if (it != rank.constEnd() && *it < bestRank) {
            best = i;
            bestRank = *it;
            if (bestRank == 0)
                break;
        }
    }
    return best;
}

QString textOf(const LibraryItem &item)
{
    // Kind, colon and id, as in album:42; itemOf splits at the first colon, so an id may hold
    // colons.
    return (item.kind == LibraryItem::Kind::album ? u"album:"_s : u"playlist:"_s) + item.id;
}

std::optional<LibraryItem> itemOf(const QString &text)
{
    const qsizetype colon = text.indexOf(u':');
    // No colon, an empty id or an unknown kind gives none, and itemsOf drops that text rather than
    // the whole list.
    if (colon < 0 || colon + 1 == text.size())
        return std::nullopt;
    const QStringView kind = QStringView(text).left(colon);
    const QString id = text.mid(colon + 1);
    if (kind == u"album")
        return LibraryItem::album(id);
    if (kind == u"playlist")
        return LibraryItem::playlist(id);
    return std::nullopt;
}

QStringList textsOf(const QList<LibraryItem> &items)
{
    QStringList texts;
    for (const LibraryItem &item : items)
        texts.append(textOf(item));
    return texts;
}

QList<LibraryItem> itemsOf(const QStringList &texts)
{
    QList<LibraryItem> items;
    for (const QString &text : texts)
        if (const auto item = itemOf(text))
            items.append(*item);
    return items;
}

} // namespace

const ShelfEntry &entryAt(const ShelfLists &lists, const WallLayout &layout, qsizetype place)
{
    const WallPlaces places{layout};
    // A ledge place indexes `featured` directly; a shelf place goes through spineOf into `shown`.
    return places.isOnLedge(place) ? lists.featured.at(place) : lists.shown.at(places.spineOf(place));
}

qsizetype placeOf(const ShelfLists &lists, const WallLayout &layout, const LibraryItem &item, bool onLedge)
{
    if (onLedge) {
        // Only the first layout.covers.size() featured entries stand on the ledge.
        for (qsizetype i = 0; i < layout.covers.size(); ++i)
            if (lists.featured.at(i).item == item)
                return i;
        return -1;
    }
    for (qsizetype i = 0; i < lists.shown.size(); ++i)
        if (lists.shown.at(i).item == item)
            return WallPlaces{layout}.ofSpine(i);
    return -1;
}

std::optional<PlaceKey> PlaceKey::of(const ShelfLists &lists, const WallLayout &layout, qsizetype place)
{
    // Checked here so that entryAt only gets a place on the wall.
    if (place < 0 || place >= WallPlaces{layout}.count())
        return std::nullopt;
    return PlaceKey{WallPlaces{layout}.isOnLedge(place), entryAt(lists, layout, place).item, place};
}

qsizetype followedPlace(const ShelfLists &lists, const WallLayout &layout, const std::optional<PlaceKey> &key)
{
    const WallPlaces places{layout};
    if (places.count() == 0)
        return -1;
    if (!key)
        return 0;
    // A record leaving the ledge is still on the shelves.
    for (const bool onLedge : {key->onLedge, false}) {
        const qsizetype place = placeOf(lists, layout, key->item, onLedge);
        if (place >= 0)
            return place;
    }
    if (key->onLedge)
        return layout.covers.isEmpty() ? 0 : std::min(key->place, layout.covers.size() - 1);
    if (lists.shown.isEmpty())
        return 0;
    // Gone: the record that came after it has its place.
    return places.ofSpine(std::min(places.spineOf(key->place), lists.shown.size() - 1));
}

KeptPlace KeptPlace::of(const ShelfLists &lists, const WallLayout &layout, qsizetype current, double scroll)
{
    KeptPlace kept;
    const WallPlaces places{layout};
    if (current >= 0 && current < places.count()) {
        kept.currentOnLedge = places.isOnLedge(current);
        kept.current = kept.currentOnLedge ? QList<LibraryItem>{lists.featured.at(current).item}
                                           : withNeighbours(lists.shown, places.spineOf(current));
    }
    // Above the shelves, the offset is the scroll itself, rounded.
    kept.offset = std::round(scroll);
    if (!layout.rows.isEmpty() && scroll >= layout.shelvesTop) {
        const qsizetype row = layout.rowsBetween(scroll, scroll).first;
        // Clamped to the last row, so a scroll below the rows keeps the last shelf.
        const ShelfRow &shelf = layout.rows.at(std::min(row, layout.rows.size() - 1));
        if (shelf.count > 0) {
            kept.top = withNeighbours(lists.shown, shelf.first);
            // Then measured from that row's top: scroll 1250 in a row starting at 1200 keeps 50.
            kept.offset = std::round(scroll - layout.rowTop(layout.rowOf(shelf.first)));
        }
    }
    return kept;
}

KeptPlace::Found KeptPlace::findOn(const ShelfLists &lists, const WallLayout &layout) const
{
    Found found;
    const WallPlaces places{layout};
    if (places.count() == 0)
        return found;
    qsizetype place = -1;
    if (currentOnLedge && !current.isEmpty()) {
        // A record that left the ledge is still on the shelves.
        place = firstFound({current.first()}, lists.featured, layout.covers.size());
        if (place < 0) {
            const qsizetype spine = firstFound({current.first()}, lists.shown, lists.shown.size());
            place = spine < 0 ? -1 : places.ofSpine(spine);
        }
    } else {
        // A shelf record gives way to its nearest neighbour still shown.
        const qsizetype spine = firstFound(current, lists.shown, lists.shown.size());
        place = spine < 0 ? -1 : places.ofSpine(spine);
    }
    // Not found gives 0, the first place.
    found.current = std::max<qsizetype>(place, 0);
    if (top.isEmpty()) {
        found.scroll = offset;
        return found;
    }
    const qsizetype spine = firstFound(top, lists.shown, lists.shown.size());
    // With none of the top records left, the scroll goes to 0 and the offset is dropped.
    found.scroll = spine >= 0 ? layout.rowTop(layout.rowOf(spine)) + offset : 0;
    return found;
}

std::optional<KeptPlace> KeptPlace::stored(const QSettings &settings)
{
    // Either key alone is enough; a missing one reads as an empty list.
    if (!settings.contains(currentKey) && !settings.contains(topKey))
        return std::nullopt;
    KeptPlace kept;
    QStringList current = settings.value(currentKey).toStringList();
    // The first element tells the side and is removed before the rest is read as records.
    kept.currentOnLedge = !current.isEmpty() && current.first() == onLedge;
    if (!current.isEmpty())
        current.removeFirst();
    kept.current = itemsOf(current);
    kept.top = itemsOf(settings.value(topKey).toStringList());
    const double offset = settings.value(offsetKey).toDouble();
    kept.offset = std::isfinite(offset) ? std::max(offset, 0.0) : 0.0;
    return kept;
}

void KeptPlace::store(QSettings &settings) const
{
    // The side goes first, in the form stored() reads back.
    settings.setValue(currentKey, QStringList{currentOnLedge ? onLedge : onShelves} + textsOf(current));
    settings.setValue(topKey, textsOf(top));
    settings.setValue(offsetKey, offset);
}

// The stored place is read once, here, and stays the place to go back to until endRestoring.
PlaceKeeper::PlaceKeeper(QSettings &settings, Clock &clock)
    : m_settings(settings)
    , m_clock(clock)
    , m_restoring(KeptPlace::stored(settings))
{
}

std::optional<KeptPlace::Found> PlaceKeeper::restoredOn(const ShelfLists &lists, const WallLayout &layout) const
{
    if (!m_restoring)
        return std::nullopt;
    return m_restoring->findOn(lists, layout);
}

void PlaceKeeper::follow(const ShelfLists &lists, const WallLayout &layout, qsizetype current, double scroll)
{
    // While restoring, nothing is kept, so the first layouts during loading leave the stored place
    // as it was.
    if (!m_restoring)
        keep(KeptPlace::of(lists, layout, current, scroll));
}

void PlaceKeeper::keep(KeptPlace place)
{
    // An equal place changes nothing, so a wall standing still writes nothing.
    if (place == m_kept)
        return;
    m_kept = std::move(place);
    m_written = false;
    // One wait at a time: changes during it are written when it ends, so writes come at most once
    // per writeDelaySeconds.
    if (!m_writing) {
        m_writing = true;
        writeSoon();
    }
}

void PlaceKeeper::writeSoon()
{
    QCoro::connect(secondsPassed(m_clock, writeDelaySeconds), this, [this](bool done) {
        if (!done)
            return;
        // Cleared before writing, so the next change starts a new wait.
        m_writing = false;
        write();
    });
}

void PlaceKeeper::write()
{
    // write() is also called directly, and then the timed write finds the place written and does
    // nothing.
    if (!m_kept || m_written)
        return;
    m_kept->store(m_settings);
    m_written = true;
}

} // namespace velloran::shelf
