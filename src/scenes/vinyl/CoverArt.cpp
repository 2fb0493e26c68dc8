// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/vinyl/CoverArt.h"

#include "artwork/CoverPainting.h"
#include "paint/Sprite.h"

namespace velloran {

CoverArt::CoverArt(int pixels, ArtworkStore &store, QObject *parent)
    : QObject(parent)
    , m_pixels(pixels)
    , m_loader(store, this)
{
    // When the loader reports new artwork, the drawn cover is marked stale so the next image()
    // call repaints it, and listeners are told to ask again.
    connect(&m_loader, &ArtworkLoader::imageChanged, this, [this] {
        m_stale = true;
        Q_EMIT changed();
    });
}

void CoverArt::setEntry(const std::optional<ShelfEntry> &entry)
{
    // Setting the entry it already has does nothing: there is no reload and no changed signal.
    if (entry == m_entry)
        return;
    m_entry = entry;
    m_stale = true;
    if (m_entry) {
        // The artwork is requested at a pixel size that cover::artworkPixels derives from the
        // item's kind and the pixel count given at construction.
        m_loader.setSource(m_entry->artworkURL, cover::artworkPixels(m_entry->item.kind, m_pixels));
        m_loader.activate();
    } else {
        m_loader.setSource(std::nullopt, m_pixels);
    }
    Q_EMIT changed();
}

const QImage &CoverArt::image(double size, qreal dpr)
{
    if (!m_entry) {
        m_image = QImage();
        return m_image;
    }
    const std::optional<QImage> artwork = m_loader.image();
    // A key of 0 stands for artwork that has not arrived yet. Any change of key, such as the
    // artwork arriving, forces a repaint.
    const qint64 key = artwork ? artwork->cacheKey() : 0;
    // The cover is repainted only when one of these inputs differs from the last drawing.
    // Otherwise the same image is returned again.
    if (m_stale || key != m_artworkKey || size != m_size || dpr != m_dpr || m_image.isNull()) {
        m_image = makeCanvas({size, size}, dpr);
        QPainter p(&m_image);
        prepare(p);
        cover::paintRecordCover(p, size, *m_entry, artwork);
        m_artworkKey = key;
        m_size = size;
        m_dpr = dpr;
        m_stale = false;
    }
    return m_image;
}

} // namespace velloran
