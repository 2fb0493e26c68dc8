// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/SavedAlbumsRefresh.h"

namespace velloran {

namespace {

bool sameEntry(const SpotifySavedAlbum &a, const SpotifySavedAlbum &b)
{
    return a.album.id == b.album.id && a.addedAt == b.addedAt;
}

} // namespace

SavedAlbumsRefresh::SavedAlbumsRefresh(QList<SpotifySavedAlbum> known, bool readEveryPage)
    : m_known(std::move(known))
{
    if (readEveryPage) {
        m_verdict = Verdict::everyPage;
        return;
    }
    m_knownIds.reserve(m_known.size());
    for (const SpotifySavedAlbum &entry : std::as_const(m_known))
        m_knownIds.insert(entry.album.id);
    // Nothing known, or a known list that holds an album twice, cannot be continued.
    if (m_known.isEmpty() || m_knownIds.size() != m_known.size())
        m_verdict = Verdict::everyPage;
}

void SavedAlbumsRefresh::take(QList<SpotifySavedAlbum> page, std::optional<qint64> total)
{
    m_read.append(std::move(page));
    if (m_verdict != Verdict::open)
        return;
    m_verdict = total ? judge(*total) : Verdict::everyPage;
    if (m_verdict == Verdict::complete)
        m_newCount = qsizetype(*total - m_known.size());
}

SavedAlbumsRefresh::Verdict SavedAlbumsRefresh::judge(qint64 total) const
{
    // The new albums on top are as many as the total has more than the known list.
    const qint64 added = total - m_known.size();
    if (added < 0)
        return Verdict::everyPage;
    const qsizetype read = m_read.size();
    for (qsizetype i = 0; i < std::min<qint64>(read, added); ++i)
        if (m_knownIds.contains(m_read[i].album.id))
            return Verdict::everyPage;
    if (read <= added)
        return Verdict::open;
    // Below the new ones, what was read must be the start of the known list, in its order.
    const qsizetype continued = read - qsizetype(added);
    if (continued > m_known.size())
        return Verdict::everyPage;
    for (qsizetype i = 0; i < continued; ++i)
        if (!sameEntry(m_read[qsizetype(added) + i], m_known[i]))
            return Verdict::everyPage;
    return Verdict::complete;
}

QList<SpotifySavedAlbum> SavedAlbumsRefresh::result() const
{
    if (m_verdict != Verdict::complete)
        return m_read;
    QList<SpotifySavedAlbum> library = m_read;
    const qsizetype continued = m_read.size() - m_newCount;
    library.reserve(library.size() + m_known.size() - continued);
    for (qsizetype i = continued; i < m_known.size(); ++i)
        library.append(m_known[i]);
    return library;
}

} // namespace velloran
