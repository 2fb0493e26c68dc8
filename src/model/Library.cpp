// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/Library.h"

#include "core/TimePassed.h"
#include "core/UserFacingError.h"
#include "model/AtomicFile.h"
#include "model/FileDescriptor.h"
#include "model/RegularFile.h"
#include "model/OperationCancelled.h"
#include "model/SavedAlbumsRefresh.h"
#include "model/SharedNames.h"
#include "model/SupportDirectory.h"
#include "core/Latch.h"
#include "spotify/SpotifyAPI.h"

#include <QJsonArray>
#include <QPointer>
#include <QStringList>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>

using namespace Qt::StringLiterals;

namespace velloran {

namespace {

// Changes closer together than this are written once, because each new request supersedes the
// pending one.
constexpr auto saveDelay = std::chrono::milliseconds{500};

// Reads `count` decimal digits starting at `from`; any other character makes the result -1, which
// callers reject. For example "2024" gives 2024 and "20x4" gives -1. The caller checks the text's
// length first, so the indices stay in range.
int digits(QStringView text, qsizetype from, qsizetype count)
{
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

} // namespace

// Starts from whatever the library file in the support folder holds.
Library::Library(SpotifyAPI &api, Clock &clock, QObject *parent)
    : Library(api, clock, readContents(supportPath(fileName())), parent)
{
}

Library::Library(SpotifyAPI &api, Clock &clock, LibraryContents stored, QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_clock(clock)
    , m_albums(std::move(stored.albums))
    , m_playlists(std::move(stored.playlists))
    , m_addedAt(std::move(stored.addedAt))
    , m_entries(std::move(stored.entries))
    , m_records(std::move(stored.records))
    , m_saved(std::move(stored.saved))
    , m_fullWalkAt(stored.fullWalkAt)
    , m_retry(clock, [this] { load(); })
{
    removeLeftoverTemporaryFiles(supportDirectory(), fileName());
    // An unreadable file is moved aside before anything is written over it. Writing is allowed
    // here only if that move succeeded, so an unreadable file is never overwritten in place.
    if (stored.unreadable) {
        const FileDescriptor folder(
            ::open(QFile::encodeName(supportDirectory()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (folder.get() >= 0)
            m_setAsideAs = setAsideUnreadable(folder.get(), fileName(), m_clock.now());
        m_mayWrite = m_setAsideAs.has_value();
    }
    // When a refresh is already running and a wait comes into force, the refresh is shown as
    // retrying.
    connect(&m_api.rateLimit(), &RateLimit::waitUntilChanged, this, [this] {
        // A refresh held by a wait asks again when it is over.
        if (m_isLoading && m_api.rateLimit().waitUntil())
            setRetrying(true);
        Q_EMIT waitUntilChanged();
    });
    connect(&m_retry, &RefreshRetry::atChanged, this, &Library::retryChanged);
    // The find index first follows the entries read from disk, so it is built from them before any
    // refresh.
    m_findIndex = new FindIndexAhead(m_clock, this);
    m_findIndex->follow(m_entries);
}

std::optional<Instant> Library::waitUntil() const
{
    return m_api.rateLimit().waitUntil();
}

Library::~Library()
{
    // A save still waiting on its timer would be lost with the object, so it is written at once.
    if (m_savePending)
        writeSnapshot();
}

std::optional<Instant> Library::parseAddedAt(const QString &text)
{
    // yyyy-MM-ddTHH:mm:ss followed by Z or an offset of ±hh:mm.
    const QStringView s(text);
    // Nineteen characters of date and time followed by "Z" make 20; followed by "±hh:mm" they make
    // 25. Any other length is rejected before any position is read.
    if (s.size() != 20 && s.size() != 25)
        return std::nullopt;
    if (s[4] != u'-' || s[7] != u'-' || (s[10] != u'T' && s[10] != u't') || s[13] != u':' || s[16] != u':')
        return std::nullopt;
    // Any field containing a non-digit comes back as -1, and the range check below rejects it.
    const int year = digits(s, 0, 4), month = digits(s, 5, 2), day = digits(s, 8, 2);
    const int hour = digits(s, 11, 2), minute = digits(s, 14, 2), second = digits(s, 17, 2);
    int offsetSeconds = 0;
    if (s.size() == 20) {
        if (s[19] != u'Z' && s[19] != u'z')
            return std::nullopt;
    } else {
        const int offsetHours = digits(s, 20, 2), offsetMinutes = digits(s, 23, 2);
        if ((s[19] != u'+' && s[19] != u'-') || s[22] != u':' || offsetHours < 0 || offsetMinutes < 0
            || offsetHours > 23 || offsetMinutes > 59)
            return std::nullopt;
        offsetSeconds = (offsetHours * 3600 + offsetMinutes * 60) * (s[19] == u'-' ? -1 : 1);
    }
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0 || hour > 23 || minute > 59
        || second > 59)
        return std::nullopt;
    // QDate rejects impossible days such as the thirtieth of February, which the range checks do
    // not catch.
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    const QDateTime utc(date, QTime(hour, minute, second), Qt::UTC);
    // Subtracting the offset converts local time to UTC. For "+02:00", offsetSeconds is 7200, so
    // 10:00 at that offset becomes 08:00 UTC.
    return Instant{std::chrono::milliseconds{utc.toMSecsSinceEpoch() - qint64(offsetSeconds) * 1000}};
}

LibraryContents Library::readContents(const QString &path, qint64 maxBytes)
{
    LibraryContents contents;
    const QFileInfo info(path);
    // Opening the folder never makes it: the first start has nothing to read.
    const FileDescriptor folder(
        ::open(QFile::encodeName(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // A missing folder is an ordinary first start: the contents stay empty and are not marked
    // unreadable.
    if (folder.get() < 0)
        return contents;
    const StoredFileRead file = readStoredFileAt(folder.get(), info.fileName(), maxBytes);
    // Only a file that exists but cannot be used is marked unreadable. A missing file leaves the
    // flag false.
    contents.unreadable = file.state == StoredFileRead::State::unusable;
    // A file holding only whitespace is treated like an empty start, not as a decoding failure.
    if (file.state != StoredFileRead::State::read || file.bytes.trimmed().isEmpty())
        return contents;
    LibrarySnapshot snapshot;
    try {
        snapshot = LibrarySnapshot::read(file.bytes);
    } catch (const DecodeError &) {
        // An empty start, which the next refresh fills; the file is set aside first.
        contents.unreadable = true;
        return contents;
    }
    contents.saved = std::move(snapshot.saved);
    contents.fullWalkAt = snapshot.fullWalkAt;
    contents.playlists = std::move(snapshot.playlists);
    // Albums and their dates are not stored on their own; they are derived again from the saved
    // albums.
    std::tie(contents.albums, contents.addedAt) = albumsOf(contents.saved);
    contents.entries = makeEntries(contents.albums, contents.playlists, contents.addedAt);
    contents.records.reserve(snapshot.records.size());
    for (Record &record : snapshot.records) {
        const Item item = Item::of(record);
        contents.records.insert(item, std::move(record));
    }
    return contents;
}

// Albums keep the order of the saved list. A date that is missing or fails parseAddedAt is left
// out of the map, so that album's entry has no date.
std::pair<QList<SpotifyAlbum>, Library::Dates> Library::albumsOf(const QList<SpotifySavedAlbum> &saved)
{
    QList<SpotifyAlbum> albums;
    albums.reserve(saved.size());
    Dates addedAt;
    for (const SpotifySavedAlbum &entry : saved) {
        albums.append(entry.album);
        if (entry.addedAt)
            if (const std::optional<Instant> date = parseAddedAt(*entry.addedAt))
                addedAt.insert(entry.album.id, *date);
    }
    return {std::move(albums), std::move(addedAt)};
}

void Library::apply(QList<SpotifySavedAlbum> saved, QList<SpotifyPlaylist> playlists)
{
    // The saved list is replaced even when nothing shown changes, so the next snapshot and refresh
    // start from it.
    m_saved = std::move(saved);
    auto [albums, addedAt] = albumsOf(m_saved);

    // Every field is in place before the first notification, so that a scene reacting to
    // one of them reads entries that agree with all three.
    const bool albumsChange = albums != m_albums;
    const bool playlistsChange = playlists != m_playlists;
    const bool datesChange = addedAt != m_addedAt;
    m_albums = std::move(albums);
    m_playlists = std::move(playlists);
    m_addedAt = std::move(addedAt);
    // When nothing changed, the entries are not rebuilt and the index keeps following the same
    // shared list, so it is not rebuilt either.
    if (!albumsChange && !playlistsChange && !datesChange)
        return;
    // The entries are rebuilt before any signal fires, and the index is told about them before it.
    m_entries = makeEntries(m_albums, m_playlists, m_addedAt);
    m_findIndex->follow(m_entries);
    if (albumsChange)
        Q_EMIT albumsChanged();
    if (playlistsChange)
        Q_EMIT playlistsChanged();
    if (datesChange)
        Q_EMIT addedAtChanged();
}

void Library::setLoading(bool loading)
{
    if (m_isLoading == loading)
        return;
    m_isLoading = loading;
    Q_EMIT isLoadingChanged();
}

void Library::setRetrying(bool retrying)
{
    if (m_retrying == retrying)
        return;
    m_retrying = retrying;
    Q_EMIT retryChanged();
}

void Library::setError(std::optional<QString> error)
{
    if (m_error == error)
        return;
    m_error = std::move(error);
    Q_EMIT errorChanged();
}

QCoro::Task<> Library::load()
{
    // A second call made while a refresh runs waits for that refresh's latch instead of starting
    // another.
    if (const std::shared_ptr<Latch> running = m_running) {
        co_await running->wait();
        co_return;
    }
    QPointer<Library> self(this);
    const auto running = std::make_shared<Latch>();
    m_running = running;
    auto refreshing = refresh();
    co_await std::move(refreshing);
    // The library may have been destroyed during the await. The latch is cleared only if it is
    // still this run's latch, but it is always opened so that waiters resume.
    if (self && m_running == running)
        m_running.reset();
    running->open();
}

Library::Report Library::reportInto(Tally Library::*tally)
{
    // The member pointer picks which tally a walk writes into. The QPointer makes a report that
    // arrives after the library is gone do nothing.
    return [self = QPointer<Library>(this), tally](qint64 read, std::optional<qint64> total) {
        if (!self)
            return;
        (self.data()->*tally) = Tally{read, total};
        self->publishProgress();
    };
}

void Library::publishProgress()
{
    // Once either walk knows its total; what a walk has not said yet counts as nothing.
    std::optional<LoadProgress> progress;
    // For example, if the albums have read 50 of 200 and the playlists have read 10 with no total
    // yet, progress is 60 of 200.
    if (m_albumsRead.total || m_playlistsRead.total)
        progress = LoadProgress{m_albumsRead.read + m_playlistsRead.read,
                                m_albumsRead.total.value_or(0) + m_playlistsRead.total.value_or(0)};
    if (progress == m_progress)
        return;
    m_progress = progress;
    Q_EMIT loadProgressChanged();
}

QCoro::Task<> Library::refresh()
{
    QPointer<Library> self(this);
    m_albumsRead = {};
    m_playlistsRead = {};
    publishProgress();
    // The refresh is shown as retrying when a retry was planned or the rate limit is holding
    // requests.
    setRetrying(m_retry.at().has_value() || m_api.rateLimit().holds());
    m_retry.starting();
    setLoading(true);
    setError(std::nullopt);

    // Both fetches run at once; the first failure in this order is the one reported.
    auto savedFetch = refreshSavedAlbums(m_api, m_saved, fullWalkIsDue(), reportInto(&Library::m_albumsRead));
    auto playlistsFetch = readPlaylists(m_api, reportInto(&Library::m_playlistsRead));
    std::pair<QList<SpotifySavedAlbum>, bool> saved;
    QList<SpotifyPlaylist> playlists;
    std::optional<QString> failure;
    bool passing = false;
    try {
        // The saved albums are awaited first, so their failure is the one reported even when both
        // fetches fail.
        saved = co_await savedFetch;
        playlists = co_await playlistsFetch;
    } catch (...) {
        failure = userFacingText(std::current_exception(), u"The library could not be loaded."_s);
        passing = isPassingFailure(std::current_exception());
    }
    // The library went away during the fetch, so no member may be touched.
    if (!self)
        co_return;
    m_albumsRead = {};
    m_playlistsRead = {};
    publishProgress();
    setRetrying(false);
    if (failure) {
        // The next try is planned before the words are published, so they read together.
        m_retry.failed(passing);
        setError(failure);
        setLoading(false);
        co_return;
    }
    m_retry.succeeded();

    // The saved-album walk reports true when it reached its end without the refresh declaring
    // itself complete; that counts as a full walk.
    if (saved.second) {
        m_fullWalkAt = m_clock.now();
        m_refreshesSinceFullWalk = 0;
    } else {
        ++m_refreshesSinceFullWalk;
    }
    // This must run before apply, because it compares the new data against the old m_saved and
    // m_playlists, which apply replaces.
    forgetChangedRecords(saved.first, playlists);
    apply(std::move(saved.first), std::move(playlists));
    scheduleSave();
    setLoading(false);
}

bool Library::fullWalkIsDue() const
{
    // The +1 counts the refresh about to start, so it is a full walk when it would reach the
    // limit. There is always a full walk when none is on record.
    return !m_fullWalkAt || m_clock.now() - *m_fullWalkAt >= fullWalkInterval
           || m_refreshesSinceFullWalk + 1 >= refreshesPerFullWalk;
}

void Library::forgetChangedRecords(const QList<SpotifySavedAlbum> &saved, const QList<SpotifyPlaylist> &playlists)
{
    // An album's cached record is dropped when its album data changed, and a playlist's when its
    // snapshot id changed. Records of items that are new or no longer listed are left alone.
    QHash<QString, const SpotifyAlbum *> previousAlbums;
    previousAlbums.reserve(m_saved.size());
    for (const SpotifySavedAlbum &entry : std::as_const(m_saved))
        previousAlbums.insert(entry.album.id, &entry.album);
    for (const SpotifySavedAlbum &entry : saved) {
        const auto previous = previousAlbums.constFind(entry.album.id);
        if (previous != previousAlbums.constEnd() && **previous != entry.album)
            m_records.remove(Item::album(entry.album.id));
    }

    QHash<QString, std::optional<QString>> previousSnapshots;
    previousSnapshots.reserve(m_playlists.size());
    for (const SpotifyPlaylist &playlist : std::as_const(m_playlists))
        previousSnapshots.insert(playlist.id, playlist.snapshotId);
    for (const SpotifyPlaylist &playlist : playlists) {
        const auto previous = previousSnapshots.constFind(playlist.id);
        if (previous != previousSnapshots.constEnd() && *previous != playlist.snapshotId)
            m_records.remove(Item::playlist(playlist.id));
    }
}

QCoro::Task<std::pair<QList<SpotifySavedAlbum>, bool>>
Library::refreshSavedAlbums(SpotifyAPI api, QList<SpotifySavedAlbum> known, bool readEveryPage, Report report)
{
    SpotifyAPI::PageWalk<SpotifySavedAlbum> walk(api, SpotifyAPI::savedAlbumsPath());
    SavedAlbumsRefresh refresh(std::move(known), readEveryPage);
    SharedNames names;
    // Pages are read until the walk ends or the refresh says it has all it needs.
    while (!walk.atEnd() && !refresh.isComplete()) {
        auto page = walk.next();
        QList<SpotifySavedAlbum> items = co_await std::move(page);
        names.share(items);
        refresh.take(std::move(items), walk.total());
        // Each page reports how many albums have been read so far, together with the walk's total.
        report(refresh.readCount(), walk.total());
    }
    co_return std::pair(refresh.result(), !refresh.isComplete());
}

QCoro::Task<QList<SpotifyPlaylist>> Library::readPlaylists(SpotifyAPI api, Report report)
{
    SpotifyAPI::PageWalk<SpotifyPlaylist> walk(api, SpotifyAPI::playlistsPath());
    QList<SpotifyPlaylist> playlists;
    while (!walk.atEnd()) {
        auto page = walk.next();
        playlists.append(co_await std::move(page));
        report(playlists.size(), walk.total());
    }
    co_return playlists;
}

QCoro::Task<Record> Library::record(Item item)
{
    // A cached record is returned without any request.
    if (const auto cached = m_records.constFind(item); cached != m_records.constEnd())
        co_return *cached;

    QPointer<Library> self(this);
    // The client shares its state between copies; this one stays valid if the library goes.
    const SpotifyAPI api = m_api;
    Record built;
    if (item.kind == Item::Kind::album) {
        std::optional<SpotifyAlbum> album;
        // A saved album is taken from the list instead of being fetched; only an unknown album is
        // asked for. A playlist missing from the list cancels the operation instead.
        for (const SpotifyAlbum &saved : std::as_const(m_albums))
            if (saved.id == item.id) {
                album = saved;
                break;
            }
        if (!album)
            album = co_await api.album(item.id);
        const QList<SpotifyTrack> tracks = co_await api.albumTracks(*album);
        built = Record::fromAlbum(*album, tracks);
    } else {
        std::optional<SpotifyPlaylist> playlist;
        for (const SpotifyPlaylist &listed : std::as_const(m_playlists))
            if (listed.id == item.id) {
                playlist = listed;
                break;
            }
        if (!playlist)
            throw OperationCancelled();
        const QList<SpotifyTrack> tracks = co_await api.playlistTracks(item.id);
        built = Record::fromPlaylist(*playlist, tracks);
    }

    // The record is cached and saved only when the library still exists. It is returned to the
    // caller either way.
    if (self) {
        m_records.insert(item, built);
        scheduleSave();
    }
    co_return built;
}

std::optional<Record> Library::cachedRecord(const Item &item) const
{
    const auto cached = m_records.constFind(item);
    return cached == m_records.constEnd() ? std::nullopt : std::optional(*cached);
}

// Albums come first, then playlists, with `order` counting up across both. Artists are joined with
// ", ", and the year is the first four characters of the release date. A playlist's owner is its
// display name, falling back to its id, or empty when there is no owner.
QList<ShelfEntry> Library::makeEntries(const QList<SpotifyAlbum> &albums, const QList<SpotifyPlaylist> &playlists,
                                       const Dates &addedAt)
{
    QList<ShelfEntry> entries;
    entries.reserve(albums.size() + playlists.size());
    qint64 order = 0;
    for (const SpotifyAlbum &album : albums) {
        QString artists;
        for (const SpotifyArtist &artist : album.artists) {
            if (!artists.isEmpty())
                artists += u", "_s;
            artists += artist.name;
        }
        std::optional<QString> year;
        if (album.releaseDate)
            year = album.releaseDate->left(4);
        const auto added = addedAt.constFind(album.id);
        entries.append({Item::album(album.id), album.name, std::move(artists), artworkChoice(album.images), std::move(year),
                        added == addedAt.constEnd() ? std::nullopt : std::optional(*added), order++});
    }
    for (const SpotifyPlaylist &playlist : playlists) {
        QString owner;
        if (playlist.owner)
            owner = playlist.owner->displayName.value_or(playlist.owner->id);
        entries.append({Item::playlist(playlist.id), playlist.name, std::move(owner), artworkChoice(playlist.images),
                        std::nullopt, std::nullopt, order++});
    }
    return entries;
}

void Library::scheduleSave()
{
    m_savePending = true;
    // Raising the generation makes any earlier pending wait skip its write.
    saveLater(++m_saveGeneration);
}

void Library::saveLater(quint64 generation)
{
    // A wait that did not pass writes nothing. The flag stays set, so the destructor still writes
    // the data.
    QCoro::connect(timePassed(m_clock, saveDelay), this, [this, generation](bool passed) {
        // A newer request supersedes this one; it writes the newer data.
        if (passed && generation == m_saveGeneration)
            writeSnapshot();
    });
}

void Library::writeSnapshot()
{
    // The flag is cleared even when writing is not allowed, so the destructor does not try again.
    m_savePending = false;
    if (!m_mayWrite)
        return;
    // Shallow copies: the encoding works on them on the writer thread while the live
    // fields go on changing here.
    writeFileInBackground(supportPath(fileName()), [saved = m_saved, playlists = m_playlists, records = m_records,
                                                    fullWalkAt = m_fullWalkAt] {
        const LibrarySnapshot snapshot{saved, playlists, records.values(), fullWalkAt};
        return std::optional(snapshot.encoded());
    });
}

} // namespace velloran
