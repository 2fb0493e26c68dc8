// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/SharedNames.h"

namespace velloran {

void SharedNames::share(QString &name)
{
    // A name seen before replaces the caller's string with the stored one. Once maxNames names are
    // stored, new ones are left as they are.
    if (const auto known = m_names.constFind(name); known != m_names.constEnd())
        name = *known;
    else if (m_names.size() < maxNames)
        m_names.insert(name);
}

void SharedNames::share(QList<SpotifyArtist> &artists)
{
    if (artists.isEmpty())
        return;
    // A NUL ends each name, so [A, BC] and [AB, C] give different keys.
    QString key;
    for (const SpotifyArtist &artist : std::as_const(artists))
        key += artist.name + u'\0';
    // A list with the same names in the same order is replaced whole by the stored list.
    if (const auto known = m_artistLists.constFind(key); known != m_artistLists.constEnd()) {
        artists = *known;
        return;
    }
    for (SpotifyArtist &artist : artists)
        share(artist.name);
    if (m_artistLists.size() < maxNames)
        m_artistLists.insert(key, artists);
}

void SharedNames::share(QList<SpotifySavedAlbum> &saved)
{
    for (SpotifySavedAlbum &entry : saved)
        share(entry.album.artists);
}

} // namespace velloran
