// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/UserFacingError.h"
#include "model/LibraryAccess.h"

#include <QHash>
#include <QSet>
#include <QUrl>

namespace velloran::test {

// A library whose entries and records the test sets; a record not given fails to load.
class ScriptedLibrary final : public LibraryAccess {
public:
    // Each getter hands back exactly what the matching setter last stored; nothing here loads, so
    // a test sets loading, error, progress and times itself.
    QList<ShelfEntry> entries() const override { return m_entries; }
    bool isLoading() const override { return m_loading; }
    std::optional<QString> error() const override { return m_error; }
    std::optional<LoadProgress> loadProgress() const override { return m_progress; }
    std::optional<Instant> waitUntil() const override { return m_waitUntil; }
    std::optional<Instant> retryAt() const override { return m_retryAt; }
    std::optional<QString> sessionEnded() const override { return m_sessionEnded; }
    // Only counts the call in `connects`; no state changes.
    void connectAgain() override { ++connects; }
    // Counts the call and finishes at once, leaving entries, loading and error as they were.
    QCoro::Task<> load() override
    {
        ++loads;
        co_return;
    }
    QCoro::Task<Record> record(LibraryItem item) override
    {
        // Counted before any check, so failing fetches count too.
        ++fetches;
        // A failure wins over a record: an item that was both added and given failRecord throws
        // the failure message.
        if (const auto failure = m_failures.constFind(item); failure != m_failures.constEnd())
            throw UserFacingError(*failure);
        const auto it = m_records.constFind(item);
        // An item with neither record nor failure, such as one that only came in through
        // setEntries, throws this generic message.
        if (it == m_records.constEnd())
            throw UserFacingError(QStringLiteral("The record could not be loaded."));
        co_return *it;
    }
    std::optional<Record> cachedRecord(const LibraryItem &item) const override
    {
        // All three must hold: the item was cached, has no failure and has a record. cache()
        // alone, without add(), gives nothing.
        if (!m_cached.contains(item) || m_failures.contains(item))
            return std::nullopt;
        const auto it = m_records.constFind(item);
        return it == m_records.constEnd() ? std::nullopt : std::optional(*it);
    }
    // The record of an item fails to load with this message.
    void failRecord(const LibraryItem &item, const QString &message) { m_failures.insert(item, message); }
    // The record of an item is at hand without loading.
    void cache(const LibraryItem &item) { m_cached.insert(item); }

    void setEntries(QList<ShelfEntry> entries)
    {
        // Replaces the entries only; m_records is left as it was, so records added earlier still
        // load.
        m_entries = std::move(entries);
        Q_EMIT entriesChanged();
    }
    void add(const Record &record, std::optional<QUrl> artwork = std::nullopt)
    {
        ShelfEntry entry = ShelfEntry::fromRecord(record);
        // An artwork given here overrides the record's own artworkURL for the shelf entry only;
        // the stored record keeps its own.
        entry.artworkURL = artwork ? artwork : record.artworkURL;
        // The order is the position at append: after two adds on an empty list, the third entry
        // gets order 2.
        entry.order = m_entries.size();
        m_entries.append(entry);
        // Adding the same item twice appends two entries, but the hash keeps only the later
        // record.
        m_records.insert(entry.item, record);
        Q_EMIT entriesChanged();
    }
    void setLoading(bool loading)
    {
        m_loading = loading;
        // Every setter emits its signal even when the value is unchanged.
        Q_EMIT isLoadingChanged();
    }
    void setError(std::optional<QString> error)
    {
        m_error = std::move(error);
        Q_EMIT errorChanged();
    }

    void setLoadProgress(std::optional<LoadProgress> progress)
    {
        m_progress = progress;
        Q_EMIT loadProgressChanged();
    }
    void setWaitUntil(std::optional<Instant> until)
    {
        m_waitUntil = until;
        Q_EMIT waitUntilChanged();
    }

    void setRetryAt(std::optional<Instant> at)
    {
        m_retryAt = at;
        Q_EMIT retryChanged();
    }
    void setSessionEnded(std::optional<QString> why)
    {
        m_sessionEnded = std::move(why);
        Q_EMIT sessionChanged();
    }

    // Public counters that tests read to see how often load, record and connectAgain were called.
    int loads = 0;
    int fetches = 0;
    int connects = 0;

private:
    QList<ShelfEntry> m_entries;
    QHash<LibraryItem, Record> m_records;
    QSet<LibraryItem> m_cached;
    QHash<LibraryItem, QString> m_failures;
    bool m_loading = false;
    std::optional<QString> m_error;
    std::optional<LoadProgress> m_progress;
    std::optional<Instant> m_waitUntil;
    std::optional<Instant> m_retryAt;
    std::optional<QString> m_sessionEnded;
};

// A record of two sides of three tracks each (29 minutes a side), or of one side when it has
// a single track.
inline Record sampleRecord(const QString &id, const QString &title, int sides = 2,
                           Record::Kind kind = Record::Kind::album, std::optional<QUrl> artwork = std::nullopt)
{
    // Track i takes names[i % 6]: with three sides there are nine tracks, and tracks 6 to 8 reuse
    // the first three names.
    static const QStringList names{QStringLiteral("Lantern Street"), QStringLiteral("The Long Field"),
                                   QStringLiteral("Copper Rain"), QStringLiteral("Slow Harbour"),
                                   QStringLiteral("Nightjar"), QStringLiteral("Under the Elms")};
    QList<Track> tracks;
    // One side gives one track, otherwise three per side: two sides give six. Each is 580,000 ms,
    // so three make 1,740,000 ms, the 29 minutes a side.
    for (int i = 0; i < (sides == 1 ? 1 : 3 * sides); ++i)
        tracks.append({QStringLiteral("spotify:track:%1-%2").arg(id).arg(i), names[i % names.size()],
                       QStringLiteral("The Quiet Hours"), 580'000});
    // The URI is always "spotify:album:" + id, whatever kind is passed.
    return Record::make(id, QStringLiteral("spotify:album:") + id, kind, title, QStringLiteral("The Quiet Hours"),
                        std::move(artwork), QStringLiteral("1978"), tracks);
}

} // namespace velloran::test
