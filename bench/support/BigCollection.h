// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/ShelfEntry.h"

#include <QList>
#include <QStringList>

namespace velloran::bench {

using namespace Qt::StringLiterals;

// A collection of `total` entries: nine albums to one playlist at 20,000 (18,000 and 2,000),
// five to one at 6,000 (5,000 and 1,000), as the collectors' libraries we measure against.
// Artists across the alphabet (with and without "The "), a few starting with a digit.
inline QList<ShelfEntry> bigCollection(int total = 6000)
{
    const int albums = total >= 20000 ? total * 9 / 10 : total * 5 / 6;
    const int playlists = total - albums;
    static const QStringList first{u"Ada"_s, u"Bell"_s, u"Cole"_s, u"Dune"_s, u"Elm"_s, u"Fern"_s, u"Gale"_s,
                                   u"Holm"_s, u"Iris"_s, u"Juno"_s, u"Kite"_s, u"Lark"_s, u"Moss"_s, u"Nell"_s,
                                   u"Oak"_s, u"Pike"_s, u"Quill"_s, u"Rook"_s, u"Sage"_s, u"Tern"_s, u"Umber"_s,
                                   u"Vale"_s, u"Wren"_s, u"Xeno"_s, u"Yew"_s, u"Zinc"_s, u"4th"_s};
    static const QStringList second{u"Harbour"_s, u"Lights"_s, u"Orchard"_s, u"Quartet"_s, u"Rooms"_s, u"Ferns"_s};
    QList<ShelfEntry> entries;
    for (int i = 0; i < albums + playlists; ++i) {
        const bool isPlaylist = i >= albums;
        ShelfEntry e;
        const QString id = (isPlaylist ? u"p%1"_s : u"a%1"_s).arg(i);
        e.item = isPlaylist ? LibraryItem::playlist(id) : LibraryItem::album(id);
        e.title = second.at((i * 5) % second.size()) + u' ' + QString::number(i);
        e.artist = (i % 5 == 0 ? u"The "_s : QString()) + first.at((i * 7) % first.size()) + u' '
            + second.at(i % second.size());
        if (!isPlaylist && i % 9 != 0)
            e.year = QString::number(1958 + (i * 13) % 64);
        e.order = i;
        entries.append(e);
    }
    return entries;
}

} // namespace velloran::bench
