// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "paint/RenderCache.h"
#include "paint/Sprite.h"
#include "scenes/deck/DeckDrawings.h"
#include "scenes/deck/DeckFrame.h"
#include "scenes/turntable/OakTable.h"
#include "scenes/turntable/StagePoses.h"
#include "scenes/vinyl/Sleeve.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QImage>

#include <atomic>
#include <memory>
#include <optional>

class QPainter;

class QThreadPool;

namespace velloran {

class CoverArt;
class Pile;
class StageFit;

// What the tabletop draws once and copies from then on: the table, the deck's drawings, the
// disc's shadows and the pile's paper edges, made ahead on the drawing thread and taken over
// as each part is done; the back layer (table, mug, pile, cables, deck body) as one
// window-sized image; and the record's sleeve, laid into that layer while it lies still.
// A frame never makes the table's wood or the deck: until they arrive it shows what is held.
class StageDrawings : public QObject {
    Q_OBJECT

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
    ~StageDrawings() override;

    // Starts making the drawings for a window of `windowSize` at `devicePixelRatio` and the
    // deck's `frames` on `thread` (one of the drawing threads), from a copy of what is held, in
    // two parts: the deck with what stands on the table (a fifth of a second at a pixel ratio
    // of 2), then the table's wood (over a second). Each is taken over as it is done, and
    // `arrived` follows. Nothing if some are being made.
    void prepare(QSize windowSize, qreal devicePixelRatio, const QList<DeckFrameState> &frames, QThreadPool &thread);
    bool isPreparing() const { return m_deckMaking.isValid() || m_tableMaking.isValid(); }
    // The deck's part is being made (the wood may follow; the one held is stretched meanwhile).
    bool isPreparingDeck() const { return m_deckMaking.isValid(); }
    // Waits for the drawings being made and takes them over.
    void waitForPrepared();

    // Whether the drawings held suit a window of this size and pixel ratio.
    bool suit(QSize window, qreal devicePixelRatio) const;
    // The deck's drawings have arrived; until then the stage shows the table alone.
    bool holdsDeck() const { return m_deckRatio.has_value(); }
    // The pixel ratio the stage's drawings are rendered at in a window of this pixel ratio:
    // the one of those held, while new ones for a resized window are being made.
    qreal spriteRatio(qreal devicePixelRatio) const;
    // The window's pixel ratio a frame last drew the stage at, if one has.
    void drawnAt(qreal devicePixelRatio) { m_drawnRatio = devicePixelRatio; }
    std::optional<qreal> drawnRatio() const { return m_drawnRatio; }

    DeckDrawings &deck() { return m_drawings.deck; }
    const DeckDrawings &deck() const { return m_drawings.deck; }
    const OakTable &table() const { return m_drawings.table; }
    const DiscShadows &discShadows(qreal devicePixelRatio) { return discShadows(m_drawings.discShadows, devicePixelRatio); }

    // The back layer: made again at the next frame after `invalidateBack`.
    void invalidateBack() { m_backValid = false; }
    bool backValid() const { return m_backValid; }
    // Draws the back layer of a window of `window` points, with the sleeve laid into it if
    // given (and the layer is settled).
    void paintBack(QPainter &painter, QSize window, qreal devicePixelRatio, const std::optional<LaidSleeve> &sleeve);
    // Draws the back layer with the deck's parts that stand still in `state` (its vinyl without
    // the label, its controls; `DeckFramePainter::paintStill`) over it, from one image of the
    // window's pixels that holds both: a frame of the whole stage copies it once and draws only
    // the label and the arm over it. That image is made by the second frame in a row whose
    // still parts look alike, and kept while they do, so a frame whose controls move (a lamp
    // fading, the knob turning) does not make one each time. False, drawing nothing, while there
    // is none for `state`: the frame draws the layers one by one.
    bool paintStill(QPainter &painter, QSize window, qreal devicePixelRatio, const std::optional<LaidSleeve> &sleeve,
                    const DeckFrameState &state, qreal spriteRatio);
    // Whether the last frame came from the image of the back layer with the deck's still parts.
    bool paintedStill() const { return m_paintedStill; }
    // The sleeve lies in the back layer now.
    bool sleeveLaid() const { return m_laid.has_value(); }
    // What lays the sleeve in `look` at `spriteRatio`.
    LaidSleeve laidSleeve(const SleeveLook &look, qreal spriteRatio);
    void drawSleeve(QPainter &painter, const SleeveLook &look, qreal devicePixelRatio);

Q_SIGNALS:
    // A part of the drawings made ahead was taken over: the stage looks different now.
    void arrived();

private:
    struct Drawings {
        OakTable table;
        DeckDrawings deck;
        RenderCache<NoKey, DiscShadows> discShadows;
    };
    // The drawing thread's first part: the deck and what stands beside it, at `ratio`.
    struct DeckPart {
        DeckDrawings deck;
        RenderCache<NoKey, DiscShadows> discShadows;
        Sprite pileEdges;
        qreal ratio = 0;
    };
    static const DiscShadows &discShadows(RenderCache<NoKey, DiscShadows> &cache, qreal dpr);
    // Takes over the parts that are done; true if there were any.
    bool takeDone();
    // Makes the back layer again if it is not valid or not for this window, and lays the sleeve.
    void makeBack(QSize window, qreal dpr, const std::optional<LaidSleeve> &sleeve);
    void laySleeve(const std::optional<LaidSleeve> &sleeve);
    // Sleeve points (its centre at the origin) to widget points.
    QTransform sleevePlacement(const SleeveLook &look) const;
    QRectF sleeveBounds(const SleeveLook &look, qreal dpr);

    const StageFit &m_fit;
    Pile &m_pile;
    CoverArt &m_sleeveArt;

    Drawings m_drawings;
    // The ratio of the deck's drawings held, once they have arrived.
    std::optional<qreal> m_deckRatio;
    std::optional<qreal> m_drawnRatio;
    // The parts being made, until they are taken over, and what tells of each when it is done.
    QFuture<DeckPart> m_deckMaking;
    QFuture<OakTable> m_tableMaking;
    QFutureWatcher<DeckPart> m_deckDone;
    QFutureWatcher<OakTable> m_tableDone;
    // Set when the stage goes, so that parts not yet begun are not made for nobody.
    std::shared_ptr<std::atomic_bool> m_gone = std::make_shared<std::atomic_bool>(false);

    SleeveRenderer m_sleeve;
    QImage m_back;
    bool m_backValid = false;
    struct Laid {
        LaidSleeve sleeve;
        QPoint at; // device pixels of the back layer
        QImage under;
    };
    std::optional<Laid> m_laid;

    // The back layer with the deck's still parts, and what it shows.
    struct StillLook {
        DeckFrameState deck;
        qint64 back = 0;
        qreal ratio = 0;
        QTransform fit;

        bool alike(const StillLook &other) const;
    };
    QImage m_still;
    std::optional<StillLook> m_stillLook;
    // What the last frame that could have used it showed.
    std::optional<StillLook> m_lastLook;
    bool m_paintedStill = false;
};

} // namespace velloran
