// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/vinyl/Sleeve.h"

#include "paint/Palette.h"
#include "paint/SoftShadow.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace velloran {
namespace {

// The same corner radius shapes both the sleeve and the inner sleeve's edge, so their corners
// match.
constexpr double cornerRadius = 2.0;

QPainterPath sleeveShape(QSizeF size)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(QPointF(0, 0), size), cornerRadius, cornerRadius);
    return path;
}

} // namespace

Sprite SleeveRenderer::render(const QImage &cover, qreal devicePixelRatio)
{
    const QRectF rect(QPointF(0, 0), size);
    QImage face = makeCanvas(size, devicePixelRatio);
    {
        QPainter p(&face);
        prepare(p);
        // Clipping to the rounded shape rounds the corners of both the placeholder and the cover.
        p.setClipPath(sleeveShape(size));
        p.fillRect(rect, Palette::deck().artworkPlaceholder);
        // The cover is stretched to the full square without cropping. It is drawn over the
        // placeholder, which shows only when the cover is null.
        if (!cover.isNull())
            p.drawImage(rect, cover);
        // The gloss runs diagonally: white at 0.18 alpha at the top-left fades out by 0.32, and it
        // darkens to 0.14 black toward the bottom-right.
        QLinearGradient gloss(0.1 * size.width(), 0.25 * size.height(), 0.9 * size.width(), 0.75 * size.height());
        gloss.setColorAt(0.0, QColor(255, 255, 255, qRound(255 * 0.18)));
        gloss.setColorAt(0.32, Qt::transparent);
        gloss.setColorAt(0.7, Qt::transparent);
        gloss.setColorAt(1.0, QColor(0, 0, 0, qRound(255 * 0.14)));
        p.fillRect(rect, gloss);
    }

    // Two shadows are made from the face image: a wide, warm one offset (22, 26) and a tight, dark
    // contact one offset (1.5, 2).
    const Sprite warm = softShadow(face, 38.0, withAlpha(Palette::deck().tableShadow, 0.3), {22, 26});
    const Sprite contact = softShadow(face, 3.0, QColor(0, 0, 0, qRound(255 * 0.3)), {1.5, 2});

    // The canvas covers both shadows' extents. Translating by its top-left puts the sleeve's own
    // top-left at the origin.
    const QRectF bounds = QRectF(warm.origin, warm.logicalSize()).united(QRectF(contact.origin, contact.logicalSize()));
    Sprite sprite{makeCanvas(bounds.size(), devicePixelRatio), bounds.topLeft()};
    QPainter p(&sprite.image);
    prepare(p);
    p.translate(-bounds.topLeft());
    warm.draw(p);
    contact.draw(p);
    p.drawImage(QPointF(0, 0), face);
    return sprite;
}

const Sprite &SleeveRenderer::sprite(const QImage &cover, qreal devicePixelRatio)
{
    // The cache is keyed by the cover's cacheKey, with 0 for a null cover, so a new cover image
    // draws a new sprite.
    return m_cache.get(cover.isNull() ? 0 : cover.cacheKey(), devicePixelRatio,
                       [&] { return render(cover, devicePixelRatio); });
}

QImage SleeveEdgeRenderer::render(QSizeF size, qreal devicePixelRatio)
{
    QImage image = makeCanvas(size, devicePixelRatio);
    QPainter p(&image);
    prepare(p);
    QLinearGradient paper(0, 0, size.width(), size.height());
    paper.setColorAt(0.0, QColor(232, 223, 208));
    paper.setColorAt(1.0, QColor(185, 173, 154));
    p.fillPath(sleeveShape(size), paper);
    return image;
}

const QImage &SleeveEdgeRenderer::image(QSizeF size, qreal devicePixelRatio)
{
    // Width and height form the key, so each inner-sleeve size gets its own image.
    return m_cache.get(Key{size.width(), size.height()}, devicePixelRatio,
                       [&] { return render(size, devicePixelRatio); });
}

} // namespace velloran
