// SPDX-License-Identifier: GPL-3.0-or-later
#include "artwork/ArtworkLoader.h"

#include "artwork/ArtworkStore.h"


namespace velloran {

ArtworkLoader::ArtworkLoader(ArtworkStore &store, QObject *parent)
    : QObject(parent), m_store(store)
{
}

void ArtworkLoader::setSource(std::optional<QUrl> url, int pixels)
{
    // Repeating the current source does nothing, so it does not restart a running load.
    if (url == m_url && pixels == m_pixels)
        return;
    m_url = std::move(url);
    m_pixels = pixels;
    // While inactive the source is only stored, and activate() starts the load later.
    if (m_active)
        start();
}

void ArtworkLoader::activate()
{
    m_active = true;
    // Every call restarts, even when the loader is already active.
    start();
}

std::optional<QImage> ArtworkLoader::image() const
{
    // Without a loaded image the store's memory cache is asked on each call, so a size cached
    // after start() still shows.
    if (m_image)
        return m_image;
    return m_store.cachedImage(m_url, m_pixels);
}

void ArtworkLoader::start()
{
    // Each start bumps the generation; the callback compares against the value captured here.
    const quint64 generation = ++m_generation;
    // Shows at once whatever size the store holds in memory, or nothing, which also clears the
    // image of an old URL.
    m_image = m_url ? m_store.cachedImage(m_url, m_pixels) : std::nullopt;
    Q_EMIT imageChanged();
    if (!m_url)
        return;
    // The connection is dropped with this object; a newer start makes this answer stale.
    QCoro::connect(m_store.image(m_url, m_pixels), this, [this, generation](const std::optional<QImage> &result) {
        // A stale or failed answer is dropped, so the image set at start stays.
        if (generation != m_generation || !result)
            return;
        m_image = result;
        Q_EMIT imageChanged();
    });
}

} // namespace velloran
