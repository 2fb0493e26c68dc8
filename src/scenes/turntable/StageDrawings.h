#pragma once

#include "paint/RenderCache.h"
#include "paint/Sprite.h"
#include "scenes/deck/DeckDrawings.h"
#include "scenes/deck/DeckFrame.h"
#include "scenes/turntable/OakTable.h"
#include "scenes/turntable/StagePoses.h"
#include "scenes/vinyl/Sleeve.h"

#include <QFuture>
#include <QImage>

#include <optional>

class QPainter;

namespace velloran {

class CoverArt;
class Pile;
class StageFit;

// What the tabletop draws once and copies from then on: the table, the deck's drawings, the
// disc's shadows and the pile's paper edges, made ahead on the drawing thread and taken over
// by a frame; the back layer (table, mug, pile, cables, deck body) as one window-sized image;
// and the record's sleeve, laid into that layer while it lies still.
class StageDrawings {
public:
    static constexpr double sleeveSide = 330;
    static constexpr double nearShadowRadius = 4;
    static constexpr double farShadowRadius = 14;

    // The disc's shadow close to the table and lifted off it.
    struct DiscShadows {
        Sprite near;
        Sprite far;
    };

    // The sleeve beside the deck, while it lies still with nothing moving under it, is laid into
    // the back layer (what it covered there kept, to take it out again), so a frame of the whole
    // stage copies it rather than draw it turned.
    struct LaidSleeve {
        SleeveLook look;
        qint64 cover = 0;
        qreal ratio = 0;
        bool operator==(const LaidSleeve &) const = default;
    };

    // `fit` is the stage's, followed as it changes; `pile` and `sleeveArt` are drawn into the
    // back layer and the sleeve.
    StageDrawings(const StageFit &fit, Pile &pile, CoverArt &sleeveArt);
    ~StageDrawings();

    // Starts making the drawings for a window of `windowSize` at `devicePixelRatio` and the
    // deck's `frames` on the drawing thread, from a copy of what is drawn already; nothing if
    // some are being made.
    void prepare(QSize windowSize, qreal devicePixelRatio, const QList<DeckFrameState> &frames);
    bool isPreparing() const { return m_preparing.isValid(); }
    // Takes over the drawings made ahead once they are done, or waiting for them with `wait`.
    // True when they replace drawings a frame has shown: the back layer is made again, and the
    // window may have moved on meanwhile (see `remakeFor`).
    bool takePrepared(bool wait);

    // A frame draws the stage at `spriteRatio(dpr)` for a window of pixel ratio `dpr`.
    void drawnAt(qreal spriteRatio, qreal devicePixelRatio);
    bool hasDrawn() const { return m_drawnRatio.has_value(); }
    // The pixel ratio the stage's drawings are rendered at in a window of this pixel ratio: the
    // one they were last drawn at while new ones for a resized window are being made.
    qreal spriteRatio(qreal devicePixelRatio) const;
    // The window pixel ratio to make new drawings for, when those held do not suit a window of
    // this size (a resize) and none are being made; nothing before the first frame, which makes
    // what it needs.
    std::optional<qreal> remakeFor(QSize window) const;

    DeckDrawings &deck() { return m_drawings.deck; }
    const DeckDrawings &deck() const { return m_drawings.deck; }
    const OakTable &table() const { return m_drawings.table; }
    const DiscShadows &discShadows(qreal devicePixelRatio) { return discShadows(m_drawings, devicePixelRatio); }

    // The back layer: made again at the next frame after `invalidateBack`.
    void invalidateBack() { m_backValid = false; }
    bool backValid() const { return m_backValid; }
    // Draws the back layer of a window of `window` points, with the sleeve laid into it if
    // given (and the layer is settled).
    void paintBack(QPainter &painter, QSize window, qreal devicePixelRatio, const std::optional<LaidSleeve> &sleeve);
    // The sleeve lies in the back layer now.
    bool sleeveLaid() const { return m_laid.has_value(); }
    // What lays the sleeve in `look` at `spriteRatio`.
    LaidSleeve laidSleeve(const SleeveLook &look, qreal spriteRatio);
    void drawSleeve(QPainter &painter, const SleeveLook &look, qreal devicePixelRatio);

private:
    struct Drawings {
        OakTable table;
        DeckDrawings deck;
        RenderCache<NoKey, DiscShadows> discShadows;
        // The pile's paper edges, made ahead for the pile to take.
        std::optional<Sprite> pileEdges;
        // What they are made for.
        qreal spriteRatio = 0;
    };
    static const DiscShadows &discShadows(Drawings &drawings, qreal dpr);
    void laySleeve(const std::optional<LaidSleeve> &sleeve);
    // Sleeve points (its centre at the origin) to widget points.
    QTransform sleevePlacement(const SleeveLook &look) const;
    QRectF sleeveBounds(const SleeveLook &look, qreal dpr);

    const StageFit &m_fit;
    Pile &m_pile;
    CoverArt &m_sleeveArt;

    Drawings m_drawings;
    QFuture<Drawings> m_preparing;
    // The pixel ratio the last frame drew the stage's drawings at, and the window's it drew for.
    std::optional<qreal> m_drawnRatio;
    qreal m_drawnForRatio = 1;

    SleeveRenderer m_sleeve;
    QImage m_back;
    bool m_backValid = false;
    struct Laid {
        LaidSleeve sleeve;
        QPoint at; // device pixels of the back layer
        QImage under;
    };
    std::optional<Laid> m_laid;
};

} // namespace velloran
