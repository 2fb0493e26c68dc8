// SPDX-License-Identifier: GPL-3.0-or-later
#include "artwork/ArtworkStore.h"

#include "artwork/ArtworkDecoding.h"
#include "artwork/ArtworkLog.h"
#include "artwork/CoverEviction.h"
#include "core/Json.h"
#include "model/AtomicFile.h"
#include "model/CoverFileName.h"
#include "model/OwnFolder.h"
#include "model/SupportDirectory.h"

#include <QCoroFuture>
#include <QFutureWatcher>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPromise>
#include <QRegularExpression>
#include <QtConcurrentRun>
#include <qtconcurrenttask.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace velloran {

namespace {

// No cover comes near this; a larger answer is not read into memory.
constexpr qint64 largestDownload = 32 * 1024 * 1024;
// QNetworkRequest gives up on a transfer that moves no data for this long.
constexpr int transferTimeoutMs = 60'000;

// Thread priorities: decoding is waited for by a view on screen, averaging is not.
constexpr int decodePriority = 1;
// Both kinds of work go to QtConcurrent's global pool, where a higher number is started first, so
// a waiting view's decode goes ahead of an average.
constexpr int averagePriority = 0;

// Also matched by the leftover pattern the constructor clears.
const QString coloursFileName = u"colours.json"_s;

// The file of colours for some ten thousand covers takes about 1 MB.
constexpr qint64 largestColoursFile = 16 * 1024 * 1024;

// Opened anew for each use, on whichever thread uses it.
OwnFolder artworkFolder()
{
    return OwnFolder::open(supportDirectory(), u"Artwork"_s);
}

const QRegularExpression &coverFileNames()
{
    // Cover files are named by 32 lowercase hex characters; this tells them apart from the colours
    // file. It is built once and shared.
    static const QRegularExpression names(u"[0-9a-f]{32}"_s);
    return names;
}

// A cover read from the disk cache is dated `usedAt`, so that the covers used least
// recently are the first to go when the cache is trimmed.
std::optional<QByteArray> readCacheFile(const QString &name, Instant usedAt)
{
    const OwnFolder folder = artworkFolder();
    // At most largestDownload bytes are read; an empty file counts as no file, so the cover is
    // fetched again.
    std::optional<QByteArray> bytes = folder.read(name, largestDownload);
    if (!bytes || bytes->isEmpty())
        return std::nullopt;
    // Touching the file's time is what makes it recent for eviction.
    folder.setModified(name, usedAt);
    return bytes;
}

// The covers to remove and the colour keys whose covers went with them.
struct Eviction {
    // The byte counts before and after, and the names actually removed.
    ArtworkStore::DiskCacheTrim trim;
    QStringList forgottenColours;
};

Eviction evictCovers(const QList<QUrl> &inUse, const QStringList &colourKeys, qint64 budget)
{
    const OwnFolder folder = artworkFolder();
    // The cache names of covers still in use, given to coversToEvict with the budget.
    QSet<QString> used;
    used.reserve(inUse.size());
    for (const QUrl &url : inUse)
        used.insert(ArtworkStore::cacheFileName(url));
    const QList<OwnFolder::File> covers = folder.files(coverFileNames());

    Eviction eviction;
    // bytesBefore sums every cover; bytesAfter starts equal and drops only for a removal that
    // succeeds.
    for (const OwnFolder::File &cover : covers)
        eviction.trim.bytesBefore += cover.bytes;
    eviction.trim.bytesAfter = eviction.trim.bytesBefore;
    QHash<QString, qint64> sizes;
    for (const OwnFolder::File &cover : covers)
        sizes.insert(cover.name, cover.bytes);
    QSet<QString> removed;
    for (const QString &name : coversToEvict(covers, used, budget)) {
        // A cover that cannot be removed is skipped and still counts toward bytesAfter.
        if (!folder.remove(name))
            continue;
        removed.insert(name);
        eviction.trim.removed.append(name);
        eviction.trim.bytesAfter -= sizes.value(name);
    }
    // Colour keys map through coverFileName to the same names as cover files, so a colour goes
    // only when its cover file was removed here.
    if (!removed.isEmpty())
        for (const QString &key : colourKeys)
            if (removed.contains(coverFileName(key)))
                eviction.forgottenColours.append(key);
    return eviction;
}

std::optional<QByteArray> encodeColours(const QHash<QString, CodableColour> &colours)
{
    QJsonObject object;
    for (auto it = colours.constBegin(); it != colours.constEnd(); ++it)
        object.insert(it.key(), it.value().toJson());
    // The whole table is written as one compact JSON object, key to colour.
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

// Counts a piece of work as under way for as long as it lives.
class ArtworkStore::BusyWhile {
public:
    // The QPointer lets a coroutine frame that outlives the store end without touching the freed
    // counter.
    explicit BusyWhile(ArtworkStore *store) : m_store(store) { ++store->m_busy; }
    ~BusyWhile()
    {
        if (m_store) {
            Q_ASSERT(m_store->m_busy > 0);
            --m_store->m_busy;
        }
    }
    BusyWhile(const BusyWhile &) = delete;
    BusyWhile &operator=(const BusyWhile &) = delete;

private:
    QPointer<ArtworkStore> m_store;
};

ArtworkStore::ArtworkStore(QNetworkAccessManager *network, Clock &clock, QObject *parent)
    : QObject(parent), m_network(network), m_clock(clock), m_images(memoryCacheLimit)
{
    // Clears leftover temporary files for cover names and the colours file, then reads the
    // colours, both on the constructing thread.
    artworkFolder().removeLeftoverTemporaryFiles(QRegularExpression(u"[0-9a-f]{32}|colours\\.json"_s));
    readColours();
}

ArtworkStore::~ArtworkStore() = default;

QString ArtworkStore::imageKey(int pixels, const QUrl &url)
{
    return QString::number(pixels) + u'|' + url.toString(QUrl::FullyEncoded);
}

QString ArtworkStore::cacheFileName(const QUrl &url)
{
    return coverFileName(url);
}

QString ArtworkStore::artworkDirectory()
{
    return artworkFolder().path();
}

void ArtworkStore::readColours()
{
    const OwnFolder folder = artworkFolder();
    const StoredFileRead file = folder.readStored(coloursFileName, largestColoursFile);
    // With no file, the colour table stays empty.
    if (file.state == StoredFileRead::State::missing)
        return;
    if (file.state == StoredFileRead::State::read) {
        // A blank file is treated as a missing one.
        if (file.bytes.trimmed().isEmpty())
            return;
        try {
            const QJsonValue document = parseJson(file.bytes);
            // A document that parses but is not an object falls through to being set aside.
            if (document.isObject()) {
                const QJsonObject object = document.toObject();
                QHash<QString, CodableColour> colours;
                colours.reserve(object.size());
                for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
                    // One colour that cannot be read is worked out again; the others stay.
                    try {
                        colours.insert(it.key(), CodableColour::fromJson(it.value(), it.key()));
                    } catch (const DecodeError &) {
                    }
                }
                m_colours = std::move(colours);
                return;
            }
        } catch (const DecodeError &) {
        }
    }
    // Worked out over hours of covers: a file that cannot be read as a whole is kept aside
    // rather than written over by the next save.
    m_coloursSetAsideAs = folder.setAsideUnreadable(coloursFileName, m_clock.now());
    // Colours are saved later only when the unreadable file was moved out of the way; if the
    // rename failed, saves are refused so that the file is not written over.
    m_mayWriteColours = m_coloursSetAsideAs.has_value();
    qCWarning(artworkLog) << "the covers' colours could not be read;"
                          << (m_coloursSetAsideAs ? u"set aside as "_s + *m_coloursSetAsideAs : u"left in place"_s);
}

std::optional<QImage> ArtworkStore::cachedImage(const std::optional<QUrl> &url, int pixels) const
{
    if (!url)
        return std::nullopt;
    // The exact size first, then the other sizes in fallbackSizes order; the first hit wins.
    if (const QImage *exact = m_images.object(imageKey(pixels, *url)))
        return *exact;
    for (int size : fallbackSizes) {
        if (size == pixels)
            continue;
        if (const QImage *other = m_images.object(imageKey(size, *url)))
            return *other;
    }
    return std::nullopt;
}

QCoro::Task<std::optional<QImage>> ArtworkStore::image(std::optional<QUrl> url, int pixels)
{
    if (!url)
        co_return std::nullopt;
    const QString key = imageKey(pixels, *url);
    // A memory hit returns without counting as busy.
    if (const QImage *exact = m_images.object(key))
        co_return *exact;

    const BusyWhile busy(this);
    // A second request for the same key waits on the first one's future instead of loading again.
    if (m_loading.contains(key)) {
        QFuture<std::optional<QImage>> running = m_loading.value(key);
        co_await qCoro(running).waitForFinished();
        co_return running.resultCount() > 0 ? running.result() : std::nullopt;
    }

    QPromise<std::optional<QImage>> promise;
    // The future is registered before the first suspension, so that any request arriving during
    // the load finds it.
    promise.start();
    m_loading.insert(key, promise.future());

    QPointer<ArtworkStore> self(this);
    const std::optional<QImage> result = co_await load(*url, pixels);
    // If the store went during the load, its members are left alone, but the promise is still
    // finished so that waiters resume.
    if (self) {
        m_loading.remove(key);
        // Only successes are cached; a failure is tried again on the next request.
        if (result)
            m_images.insert(key, new QImage(*result));
    }
    promise.addResult(result);
    promise.finish();
    co_return result;
}

QCoro::Task<std::optional<QImage>> ArtworkStore::load(QUrl url, int pixels)
{
    // The bytes come from memory, the disk or the network; decoding then runs on the pool at
    // decode priority.
    const std::optional<QByteArray> data = co_await bytes(url);
    if (!data)
        co_return std::nullopt;
    co_return co_await QtConcurrent::task([](QByteArray bytes, int size) { return decodeThumbnail(bytes, size); })
        .withArguments(*data, pixels)
        .withPriority(decodePriority)
        .spawn();
}

QCoro::Task<std::optional<QByteArray>> ArtworkStore::bytes(QUrl url)
{
    const QString name = cacheFileName(url);
    // Covers downloaded but not yet written are served from memory, never from a file still being
    // written.
    if (const auto unwritten = m_unwritten.constFind(name); unwritten != m_unwritten.constEnd())
        co_return *unwritten;
    // When a download for this name is already running, the disk is not read; this request joins
    // the download.
    if (!m_downloads.contains(name)) {
        QPointer<ArtworkStore> self(this);
        const std::optional<QByteArray> cached =
            co_await QtConcurrent::task([](QString file, Instant usedAt) { return readCacheFile(file, usedAt); })
                .withArguments(name, m_clock.now())
                .spawn();
        // A disk hit is returned; if the store went during the read, whatever was read is returned
        // without touching members.
        if (cached || !self)
            co_return cached;
        // Another request may have fetched the cover while the file was looked for.
        if (const auto unwritten = m_unwritten.constFind(name); unwritten != m_unwritten.constEnd())
            co_return *unwritten;
    }
    auto downloaded = sharedDownload(std::move(url));
    co_return co_await std::move(downloaded);
}

QCoro::Task<std::optional<QByteArray>> ArtworkStore::sharedDownload(QUrl url)
{
    const QString name = cacheFileName(url);
    // Joins a running download of the same file and waits on its latch.
    if (const std::shared_ptr<Download> running = m_downloads.value(name)) {
        co_await running->done.wait();
        co_return std::optional<QByteArray>(running->bytes);   // a copy: the others read it too
    }

    QPointer<ArtworkStore> self(this);
    const auto running = std::make_shared<Download>();
    // Registered before the first suspension, so that later requests join instead of fetching
    // again.
    m_downloads.insert(name, running);
    auto task = download(url);
    running->bytes = co_await std::move(task);
    // The latch opens before any early return, so joined waiters wake even when the store has
    // gone.
    running->done.open();
    if (!self)
        co_return std::optional<QByteArray>(running->bytes);
    // From here bytes() finds the cover in m_unwritten until its write ends.
    m_downloads.remove(name);
    if (running->bytes) {
        m_unwritten.insert(name, *running->bytes);
        // A child of the store, so that a write landing after the store is gone finds nobody.
        auto *written = new QFutureWatcher<bool>(this);
        // Success or failure, the name leaves m_unwritten; after that, requests read the disk file
        // or download again.
        connect(written, &QFutureWatcherBase::finished, this, [this, written, name] {
            m_unwritten.remove(name);
            written->deleteLater();
        });
        // The write runs on the file-writer pool, in order with the other writes to the folder.
        written->setFuture(runOnFileWriter([name, bytes = *running->bytes] { return artworkFolder().write(name, bytes); }));
    }
    co_return std::optional<QByteArray>(running->bytes);
}

QCoro::Task<std::optional<QByteArray>> ArtworkStore::download(QUrl url)
{
    // No manager or an invalid URL gives nothing, without a request.
    if (!m_network || !url.isValid())
        co_return std::nullopt;
    QNetworkRequest request(url);
    request.setTransferTimeout(transferTimeoutMs);
    QNetworkReply *raw = m_network->get(request);
    // The manager deletes its replies when it goes; the guard keeps that from a double delete.
    const std::unique_ptr<QPointer<QNetworkReply>, void (*)(QPointer<QNetworkReply> *)> reply(
        new QPointer<QNetworkReply>(raw), [](QPointer<QNetworkReply> *guard) {
            if (*guard)
                (*guard)->deleteLater();
            delete guard;
        });
    // Aborts once more than 32 MiB has arrived or is announced; an unknown total is -1, so then
    // only the bytes received count.
    connect(raw, &QNetworkReply::downloadProgress, raw, [raw](qint64 received, qint64 total) {
        if (received > largestDownload || total > largestDownload)
            raw->abort();
    });
    // The latch exists before the isFinished check, so a finish in between is not missed.
    const Latch finished = Latch::openedBy(raw, &QNetworkReply::finished);
    if (!raw->isFinished())
        co_await finished.wait();

    // A reply the manager already deleted, or any network error, gives nothing.
    if (!*reply || raw->error() != QNetworkReply::NoError)
        co_return std::nullopt;
    const QVariant status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Any status of 300 or more, redirects included, gives nothing; a reply with no HTTP status is
    // accepted.
    if (status.isValid() && status.toInt() >= 300)
        co_return std::nullopt;
    QByteArray body = raw->readAll();
    if (body.isEmpty())
        co_return std::nullopt;
    co_return body;
}

std::optional<CodableColour> ArtworkStore::knownColour(const std::optional<QUrl> &url) const
{
    if (!url)
        return std::nullopt;
    const auto it = m_colours.constFind(colourKey(*url));
    return it == m_colours.constEnd() ? std::nullopt : std::optional(*it);
}

QCoro::Task<std::optional<CodableColour>> ArtworkStore::colour(std::optional<QUrl> url)
{
    if (!url)
        co_return std::nullopt;
    // A known colour returns at once, without counting as busy.
    if (std::optional<CodableColour> known = knownColour(url))
        co_return known;

    const BusyWhile busy(this);
    QPointer<ArtworkStore> self(this);
    const std::optional<QByteArray> data = co_await bytes(*url);
    // If the store went during the read, nothing is computed.
    if (!data || !self)
        co_return std::nullopt;
    const std::optional<CodableColour> computed =
        co_await QtConcurrent::task([](QByteArray bytes) { return representativeColour(bytes); })
            .withArguments(*data)
            .withPriority(averagePriority)
            .spawn();
    if (!computed || !self)
        co_return computed;

    // Stored, then a save is scheduled under a new generation.
    m_colours.insert(colourKey(*url), *computed);
    saveColoursLater(++m_colourSaveGeneration);
    co_return computed;
}

QCoro::Task<> ArtworkStore::saveColoursLater(quint64 generation)
{
    // The colours are taken when they are written, not when asked: a copy held through the
    // wait would have every colour worked out meanwhile copy the whole table to add itself.
    QPointer<ArtworkStore> self(this);
    try {
        co_await m_clock.sleep(std::chrono::seconds{1});
    } catch (const ClockStopped &) {
        co_return;
    }
    // Only the last save asked for within a second writes: colours added at 0 s and 0.5 s take
    // generations 5 and 6; the first wakes at 1 s, sees 6 and skips, and the second writes both at
    // 1.5 s. A stopped clock ends the wait quietly.
    if (!self || generation != m_colourSaveGeneration || !m_mayWriteColours)
        co_return;
    // The table is copied into the writer's task; encoding and writing happen on the writer's
    // thread, and the result is not checked.
    runOnFileWriter([colours = m_colours] {
        const std::optional<QByteArray> encoded = encodeColours(colours);
        return encoded && artworkFolder().write(coloursFileName, *encoded);
    });
}

QCoro::Task<ArtworkStore::DiskCacheTrim> ArtworkStore::trimDiskCache(QList<QUrl> inUse, qint64 budget)
{
    // A trim already running makes this call return an empty trim at once.
    if (m_trimming)
        co_return DiskCacheTrim{};
    m_trimming = true;
    const BusyWhile busy(this);
    QPointer<ArtworkStore> self(this);
    // Hashing the names and touching the folder happen on the writer's thread, in order
    // with the writes of covers.
    QFuture<Eviction> work = QtConcurrent::run(
        &fileWriterPool(),
        [inUse = std::move(inUse), colourKeys = m_colours.keys(), budget] { return evictCovers(inUse, colourKeys, budget); });
    const Eviction eviction = co_await work;
    // If the store went, the result is still returned, but m_trimming and the colours are left
    // alone.
    if (!self)
        co_return DiskCacheTrim(eviction.trim);
    m_trimming = false;
    // Colours of removed covers are dropped and saved like new ones.
    if (!eviction.forgottenColours.isEmpty()) {
        for (const QString &key : eviction.forgottenColours)
            m_colours.remove(key);
        saveColoursLater(++m_colourSaveGeneration);
    }
    co_return DiskCacheTrim(eviction.trim);
}

} // namespace velloran
