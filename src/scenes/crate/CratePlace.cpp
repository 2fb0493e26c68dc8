// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/crate/CratePlace.h"

#include <QSettings>
#include <QStringList>

namespace velloran::crate {

using namespace Qt::StringLiterals;

namespace {

// The place is stored under this key as a two-string list: the kind tag, then the item's id.
const QString placeKey = u"crateCurrent"_s;
const QString album = u"album"_s;
const QString playlist = u"playlist"_s;

} // namespace

std::optional<LibraryItem> storedPlace(const QSettings &settings)
{
    const QStringList stored = settings.value(placeKey).toStringList();
    // A value of any other shape under the key, an empty id or an unknown tag all read as no
    // stored place.
    if (stored.size() != 2 || stored[1].isEmpty())
        return std::nullopt;
    if (stored[0] == album)
        return LibraryItem::album(stored[1]);
    if (stored[0] == playlist)
        return LibraryItem::playlist(stored[1]);
    return std::nullopt;
}

void storePlace(QSettings &settings, const LibraryItem &item)
{
    // Every kind but a playlist is stored with the album tag.
    settings.setValue(placeKey, QStringList{item.kind == LibraryItem::Kind::playlist ? playlist : album, item.id});
}

} // namespace velloran::crate
