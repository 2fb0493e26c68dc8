// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "artwork/CodableColour.h"
#include "core/Clock.h"
#include "core/Latch.h"

#include <QCache>
#include <QCoroTask>
#include <QFuture>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace velloran {

// Turns artwork URLs into images and colours for every scene: decoded images in a bounded
// memory cache keyed by size and URL, downloaded bytes in a disk cache so that a cover
// crosses the network once (one download however many ask for it at once), one shared load
// for views that ask for the same cover at the same size, and one remembered colour per
// cover. The disk cache is kept within a budget by `trimDiskCache`. Used from the main
// thread; reading, downloading, decoding, averaging and trimming happen on other threads.
// The program makes one and hands it to every view that shows a cover.
class ArtworkStore : public QObject {
    Q_OBJECT

public:
    // The sizes the scenes ask for, in the order a missing size falls back to.
    static constexpr int fallbackSizes[] = {700, 600, 360, 340, 160};
    static constexpr int memoryCacheLimit = 600;
    // Some 3,000 covers of the service's largest size.
    static constexpr qint64 diskCacheBudget = 300 * 1024 * 1024;

    ArtworkStore(QNetworkAccessManager *network, Clock &clock, QObject *parent = nullptr);
    ~ArtworkStore() override;

    // The image from memory only: the exact size, else the first cached one of the fallback
    // sizes, so that a view has something to show at once.
    std::optional<QImage> cachedImage(const std::optional<QUrl> &url, int pixels) const;

    // The image at that size, loaded if needed; nothing when none could be had.
    QCoro::Task<std::optional<QImage>> image(std::optional<QUrl> url, int pixels);

    // The remembered colour of the cover, without loading anything.
    std::optional<CodableColour> knownColour(const std::optional<QUrl> &url) const;

    // The remembered colour, or one computed from the cover now and remembered.
    QCoro::Task<std::optional<CodableColour>> colour(std::optional<QUrl> url);

    // What a trim of the disk cache found and did.
    struct DiskCacheTrim {
        qint64 bytesBefore = 0;
        qint64 bytesAfter = 0;
        QStringList removed;   // cover file names
    };
    // When the covers on disk take more than `budget`, removes those of no URL in `inUse`,
    // least recently used first, until the rest fit, and forgets their colours. Covers in
    // use always stay. The work happens on the file writer's thread.
    QCoro::Task<DiskCacheTrim> trimDiskCache(QList<QUrl> inUse, qint64 budget = diskCacheBudget);

    static QString imageKey(int pixels, const QUrl &url);
    static QString colourKey(const QUrl &url) { return url.toString(QUrl::FullyEncoded); }
    // The disk-cache file of a URL: the start of its SHA-256, never a part of the URL.
    static QString cacheFileName(const QUrl &url);
    // The artwork folder, made a real folder of ours if anything else stands at its name.
    static QString artworkDirectory();

    // The name a cover colours file that could not be read was given in the artwork folder.
    const std::optional<QString> &coloursSetAsideAs() const { return m_coloursSetAsideAs; }

    int memoryCacheCount() const { return m_images.count(); }
    // Whether an image, a colour or a trim of the disk cache is under way.
    bool isBusy() const { return m_busy > 0; }

private:
    class BusyWhile;

    // A download under way, which every request for the same cover waits for.
    struct Download {
        Latch done;
        std::optional<QByteArray> bytes;
    };

    QCoro::Task<std::optional<QImage>> load(QUrl url, int pixels);
    QCoro::Task<std::optional<QByteArray>> bytes(QUrl url);
    QCoro::Task<std::optional<QByteArray>> sharedDownload(QUrl url);
    QCoro::Task<std::optional<QByteArray>> download(QUrl url);
    QCoro::Task<> saveColoursLater(quint64 generation);
    void readColours();

    QPointer<QNetworkAccessManager> m_network;
    Clock &m_clock;
    QCache<QString, QImage> m_images;
    QHash<QString, QFuture<std::optional<QImage>>> m_loading;
    QHash<QString, CodableColour> m_colours;
    // By cache file name: downloads under way, and downloaded bytes until their file is
    // written, so that a cover asked for meanwhile is not downloaded again.
    QHash<QString, std::shared_ptr<Download>> m_downloads;
    QHash<QString, QByteArray> m_unwritten;
    bool m_trimming = false;
    int m_busy = 0;
    quint64 m_colourSaveGeneration = 0;
    std::optional<QString> m_coloursSetAsideAs;
    // Colours that could not be set aside are not written over.
    bool m_mayWriteColours = true;
};

} // namespace velloran
