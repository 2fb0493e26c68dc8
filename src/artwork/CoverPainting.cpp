// SPDX-License-Identifier: GPL-3.0-or-later
#include "artwork/CoverPainting.h"

#include "paint/Fonts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>

namespace velloran::cover {

namespace {

// Wraps the text into at most `maxLines` lines of `width`; the last line is elided when text
// is left over.
QStringList wrappedLines(const QString &text, const QFont &font, qreal width, int maxLines)
{
    QStringList lines;
    // The whole text goes into one layout, so each line's break point comes from the layout rather
    // than from splitting words here.
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    while (lines.size() < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // With `maxLines` 2, the second line created is the last one allowed.
        const bool last = lines.size() == maxLines - 1;
        // On the last allowed line the rest of the whole text is taken, not just that line's
        // share, so elidedText ends it with an ellipsis when words are left over; a title needing
        // three lines shows its first line and a second ending in "…".
        const QString rest = last ? text.mid(line.textStart()) : text.mid(line.textStart(), line.textLength());
        lines.append(last ? QFontMetricsF(font).elidedText(rest.trimmed(), Qt::ElideRight, width) : rest.trimmed());
    }
    // endLayout is reached whether the loop stopped at `maxLines` or ran out of text.
    layout.endLayout();
    return lines;
}

void paintCircle(QPainter &painter, QPointF centre, qreal diameter, const QColor &colour)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(centre, diameter / 2, diameter / 2);
}

} // namespace

int artworkPixels(LibraryItem::Kind kind, int pixels)
{
    if (kind == LibraryItem::Kind::album)
        return pixels;
    // A playlist's label is drawn from a smaller image: 700 asks for 350, 360 for 180, and
    // anything under 240, such as 160, asks for 120.
    return pixels >= 240 ? pixels / 2 : 120;
}

void paintArtwork(QPainter &painter, const QRectF &rect, const std::optional<QImage> &image, const QColor &placeholder)
{
    // The placeholder is painted first, so a missing or null image leaves a plain square, and a
    // transparent one shows the placeholder through it.
    painter.fillRect(rect, placeholder);
    if (image && !image->isNull()) {
        // Saving and restoring keeps the smooth-scaling hint from staying on the caller's painter.
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(rect, *image);
        painter.restore();
    }
}

void paintPlaylistSleeve(QPainter &painter, qreal w, const QString &title, const QString &owner,
                         const std::optional<QImage> &label)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QPointF centre(w / 2, w / 2);

    // The layers go from the back to the front: paper, then the disc, then the label clipped to a
    // circle, then the spindle. For w = 200 the disc is 84 across, the label 60 and the spindle
    // 4.8.
    painter.fillRect(QRectF(0, 0, w, w), paper);
    paintCircle(painter, centre, 0.42 * w, disc);

    const qreal labelSide = 0.3 * w;
    const QRectF labelRect(centre.x() - labelSide / 2, centre.y() - labelSide / 2, labelSide, labelSide);
    painter.save();
    QPainterPath labelClip;
    labelClip.addEllipse(labelRect);
    painter.setClipPath(labelClip);
    paintArtwork(painter, labelRect, label, labelPlaceholder);
    painter.restore();

    paintCircle(painter, centre, 0.024 * w, spindle);

    // The printed frame, its line inside the inset rectangle.
    const qreal lineWidth = std::max(0.004 * w, 0.5);
    const qreal inset = 0.03 * w;
    // Black at 12% opacity, which gives an alpha of qRound(30.6) = 31.
    painter.setPen(QPen(QColor(0, 0, 0, qRound(0.12 * 255)), lineWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(inset, inset, w - 2 * inset, w - 2 * inset)
                         .adjusted(lineWidth / 2, lineWidth / 2, -lineWidth / 2, -lineWidth / 2));

    const qreal textWidth = 0.84 * w;

    // The title, written by hand at a slight slant about the middle of its left edge.
    const QFont hand = fonts::font(fonts::hand(), 0.1 * w, QFont::Bold);
    const QFontMetricsF handMetrics(hand);
    const QStringList lines = wrappedLines(title, hand, textWidth, 2);
    // At least one line's height is counted, so an empty title still has a real middle to turn
    // about.
    const qreal titleHeight = handMetrics.lineSpacing() * qreal(std::max<qsizetype>(lines.size(), 1));
    painter.save();
    // Moving down half the title height, rotating 3 degrees the other way and moving back turns
    // the text about the middle of its left edge, not about its top corner.
    painter.translate(0.08 * w, 0.07 * w);
    painter.translate(0, titleHeight / 2);
    painter.rotate(-3);
    painter.translate(0, -titleHeight / 2);
    painter.setFont(hand);
    painter.setPen(titleInk);
    for (qsizetype i = 0; i < lines.size(); ++i)
        painter.drawText(QPointF(0, handMetrics.ascent() + qreal(i) * handMetrics.lineSpacing()), lines.at(i));
    painter.restore();

    // Below w = 187.5 the owner text keeps a floor of 6 points instead of shrinking further.
    const QFont mono = fonts::font(fonts::mono(), std::max(0.032 * w, 6.0));
    const QFontMetricsF monoMetrics(mono);
    painter.setFont(mono);
    painter.setPen(ownerInk);
    // Adding the ascent puts the top of the owner text at 0.88 w. The text is upper-cased and then
    // elided to the same 0.84 w as the title.
    painter.drawText(QPointF(0.08 * w, 0.88 * w + monoMetrics.ascent()),
                     monoMetrics.elidedText(owner.toUpper(), Qt::ElideRight, textWidth));
    painter.restore();
}

void paintRecordCover(QPainter &painter, qreal width, const ShelfEntry &entry, const std::optional<QImage> &artwork)
{
    // Every kind other than album gets the sleeve, with the entry's artist standing as the owner
    // line.
    if (entry.item.kind == LibraryItem::Kind::album)
        paintArtwork(painter, QRectF(0, 0, width, width), artwork, albumPlaceholder);
    else
        paintPlaylistSleeve(painter, width, entry.title, entry.artist, artwork);
}

} // namespace velloran::cover
