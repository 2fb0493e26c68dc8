// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/vinyl/DiscFace.h"

#include "model/Record.h"
#include "paint/Fonts.h"
#include "paint/Palette.h"
#include "paint/SoftShadow.h"
#include "playback/SentPlayback.h"
#include "playback/StageGeometry.h"

#include <QConicalGradient>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>

#include <cstdint>

#include "core/XorShift.h"

namespace velloran {

DiscFace DiscFace::make(const Record &record, const Side &side)
{
    DiscFace face;
    face.artworkURL = record.artworkURL;
    face.label = side.letter();
    // A plain disc another app sent says on its label what it is; a record of the library
    // without a cover keeps a plain label.
    if (!record.artworkURL && sent::isPlainDisc(record)) {
        // The title and artist are copied only for a record without an artwork URL that
        // sent::isPlainDisc accepts. Every other face leaves them empty, so drawLabel prints no
        // text.
        face.plainTitle = record.title;
        face.plainArtist = record.artist;
    }
    // The duration is clamped to at least 1 so an empty side cannot divide by zero. For example,
    // offsets 0, 120000 and 300000 on a 600000 ms side give breaks at 0.2 and 0.5.
    const double duration = double(std::max<qint64>(side.durationMs, 1));
    // The loop starts at 1 because the first track's start is not a gap between tracks.
    for (qsizetype i = 1; i < side.startOffsets.size(); ++i)
        face.trackBreaks.append(double(side.startOffsets.at(i)) / duration);
    return face;
}

const QList<GrooveRing> &grooveRings()
{
    // The function-local static is built once, on the first call. Every later call returns the
    // same list.
    static const QList<GrooveRing> rings = [] {
        QList<GrooveRing> result;
        XorShift source(0x9E3779B97F4A7C15ULL);
        // Radii run from 84 up to 202.5 in half-point steps, which makes 238 rings; stepping by
        // 0.5 is exact in binary, so the count does not drift.
        for (double r = 84.0; r < 203.0; r += 0.5) {
            const double v = source.fraction(1'000'000);
            // Each ring draws one value. A value of at most 0.5 gives a dark ring with opacity 0.3
            // + 0.3v; any larger value gives a faint light ring with opacity 0.025 + 0.035v.
            if (v <= 0.5)
                result.append({r, true, 0.3 + 0.3 * v});
            else
                result.append({r, false, 0.025 + 0.035 * v});
        }
        return result;
    }();
    return rings;
}

double trackGapRadius(double fraction)
{
    return stage::grooveRadius(fraction);
}

namespace {

void strokeCircle(QPainter &p, QPointF c, double radius, const QColor &color, double width)
{
    p.setPen(QPen(color, width));
    // The brush is cleared so that an earlier fill, such as the vinyl gradient, does not fill the
    // circle.
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, radius, radius);
}

void drawLabel(QPainter &p, QPointF c, const DiscFace &face, const QImage &artwork)
{
    const double size = DiscFaceRenderer::labelSize;
    const QRectF rect(c.x() - size / 2, c.y() - size / 2, size, size);
    QPainterPath circle;
    circle.addEllipse(rect);

    // save and restore scope the clip, pen and font to the label. The outline stroked after
    // restore is therefore not clipped by the circle.
    p.save();
    p.setClipPath(circle);
    p.fillRect(rect, Palette::deck().artworkPlaceholder);
    if (!artwork.isNull()) {
        // Fill the circle, cropping a non-square cover to its centre.
        const QSizeF source = artwork.size();
        // A non-square cover is cropped to its centre. For a 600 x 400 cover, side is 400 and the
        // crop starts at x = 100, so the middle square is used.
        const double side = std::min(source.width(), source.height());
        const QRectF crop((source.width() - side) / 2, (source.height() - side) / 2, side, side);
        p.drawImage(rect, artwork, crop);
    }
    // The plain text appears only when there is no artwork, so a cover image always wins over the
    // sent title.
    if (artwork.isNull() && !face.plainTitle.isEmpty()) {
        // A plain label: the title above the spindle, the artist below it, as a test pressing's.
        const double width = size - 36;
        QFont titleFont = fonts::font(fonts::sans(), 10, QFont::Bold);
        p.setFont(titleFont);
        p.setPen(QColor(255, 252, 244, 225));
        const QFontMetricsF title(titleFont);
        // The title band is two lines tall and ends 12 points above the centre, so the text sits
        // clear of the spindle.
        const QRectF titleBand(c.x() - width / 2, c.y() - 12 - 2 * title.height(), width, 2 * title.height());
        QString titleText = face.plainTitle;
        // A title longer than about two line widths, less two average characters (208 minus two
        // characters at width 104), is elided to that length. Word wrap then spreads the rest over
        // the two lines.
        if (title.horizontalAdvance(titleText) > 2 * width - title.averageCharWidth() * 2)
            titleText = title.elidedText(titleText, Qt::ElideRight, 2 * width - title.averageCharWidth() * 2);
        p.drawText(titleBand, Qt::AlignHCenter | Qt::AlignBottom | Qt::TextWordWrap, titleText);
        if (!face.plainArtist.isEmpty()) {
            const QFont artistFont = fonts::font(fonts::sans(), 8);
            p.setFont(artistFont);
            p.setPen(QColor(255, 252, 244, 170));
            const QFontMetricsF artist(artistFont);
            // The artist takes a single line starting 12 points below the centre and is elided to
            // the band's width.
            p.drawText(QRectF(c.x() - width / 2, c.y() + 12, width, artist.height()), Qt::AlignHCenter | Qt::AlignTop,
                       artist.elidedText(face.plainArtist, Qt::ElideRight, width));
        }
    }
    if (!face.label.isEmpty()) {
        // The side's letter, printed small at the foot of the label as pressings do.
        QFont font = fonts::font(fonts::sans(), 9, QFont::Bold);
        font.setLetterSpacing(QFont::AbsoluteSpacing, 1.8);
        p.setFont(font);
        // The band starts 44 points below the centre, which leaves it inside the 70-point radius
        // of the label.
        const QRectF band(rect.left(), c.y() + 44, size, 14);
        const QString text = QStringLiteral("SIDE ") + face.label;
        p.setPen(QColor(0, 0, 0, 110));
        // The dark copy, drawn first and 0.8 lower, is the shadow under the light letters.
        p.drawText(band.translated(0, 0.8), Qt::AlignCenter, text);
        p.setPen(QColor(255, 252, 244, 215));
        p.drawText(band, Qt::AlignCenter, text);
    }
    p.restore();

    // The outline is inset by half a point so the 1-wide stroke stays on the label's edge instead
    // of spilling past it.
    strokeCircle(p, c, size / 2 - 0.5, QColor(0, 0, 0, 64), 1.0);
}

} // namespace

QImage DiscFaceRenderer::renderVinyl(const DiscFace &face, qreal devicePixelRatio)
{
    QImage image = makeCanvas({stage::discDiameter, stage::discDiameter}, devicePixelRatio);
    QPainter p(&image);
    prepare(p);
    const QPointF c(stage::discRadius, stage::discRadius);

    // The radial fill runs from grey 25 at the centre to grey 10 at the rim.
    QRadialGradient vinyl(c, stage::discRadius);
    vinyl.setColorAt(0.0, grey(25));
    vinyl.setColorAt(1.0, grey(10));
    p.setPen(Qt::NoPen);
    p.setBrush(vinyl);
    p.drawEllipse(c, stage::discRadius, stage::discRadius);

    // Each ring's opacity becomes an alpha byte: 0.45 gives qRound(114.75) = 115. The thin 0.35
    // width keeps the rings as texture rather than lines.
    for (const GrooveRing &ring : grooveRings())
        strokeCircle(p, c, ring.radius, ring.dark ? QColor(0, 0, 0, qRound(255 * ring.opacity))
                                                  : QColor(255, 255, 255, qRound(255 * ring.opacity)), 0.35);

    // Each track break is drawn as a wide grey band at the stylus radius, plus a faint highlight
    // 1.4 points further out.
    for (const double f : face.trackBreaks) {
        const double r = trackGapRadius(f);
        strokeCircle(p, c, r, grey(31), 2.6);
        strokeCircle(p, c, r + 1.4, QColor(255, 255, 255, qRound(255 * 0.06)), 0.3);
    }

    // These are rim rings near the outer edge. The 10-wide dark ring at 78 covers 73 to 83, just
    // inside the innermost groove at 84.
    strokeCircle(p, c, 204.5, grey(22), 4.0);
    strokeCircle(p, c, 208.6, QColor(255, 255, 255, qRound(255 * 0.1)), 1.2);
    strokeCircle(p, c, 78.0, grey(20), 10.0);
    return image;
}

QImage DiscFaceRenderer::renderLabel(const DiscFace &face, const QImage &labelArtwork, qreal devicePixelRatio)
{
    QImage image = makeCanvas({labelSize, labelSize}, devicePixelRatio);
    QPainter p(&image);
    prepare(p);
    const QPointF c(labelSize / 2, labelSize / 2);
    drawLabel(p, c, face, labelArtwork);

    // The spindle is drawn on the label image, so it turns with the label.
    QRadialGradient spindle(c, 5.0);
    spindle.setColorAt(0.0, Qt::white);
    spindle.setColorAt(0.5, grey(155));
    spindle.setColorAt(1.0, grey(68));
    p.setPen(Qt::NoPen);
    p.setBrush(spindle);
    p.drawEllipse(c, 4.6, 4.6);
    return image;
}

QImage DiscFaceRenderer::render(const DiscFace &face, const QImage &labelArtwork, qreal devicePixelRatio)
{
    // The face is composed without any cache: the label is drawn centred on the vinyl, each time
    // this is called.
    QImage image = renderVinyl(face, devicePixelRatio);
    QPainter p(&image);
    p.drawImage(QPointF(stage::discRadius - labelSize / 2, stage::discRadius - labelSize / 2),
                renderLabel(face, labelArtwork, devicePixelRatio));
    return image;
}

const DiscFaceRenderer::Images &DiscFaceRenderer::images(const DiscFace &face, const QImage &labelArtwork,
                                                         qreal devicePixelRatio)
{
    // A null label artwork is keyed as 0; any other artwork uses its QImage cacheKey. A different
    // image for the same face therefore gives a different key and new drawings.
    return m_cache.get(Key{face, labelArtwork.isNull() ? 0 : labelArtwork.cacheKey()}, devicePixelRatio, [&] {
        const qreal dpr = devicePixelRatio;
        const QImage vinyl = renderVinyl(face, dpr);
        const QImage label = renderLabel(face, labelArtwork, dpr);
        // whole starts as a copy of vinyl; QImage detaches when painted on, so vinyl stays
        // label-free for the platter below.
        QImage whole = vinyl;
        {
            QPainter p(&whole);
            p.drawImage(QPointF(stage::discRadius - labelSize / 2, stage::discRadius - labelSize / 2), label);
        }

        QPainterPath disc;
        // The disc path is centred on the origin, so the shadow sprite's origin is relative to the
        // disc's centre, as the platter's is.
        disc.addEllipse(QPointF(0, 0), stage::discRadius, stage::discRadius);
        const Sprite shadow = softShadow(disc, 4, QColor(0, 0, 0, qRound(255 * 0.45)), {2, 4}, dpr);
        // The canvas spans both the blurred shadow and the disc square, so neither is clipped. Its
        // top-left becomes the platter's origin relative to the centre.
        const QRectF bounds = QRectF(shadow.origin, shadow.logicalSize())
                                  .united(QRectF(-stage::discRadius, -stage::discRadius, stage::discDiameter,
                                                 stage::discDiameter));
        Sprite platter{makeCanvas(bounds.size(), dpr), bounds.topLeft()};
        {
            QPainter p(&platter.image);
            prepare(p);
            // The translation maps centre-relative coordinates into the canvas, so the disc lands
            // at (-discRadius, -discRadius) from the centre.
            p.translate(-bounds.topLeft());
            shadow.draw(p);
            const QPointF corner(-stage::discRadius, -stage::discRadius);
            p.drawImage(corner, vinyl);
            // Plus adds the sheen's light to the vinyl beneath it, so it can only lighten. The
            // sheen is drawn fresh here rather than through DiscSheenRenderer's cache.
            p.setCompositionMode(QPainter::CompositionMode_Plus);
            p.drawImage(corner, DiscSheenRenderer::render(dpr));
        }
        return Images{whole, platter, label};
    });
}

QImage DiscSheenRenderer::render(qreal devicePixelRatio)
{
    QImage image = makeCanvas({stage::discDiameter, stage::discDiameter}, devicePixelRatio);
    QPainter p(&image);
    prepare(p);
    const QPointF c(stage::discRadius, stage::discRadius);
    const QColor light(255, 250, 240);

    // Angles run clockwise on screen from the start angle; a conical gradient runs
    // counter-clockwise from its angle, so the stops are mirrored.
    QConicalGradient sweep(c, -110.0);
    // at() maps a clockwise position p to stop 1 − p. For example, the highlight at 0.13 becomes
    // stop 0.87.
    const auto at = [&](double position, double alpha) {
        sweep.setColorAt(1.0 - position, withAlpha(light, alpha));
    };
    at(0.0, 0.0);
    at(0.08, 0.0);
    // There are two highlights, peaking at 0.2 alpha at 0.13 of a turn and at 0.12 alpha at 0.61,
    // with clear stretches between them.
    at(0.13, 0.2);
    at(0.19, 0.0);
    at(0.5, 0.0);
    at(0.61, 0.12);
    at(0.68, 0.0);
    at(1.0, 0.0);
    p.setPen(Qt::NoPen);
    p.setBrush(sweep);
    p.drawEllipse(c, stage::discRadius, stage::discRadius);

    // Only the grooved ring catches the light.
    QRadialGradient mask(c, stage::discRadius);
    // The stops are fractions of the disc's radius: the sheen is kept from 0.36 to 0.98 of it,
    // with short ramps at either end.
    mask.setColorAt(0.0, Qt::transparent);
    mask.setColorAt(0.34, Qt::transparent);
    mask.setColorAt(0.36, Qt::black);
    mask.setColorAt(0.98, Qt::black);
    mask.setColorAt(0.99, Qt::transparent);
    mask.setColorAt(1.0, Qt::transparent);
    // DestinationIn keeps the sheen only where the mask is opaque and scales it by the mask's
    // alpha. Only alpha matters, so black is just an opaque colour here.
    p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    p.setBrush(mask);
    p.drawRect(QRectF(0, 0, stage::discDiameter, stage::discDiameter));
    return image;
}

const QImage &DiscSheenRenderer::image(qreal devicePixelRatio)
{
    // With NoKey there is nothing to vary but the pixel ratio: one sheen serves every disc.
    return m_cache.get(NoKey{}, devicePixelRatio, [&] { return render(devicePixelRatio); });
}

} // namespace velloran
