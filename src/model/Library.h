// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Clock.h"
#include "model/FindIndexAhead.h"
#include "model/LibraryContents.h"
#include "model/LibraryItem.h"
#include "model/LibrarySnapshot.h"
#include "model/LoadProgress.h"
#include "model/RefreshRetry.h"
#include "model/ShelfEntry.h"
#include "spotify/CatalogueTypes.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace velloran {

class Latch;
class SpotifyAPI;

// The user's record collection: the saved albums with the dates they were saved, the
// playlists, and the records built from them. A snapshot on disk fills the shelves at the
// next start before the network answers, and spares fetching a record twice.
class Library : public QObject {
    Q_OBJECT
    Q_PROPERTY(QList<velloran::SpotifyAlbum> albums READ albums NOTIFY albumsChanged)
    Q_PROPERTY(QList<velloran::SpotifyPlaylist> playlists READ playlists NOTIFY playlistsChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(QString error READ errorText NOTIFY errorChanged)

public:
    using Item = LibraryItem;
    using Dates = QHash<QString, Instant>;

    // Reads the snapshot before returning; a missing or unreadable one gives an empty library.
    // One that cannot be read as a whole is renamed aside (setAsideAs) before anything
    // writes the name, since the records built in it exist only on this machine.
    Library(SpotifyAPI &api, Clock &clock, QObject *parent = nullptr);
    // Starts from what was read of the snapshot already (readContents, perhaps on another
    // thread).
    Library(SpotifyAPI &api, Clock &clock, LibraryContents stored, QObject *parent = nullptr);
    // A save still waiting for its delay is written now rather than lost.
    ~Library() override;

    const QList<SpotifyAlbum> &albums() const { return m_albums; }
    const QList<SpotifyPlaylist> &playlists() const { return m_playlists; }
    // When each saved album was saved, by album id; undated albums are absent.
    const Dates &addedAt() const { return m_addedAt; }
    bool isLoading() const { return m_isLoading; }
    // The message of the last failed refresh.
    const std::optional<QString> &error() const { return m_error; }
    // The name an unreadable snapshot was given in the support folder at the start.
    const std::optional<QString> &setAsideAs() const { return m_setAsideAs; }
    QString errorText() const { return m_error.value_or(QString()); }
    // How far the running refresh has come, once Spotify has said how much there is; none
    // when no refresh runs.
    const std::optional<LoadProgress> &loadProgress() const { return m_progress; }
    // The end of a wait Spotify asked for with a 429: every request, a refresh's and a
    // record's, waits until then and goes on by itself.
    std::optional<Instant> waitUntil() const;
    // When a refresh that failed in a way that passes by itself (a 5xx, no network) starts
    // again by itself; none while a refresh runs or when none is planned.
    const std::optional<Instant> &retryAt() const { return m_retry.at(); }
    // Whether the running refresh is a try again: after such a failure, or after a wait
    // Spotify asked for.
    bool isRetrying() const { return m_isLoading && m_retrying; }

    // Refreshes albums, playlists and dates from Spotify. Never fails: a failure leaves the
    // library as it was and sets error(); one that passes by itself is tried again later
    // (retryAt()). A playlist whose snapshot id changed, or an album that changed, loses its
    // cached record. The saved albums are read only as far as needed to tell that the known
    // ones continue unchanged (SavedAlbumsRefresh), except that a refresh a day after the
    // last full walk, or the tenth since it, reads every page: an album replaced in place
    // deep in the list shows no other way. A call while a refresh runs waits for that one
    // instead of starting another.
    QCoro::Task<> load();

    // The record of an item, from the cache or built now. An album no longer saved is
    // fetched by id; a playlist not in the list fails with OperationCancelled; fetch failures
    // pass through unchanged.
    QCoro::Task<Record> record(Item item);
    std::optional<Record> cachedRecord(const Item &item) const;

    // One entry per album, then one per playlist, numbered in that order. Built when the
    // lists change, so reading is cheap however often the scenes ask.
    const QList<ShelfEntry> &entries() const { return m_entries; }
    // The find index of entries(), made on a worker thread once they stood still for a
    // moment; nothing until it is ready.
    std::shared_ptr<const FindIndex> findIndex() const { return m_findIndex->indexFor(m_entries); }
    static QList<ShelfEntry> makeEntries(const QList<SpotifyAlbum> &albums, const QList<SpotifyPlaylist> &playlists,
                                         const Dates &addedAt);

    // Writes the snapshot once the save delay has passed; requests within the delay are
    // written together, with the data as it is at the last one. Only this thread's copy-on-
    // write handles are taken here; the encoding and the write happen on the writer thread.
    void scheduleSave();

    static QString fileName() { return QStringLiteral("library.json"); }
    // What the snapshot at `path` holds, with what the library derives from it; nothing when
    // the file is missing or empty, nothing and `unreadable` when it cannot be read as a
    // whole. An entry that cannot be read is left out and the rest kept. Safe on any thread.
    static LibraryContents readContents(const QString &path, qint64 maxBytes = snapshotSizeLimit);
    // A larger snapshot is not read. A library of 5,000 albums (each with its first page of
    // tracks), 1,000 playlists and 2,000 built records writes about 16 MB; the bound leaves
    // room for eight times that.
    static constexpr qint64 snapshotSizeLimit = 128 * 1024 * 1024;
    // How often a refresh reads every page of the saved albums at the least.
    static constexpr std::chrono::hours fullWalkInterval{24};
    static constexpr int refreshesPerFullWalk = 10;

    // When each album was saved, as the service writes it ("2023-05-01T12:34:56Z"); nothing
    // for any other form.
    static std::optional<Instant> parseAddedAt(const QString &text);

Q_SIGNALS:
    void albumsChanged();
    void playlistsChanged();
    void addedAtChanged();
    void isLoadingChanged();
    void errorChanged();
    void loadProgressChanged();
    void waitUntilChanged();
    void retryChanged();

private:
    // Pages read so far of a walk, and the total its last page gave.
    using Report = std::function<void(qint64 read, std::optional<qint64> total)>;
    struct Tally {
        qint64 read = 0;
        std::optional<qint64> total;
    };

    QCoro::Task<> refresh();
    // The saved albums, and whether every page was read.
    static QCoro::Task<std::pair<QList<SpotifySavedAlbum>, bool>>
    refreshSavedAlbums(SpotifyAPI api, QList<SpotifySavedAlbum> known, bool readEveryPage, Report report);
    bool fullWalkIsDue() const;
    // Drops the cached records of the albums and playlists that changed in `saved` and `playlists`.
    void forgetChangedRecords(const QList<SpotifySavedAlbum> &saved, const QList<SpotifyPlaylist> &playlists);
    static QCoro::Task<QList<SpotifyPlaylist>> readPlaylists(SpotifyAPI api, Report report);
    Report reportInto(Tally Library::*tally);
    void publishProgress();
    // The albums of the saved ones, and their dates.
    static std::pair<QList<SpotifyAlbum>, Dates> albumsOf(const QList<SpotifySavedAlbum> &saved);
    void apply(QList<SpotifySavedAlbum> saved, QList<SpotifyPlaylist> playlists);
    void setLoading(bool loading);
    void setError(std::optional<QString> error);
    void setRetrying(bool retrying);
    void saveLater(quint64 generation);
    void writeSnapshot();

    SpotifyAPI &m_api;
    Clock &m_clock;
    QList<SpotifyAlbum> m_albums;
    QList<SpotifyPlaylist> m_playlists;
    Dates m_addedAt;
    bool m_isLoading = false;
    std::optional<QString> m_error;
    std::optional<LoadProgress> m_progress;
    Tally m_albumsRead;
    Tally m_playlistsRead;
    std::shared_ptr<Latch> m_running;
    QList<ShelfEntry> m_entries;
    FindIndexAhead *m_findIndex = nullptr;
    QHash<Item, Record> m_records;
    QList<SpotifySavedAlbum> m_saved;
    std::optional<Instant> m_fullWalkAt;
    int m_refreshesSinceFullWalk = 0;
    quint64 m_saveGeneration = 0;
    bool m_savePending = false;
    std::optional<QString> m_setAsideAs;
    // A snapshot that could not be set aside is not written over.
    bool m_mayWrite = true;
    RefreshRetry m_retry;
    bool m_retrying = false;
};

} // namespace velloran
