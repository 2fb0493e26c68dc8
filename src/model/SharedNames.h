// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "spotify/CatalogueTypes.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

namespace velloran {

// Keeps the names a collection repeats on every track (the artists' names, the track's type)
// once, and gives the tracks that name the same artists one list between them, as the
// snapshot's reader does for what it reads. The service's pages give every track copies of
// its own; at 20,000 albums those copies were a third of the tracks' memory.
class SharedNames {
public:
    // Makes the names in the albums' tracks and artists copies of the ones seen before.
    void share(QList<SpotifySavedAlbum> &saved);

private:
    void share(QString &name);
    void share(QList<SpotifyArtist> &artists);

    // A page of odd answers is not let grow the tables without end.
    static constexpr qsizetype maxNames = 100'000;
    QSet<QString> m_names;
    QHash<QString, QList<SpotifyArtist>> m_artistLists;
};

} // namespace velloran
