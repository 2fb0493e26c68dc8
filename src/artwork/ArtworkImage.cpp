// SPDX-License-Identifier: GPL-3.0-or-later
#include "artwork/ArtworkImage.h"

#include "artwork/CoverPainting.h"

#include <QPainter>

namespace velloran {

ArtworkImage::ArtworkImage(std::optional<QUrl> url, int pixels, QColor placeholder, ArtworkStore &store, QWidget *parent)
    : QWidget(parent), m_loader(store, this), m_placeholder(placeholder)
{
    // An empty URL becomes none here too, so that the loader never has to tell the two apart.
    if (url && url->isEmpty())
        url.reset();
    // The loader is not active yet, so this only records the source; the first load waits for the
    // first showEvent.
    m_loader.setSource(std::move(url), pixels);
    // Every image change repaints; qOverload picks the update() that takes no arguments.
    connect(&m_loader, &ArtworkLoader::imageChanged, this, qOverload<>(&QWidget::update));
}

void ArtworkImage::setUrl(const QUrl &url)
{
    setUrl(url.isEmpty() ? std::nullopt : std::optional(url));
}

void ArtworkImage::setUrl(std::optional<QUrl> url)
{
    // Setting the same URL does nothing and emits no signal.
    if (url == m_loader.url())
        return;
    // The size stays the one given at construction.
    m_loader.setSource(std::move(url), m_loader.pixels());
    Q_EMIT urlChanged();
}

void ArtworkImage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Each time the view is shown, the loader starts a load again, even when it already holds an
    // image.
    m_loader.activate();
}

void ArtworkImage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // When there is no image yet, paintArtwork gets an empty optional and the placeholder colour.
    cover::paintArtwork(painter, rect(), m_loader.image(), m_placeholder);
}

} // namespace velloran
