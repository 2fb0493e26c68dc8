// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/turntable/StageDrawings.h"

#include "paint/SoftShadow.h"
#include "playback/StageGeometry.h"
#include "scenes/deck/Cables.h"
#include "scenes/deck/DeckGeometry.h"
#include "scenes/turntable/Pile.h"
#include "scenes/turntable/StageFit.h"
#include "scenes/vinyl/CoverArt.h"

#include <QPainter>
#include <QPainterPath>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <utility>

namespace velloran {

namespace {

// Stage drawings are rendered for the pixels they will cover on a stage scaled up, and at
// the screen's own ratio (then drawn smaller) on a stage scaled down; steps of a quarter keep
// a window being resized from rendering them anew at every step.
qreal spritePixelRatio(qreal dpr, double scale)
{
    return std::max(dpr, std::ceil(dpr * scale * 4) / 4);
}

// Draws an image of the window's device pixels over it. Through the painter's own scale it
// would be a scaled drawing, which Qt's raster engine hands in bands to its painting thread and
// waits for; at one pixel to a pixel it copies the rows on this thread.
void copyWindowPixels(QPainter &painter, const QImage &pixels)
{
    const qreal dpr = pixels.devicePixelRatio();
    painter.save();
    painter.setWorldTransform(QTransform::fromScale(1 / dpr, 1 / dpr), true);
    // The same pixels at a ratio of 1, read where they lie.
    const QImage unscaled(pixels.constBits(), pixels.width(), pixels.height(), pixels.bytesPerLine(), pixels.format());
    painter.drawImage(QPoint(0, 0), unscaled);
    painter.restore();
}

} // namespace

StageDrawings::StageDrawings(const StageFit &fit, Pile &pile, CoverArt &sleeveArt)
    : m_fit(fit)
    , m_pile(pile)
    , m_sleeveArt(sleeveArt)
{
    const auto take = [this] {
        if (takeDone())
            Q_EMIT arrived();
    };
    connect(&m_deckDone, &QFutureWatcherBase::finished, this, take);
    connect(&m_tableDone, &QFutureWatcherBase::finished, this, take);
}

StageDrawings::~StageDrawings()
{
    // A part already begun runs to its end on copies of its own; those not begun do nothing.
    m_gone->store(true);
}

void StageDrawings::prepare(QSize windowSize, qreal dpr, const QList<DeckFrameState> &frames, QThreadPool &thread)
{
    if (isPreparing() || windowSize.isEmpty())
        return;
    const StageFit fit = StageFit::fit(windowSize);
    const qreal sprites = spritePixelRatio(dpr, fit.scale);
    // Each part starts from a copy of what is held (images are shared, not copied) and touches
    // nothing of the stage. The drawing thread takes them in turn: the deck first, since it is
    // done in a fraction of the wood's time and without it the table stands empty.
    DeckPart deck{m_drawings.deck, m_drawings.discShadows, {}, sprites};
    m_deckMaking = QtConcurrent::run(&thread, [part = std::move(deck), frames, gone = m_gone]() mutable {
        if (gone->load())
            return DeckPart{};
        part.deck.prepare(frames, part.ratio);
        discShadows(part.discShadows, part.ratio);
        part.pileEdges = Pile::renderEdges(part.ratio);
        return std::move(part);
    });
    m_tableMaking = QtConcurrent::run(&thread, [table = m_drawings.table, windowSize, fit, dpr, gone = m_gone]() mutable {
        if (!gone->load())
            table.image(windowSize, fit.transform(), dpr);
        return std::move(table);
    });
    m_deckDone.setFuture(m_deckMaking);
    m_tableDone.setFuture(m_tableMaking);
}

bool StageDrawings::takeDone()
{
    bool took = false;
    if (m_deckMaking.isValid() && m_deckMaking.isFinished()) {
        DeckPart part = m_deckMaking.takeResult();
        m_deckMaking = {};
        m_drawings.deck = std::move(part.deck);
        m_drawings.discShadows = std::move(part.discShadows);
        m_pile.takeEdges(std::move(part.pileEdges), part.ratio);
        m_deckRatio = part.ratio;
        took = true;
    }
    // The wood comes after the deck on the drawing thread, so it is never taken before it.
    if (!m_deckMaking.isValid() && m_tableMaking.isValid() && m_tableMaking.isFinished()) {
        m_drawings.table = m_tableMaking.takeResult();
        m_tableMaking = {};
        took = true;
    }
    if (took)
        invalidateBack();
    return took;
}

void StageDrawings::waitForPrepared()
{
    m_deckMaking.waitForFinished();
    m_tableMaking.waitForFinished();
    takeDone();
}

bool StageDrawings::suit(QSize window, qreal dpr) const
{
    const StageFit fit = StageFit::fit(window);
    return m_deckRatio == spritePixelRatio(dpr, fit.scale) && m_drawings.table.holdsWoodFor(window, fit.transform(), dpr);
}

qreal StageDrawings::spriteRatio(qreal dpr) const
{
    return m_deckRatio.value_or(spritePixelRatio(dpr, m_fit.scale));
}

const StageDrawings::DiscShadows &StageDrawings::discShadows(RenderCache<NoKey, DiscShadows> &cache, qreal dpr)
{
    return cache.get(NoKey{}, dpr, [&] {
        QPainterPath disc;
        disc.addEllipse(QPointF(0, 0), deck::discRadius, deck::discRadius);
        return DiscShadows{softShadow(disc, nearShadowRadius, Qt::black, {}, dpr),
                           softShadow(disc, farShadowRadius, Qt::black, {}, dpr)};
    });
}

void StageDrawings::paintBack(QPainter &painter, QSize window, qreal dpr, const std::optional<LaidSleeve> &sleeve)
{
    makeBack(window, dpr, sleeve);
    copyWindowPixels(painter, m_back);
    m_paintedStill = false;
}

bool StageDrawings::StillLook::alike(const StillLook &other) const
{
    return back == other.back && ratio == other.ratio && fit == other.fit
        && DeckFramePainter::stillPartsAlike(deck, other.deck);
}

bool StageDrawings::paintStill(QPainter &painter, QSize window, qreal dpr, const std::optional<LaidSleeve> &sleeve,
                               const DeckFrameState &state, qreal sprites)
{
    makeBack(window, dpr, sleeve);
    // A back layer made anew at every frame (the pile moving) has nothing kept over it.
    if (!m_backValid) {
        m_still = {};
        m_stillLook.reset();
        m_lastLook.reset();
        return false;
    }
    const StillLook look{state, m_back.cacheKey(), sprites, m_fit.transform()};
    if (!m_stillLook || !m_stillLook->alike(look)) {
        const bool settled = m_lastLook && m_lastLook->alike(look);
        m_lastLook = look;
        m_still = {};
        m_stillLook.reset();
        if (!settled)
            return false;
        m_still = m_back.copy();
        QPainter p(&m_still);
        velloran::prepare(p);
        p.setTransform(m_fit.transform());
        m_drawings.deck.live.paintStill(p, state, sprites);
        p.end();
        m_stillLook = look;
    }
    copyWindowPixels(painter, m_still);
    m_paintedStill = true;
    return true;
}

void StageDrawings::makeBack(QSize window, qreal dpr, const std::optional<LaidSleeve> &sleeve)
{
    if (!m_backValid || m_back.size() != window * dpr || m_back.devicePixelRatio() != dpr) {
        m_laid.reset();
        const qreal sprites = spriteRatio(dpr);
        // The wood is only ever drawn on the drawing thread: until it arrives, what is held
        // stands in for it.
        m_back = m_drawings.table.image(window, m_fit.transform(), dpr, false);
        const auto paintObjects = [&](QPainter &p) {
            DeckDrawings &deck = m_drawings.deck;
            deck.mug.sprite(sprites).draw(p, {330, 190});
            m_pile.paint(p, sprites);
            deck.cables.sprite(deckCables(), sprites).draw(p);
            deck.body.sprite(sprites).draw(p);
        };
        const bool settledPile = !m_pile.isMoving();
        if (!holdsDeck()) {
            // The table alone until the deck and what stands beside it arrive: the table's own
            // image, shared, not copied.
        } else if (m_fit.scale < 1 && settledPile) {
            // Fine textures (the mat's ribs, the grain of the plinth) shimmer when sampled
            // down in one go; on a small stage they are laid out at full size and filtered down.
            // The layout covers the whole window, past the stage's edges, as the table does:
            // the cables run on off its back and the pile's sleeves hang over its front.
            const QRectF shown = m_fit.toStage(QRectF(QPointF(0, 0), QSizeF(window)));
            QImage full = makeCanvas(shown.size(), dpr);
            {
                QPainter f(&full);
                velloran::prepare(f);
                f.translate(-shown.topLeft());
                paintObjects(f);
            }
            QImage small = full.scaled(window * dpr, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            small.setDevicePixelRatio(dpr);
            QPainter p(&m_back);
            p.drawImage(QPointF(0, 0), small);
        } else {
            QPainter p(&m_back);
            velloran::prepare(p);
            p.setTransform(m_fit.transform());
            paintObjects(p);
        }
        m_backValid = settledPile;
    }
    // A back layer made again next frame (the pile moving) takes no sleeve.
    laySleeve(m_backValid ? sleeve : std::nullopt);
}

StageDrawings::LaidSleeve StageDrawings::laidSleeve(const SleeveLook &look, qreal sprites)
{
    return LaidSleeve{look, m_sleeveArt.image(sleeveSide, sprites).cacheKey(), sprites};
}

void StageDrawings::laySleeve(const std::optional<LaidSleeve> &sleeve)
{
    if (m_laid && m_laid->sleeve == sleeve)
        return;
    const qreal dpr = m_back.devicePixelRatio();
    if (m_laid) {
        QPainter p(&m_back);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(QPointF(m_laid->at) / dpr, m_laid->under);
        m_laid.reset();
    }
    if (!sleeve)
        return;
    const QRectF bounds = sleeveBounds(sleeve->look, sleeve->ratio);
    const QRect pixels = QRectF(bounds.topLeft() * dpr, bounds.size() * dpr).toAlignedRect().adjusted(-1, -1, 1, 1)
        & m_back.rect();
    QImage under = m_back.copy(pixels);
    under.setDevicePixelRatio(dpr);
    QPainter p(&m_back);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    drawSleeve(p, sleeve->look, sleeve->ratio);
    m_laid = Laid{*sleeve, pixels.topLeft(), under};
}

QTransform StageDrawings::sleevePlacement(const SleeveLook &look) const
{
    QTransform place = m_fit.transform();
    place.translate(stage::sleeveCentre.x() + look.offset.x(), stage::sleeveCentre.y() + look.offset.y());
    place.rotate(look.rotation);
    return place;
}

void StageDrawings::drawSleeve(QPainter &painter, const SleeveLook &look, qreal dpr)
{
    painter.save();
    painter.setTransform(sleevePlacement(look));
    painter.setOpacity(painter.opacity() * look.opacity);
    m_sleeve.sprite(m_sleeveArt.image(sleeveSide, dpr), dpr).draw(painter, {-sleeveSide / 2, -sleeveSide / 2});
    painter.restore();
}

QRectF StageDrawings::sleeveBounds(const SleeveLook &look, qreal dpr)
{
    const Sprite &sprite = m_sleeve.sprite(m_sleeveArt.image(sleeveSide, dpr), dpr);
    return sleevePlacement(look).mapRect(
        QRectF(QPointF(-sleeveSide / 2, -sleeveSide / 2) + sprite.origin, sprite.logicalSize()));
}

} // namespace velloran
