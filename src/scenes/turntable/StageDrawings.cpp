#include "scenes/turntable/StageDrawings.h"

#include "paint/DrawingThread.h"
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

} // namespace

StageDrawings::StageDrawings(const StageFit &fit, Pile &pile, CoverArt &sleeveArt)
    : m_fit(fit)
    , m_pile(pile)
    , m_sleeveArt(sleeveArt)
{
}

StageDrawings::~StageDrawings() = default;

void StageDrawings::prepare(QSize windowSize, qreal dpr, const QList<DeckFrameState> &frames)
{
    if (m_preparing.isValid() || windowSize.isEmpty())
        return;
    const StageFit fit = StageFit::fit(windowSize);
    const qreal sprites = spritePixelRatio(dpr, fit.scale);
    // The worker starts from a copy of what is drawn already (images are shared, not copied)
    // and touches nothing of the stage.
    auto make = [drawings = m_drawings, windowSize, fit, dpr, sprites, frames]() mutable {
        drawings.table.image(windowSize, fit.transform(), dpr);
        drawings.deck.prepare(frames, sprites);
        discShadows(drawings, sprites);
        drawings.pileEdges = Pile::renderEdges(sprites);
        drawings.spriteRatio = sprites;
        return drawings;
    };
    m_preparing = QtConcurrent::run(&drawingThread(), std::move(make));
}

bool StageDrawings::takePrepared(bool wait)
{
    if (!m_preparing.isValid() || (!wait && !m_preparing.isFinished()))
        return false;
    m_drawings = m_preparing.takeResult();
    m_preparing = {};
    if (m_drawings.pileEdges)
        m_pile.takeEdges(*std::exchange(m_drawings.pileEdges, std::nullopt), m_drawings.spriteRatio);
    if (!m_drawnRatio)
        return false;
    // Shown already, with makeshift drawings since the window changed size: the whole stage
    // is drawn again with these.
    m_drawnRatio = m_drawings.spriteRatio;
    invalidateBack();
    return true;
}

void StageDrawings::drawnAt(qreal spriteRatio, qreal dpr)
{
    m_drawnRatio = spriteRatio;
    m_drawnForRatio = dpr;
}

qreal StageDrawings::spriteRatio(qreal dpr) const
{
    if (m_preparing.isValid() && m_drawnRatio)
        return *m_drawnRatio;
    return spritePixelRatio(dpr, m_fit.scale);
}

std::optional<qreal> StageDrawings::remakeFor(QSize window) const
{
    if (!m_drawnRatio || m_preparing.isValid() || window.isEmpty())
        return std::nullopt;
    const qreal dpr = m_drawnForRatio;
    if (spritePixelRatio(dpr, m_fit.scale) == *m_drawnRatio
        && m_drawings.table.holdsWoodFor(window, m_fit.transform(), dpr))
        return std::nullopt;
    return dpr;
}

const StageDrawings::DiscShadows &StageDrawings::discShadows(Drawings &drawings, qreal dpr)
{
    return drawings.discShadows.get(NoKey{}, dpr, [&] {
        QPainterPath disc;
        disc.addEllipse(QPointF(0, 0), deck::discRadius, deck::discRadius);
        return DiscShadows{softShadow(disc, nearShadowRadius, Qt::black, {}, dpr),
                           softShadow(disc, farShadowRadius, Qt::black, {}, dpr)};
    });
}

void StageDrawings::paintBack(QPainter &painter, QSize window, qreal dpr, const std::optional<LaidSleeve> &sleeve)
{
    if (!m_backValid || m_back.size() != window * dpr || m_back.devicePixelRatio() != dpr) {
        m_laid.reset();
        const qreal sprites = spriteRatio(dpr);
        m_back = m_drawings.table.image(window, m_fit.transform(), dpr, !m_preparing.isValid()).copy();
        m_back.setDevicePixelRatio(dpr);
        const auto paintObjects = [&](QPainter &p) {
            DeckDrawings &deck = m_drawings.deck;
            deck.mug.sprite(sprites).draw(p, {330, 190});
            m_pile.paint(p, sprites);
            deck.cables.sprite(deckCables(), sprites).draw(p);
            deck.body.sprite(sprites).draw(p);
        };
        QPainter p(&m_back);
        velloran::prepare(p);
        const bool settledPile = !m_pile.isMoving();
        if (m_fit.scale < 1 && settledPile) {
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
            p.drawImage(QPointF(0, 0), small);
        } else {
            p.setTransform(m_fit.transform());
            paintObjects(p);
        }
        m_backValid = settledPile;
    }
    // A back layer made again next frame (the pile moving) takes no sleeve.
    laySleeve(m_backValid ? sleeve : std::nullopt);
    painter.drawImage(QPointF(0, 0), m_back);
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
