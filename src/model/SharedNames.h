// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "spotify/CatalogueTypes.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

namespace velloran {

// Keeps the artists a collection repeats on many albums once, and gives the albums that name
// the same artists one list between them; the snapshot's reader shares the names it reads in
// the same way. The service's pages give every album copies of its own. (The tracks' names
// are packed with their page.)
class SharedNames {
public:
    // Makes the albums' artists copies of the ones seen before.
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
