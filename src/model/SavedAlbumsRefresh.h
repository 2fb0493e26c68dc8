// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "spotify/CatalogueTypes.h"

#include <QList>
#include <QSet>

#include <optional>

namespace velloran {

// Decides, page by page, how much of the saved albums a refresh has to read. Spotify lists
// them newest first, so a library that did not change shows, on its first page, the newest
// albums of the last list the program kept, with the same dates, and gives the same total;
// albums saved since then sit on top of them. When the pages read so far are some new albums
// and then the known list in its order (ids and dates), and the total is the known count plus
// the new ones, the rest of the known list completes the library and nothing more is read.
// Anything else (an album removed, moved or re-dated, a total that does not add up) means
// reading every page, as without a known list.
class SavedAlbumsRefresh {
public:
    // With `readEveryPage`, every page is read even when the first ones agree: an album
    // changed in place deeper in the list shows only that way.
    explicit SavedAlbumsRefresh(QList<SpotifySavedAlbum> known, bool readEveryPage = false);

    // The next page read, in order, and the total that page gives.
    void take(QList<SpotifySavedAlbum> page, std::optional<qint64> total);

    // The pages read so far and the known list make the whole library: stop reading.
    bool isComplete() const { return m_verdict == Verdict::complete; }
    // Whether every page has to be read.
    bool needsEveryPage() const { return m_verdict == Verdict::everyPage; }
    qsizetype readCount() const { return m_read.size(); }

    // The library: what was read, followed by the rest of the known list when it is complete.
    // After every page was read, what was read.
    QList<SpotifySavedAlbum> result() const;

private:
    enum class Verdict { open, complete, everyPage };

    Verdict judge(qint64 total) const;

    QList<SpotifySavedAlbum> m_known;
    QSet<QString> m_knownIds;
    QList<SpotifySavedAlbum> m_read;
    qsizetype m_newCount = 0;
    Verdict m_verdict = Verdict::open;
};

} // namespace velloran
