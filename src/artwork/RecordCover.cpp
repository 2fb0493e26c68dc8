// SPDX-License-Identifier: GPL-3.0-or-later
#include "artwork/RecordCover.h"

#include "artwork/CoverPainting.h"

#include <QPainter>

namespace velloran {

RecordCover::RecordCover(ShelfEntry entry, int pixels, ArtworkStore &store, QWidget *parent)
    : QWidget(parent), m_entry(std::move(entry)), m_pixels(pixels), m_loader(store, this)
{
    // The loader asks for the artwork size, not the cover size: a playlist cover of 160 pixels
    // asks for a 120-pixel image.
    m_loader.setSource(m_entry.artworkURL, cover::artworkPixels(m_entry.item.kind, m_pixels));
    // Each new image only schedules a repaint; painting reads the loader's current image.
    connect(&m_loader, &ArtworkLoader::imageChanged, this, qOverload<>(&QWidget::update));
}

void RecordCover::setEntry(ShelfEntry entry)
{
    // An equal entry returns early, so the source is not set again and no repaint happens.
    if (entry == m_entry)
        return;
    m_entry = std::move(entry);
    m_loader.setSource(m_entry.artworkURL, cover::artworkPixels(m_entry.item.kind, m_pixels));
    update();
}

void RecordCover::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The loader is activated from every show event rather than from the constructor.
    m_loader.activate();
}

void RecordCover::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Draws a square of side width(); heightForWidth keeps the height equal to it in layouts.
    cover::paintRecordCover(painter, width(), m_entry, m_loader.image());
}

} // namespace velloran
