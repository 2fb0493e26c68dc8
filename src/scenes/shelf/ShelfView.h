// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Clock.h"
#include "paint/FrameClock.h"
#include "paint/CrossFade.h"
#include "scenes/browse/SceneContext.h"
#include "scenes/browse/ShelfOrder.h"
#include "scenes/pullout/PullOut.h"
#include "scenes/shelf/ColourPass.h"
#include "scenes/shelf/CoverColours.h"
#include "scenes/shelf/KeptPlace.h"
#include "scenes/shelf/ShelfLists.h"
#include "scenes/shelf/WallFramePainter.h"
#include "scenes/shelf/WallPlaces.h"
#include "scenes/shelf/WallScrollBar.h"
#include "scenes/vinyl/CoverArt.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class QSettings;

namespace velloran {

class ArtworkStore;
class LibraryStatePlate;
class SegmentedControl;
class LibraryAccess;
class PlayHistory;

// The wall of records: the ledge of records played lately (or added lately) face-out, and the
// whole collection spine-out on oak shelves below it, filtered and ordered by the two stored
// shelf settings chosen with the glass controls at the top right. Clicking a spine or a cover
// pulls that record out over the wall. Only the shelves in view are painted, each spine from
// a bounded cache of drawings; the frame loop runs only while something moves.
class ShelfView : public QWidget {
    Q_OBJECT

public:
    // Where the window's own controls at the top left end: the shelf's controls keep to the
    // right of it, in two rows where one is too wide.
    void setLeftClear(int x);

    explicit ShelfView(SceneContext services, QWidget *parent = nullptr);
    ~ShelfView() override;

    ShelfKind kind() const { return m_kind; }
    ShelfSort sort() const { return m_sort; }
    // Chooses and stores a setting, as its control does.
    void setKind(ShelfKind kind);
    void setSort(ShelfSort sort);
    int colourPass() const { return m_colourPass.count(); }

    const shelf::ShelfLists &lists() const { return m_lists; }
    const shelf::WallLayout &wallLayout() const { return m_layout; }
    // The shelves block's identity; a change cross-fades it.
    QString shelvesIdentity() const;

    double scrollOffset() const { return m_scroll; }
    double maxScroll() const;
    // Scrolls the wall, as the wheel does.
    void setScrollOffset(double offset);
    // The scroll bar as it stands; how far it is open (0 at rest, 1 under the pointer).
    shelf::WallScrollBar scrollBar() const;
    double scrollBarOpening() const;

    const std::optional<ShelfEntry> &pulled() const { return m_pulled; }
    PullOut *pullOut() const { return m_pullOut; }
    // Pulls a record out over the wall, as a click on its spine or cover does.
    void pull(const ShelfEntry &entry);

    // The current record, which the keys move and Return pulls out: a place on the wall (a
    // ledge cover, then the spines in reading order, see shelf::WallPlaces); none on an empty
    // wall. While the shelf has the focus it wears the focus ring.
    std::optional<qsizetype> currentPlace() const;
    shelf::WallPlaces places() const { return {m_layout}; }
    const ShelfEntry &entryAt(qsizetype place) const;
    // Where a place's record stands in the view, as drawn now.
    QRectF placeRect(qsizetype place) const;
    // Makes a place current and scrolls the wall to show it.
    void setCurrentPlace(qsizetype place);
    void moveCurrent(shelf::PlaceMove move);
    // Scrolls the wall to the record with this Spotify id and makes it current (its spine,
    // else its cover on the ledge); false when it is not on the wall.
    bool makeCurrent(const QString &recordId);
    // Pulls the record of a place out and makes it current.
    void pullPlace(qsizetype place);

    // Hovers a spine or a ledge cover by its index, as the pointer does (nothing: none).
    void hoverSpine(std::optional<qsizetype> index);
    void hoverCover(std::optional<qsizetype> index);
    // The spine and cover under a point of the view.
    std::optional<qsizetype> spineAt(QPointF point) const;
    std::optional<qsizetype> coverAt(QPointF point) const;
    QString toolTipAt(QPointF point) const;

    // One frame of the loop; `isStill` once nothing moves.
    void advanceFrame();
    bool isStill() const { return !m_frames.isRunning(); }
    // Jumps every animation to its end (for still pictures).
    void settle();

    // Draws the wall as it is now, in widget points; only `exposed` is worked on.
    void paintWall(QPainter &painter, qreal devicePixelRatio, const QRectF &exposed);

    // What the caches hold, for the measurements.
    const shelf::SpineRenderer &spines() const { return m_painter.spines(); }
    const shelf::WallBackground &wall() const { return m_painter.drawings().background(); }
    const shelf::OakShelfRenderer &boards() const { return m_painter.drawings().boards(); }
    // The wall and the boards of a resized window are being made on the drawing thread; till
    // then frames stretch those of the window before.
    bool isMakingWall() const { return m_painter.drawings().isMaking(); }
    qsizetype cachedBytes() const;

Q_SIGNALS:
    void kindChanged(velloran::ShelfKind kind);
    void sortChanged(velloran::ShelfSort sort);
    void colourPassChanged(int pass);
    void rebuilt();
    void currentChanged(qsizetype place);
    // The places were numbered anew (the lists were rebuilt or the ledge holds more or fewer
    // covers).
    void placesChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool event(QEvent *event) override;

private:
    using Lifts = std::unordered_map<qsizetype, FrameSpring>;

    using PlaceKey = shelf::PlaceKey;
    enum class Reveal { none, nearest, centred };

    void rebuild();
    // A rebuild for a new order or kind, which keeps the current record in view.
    void rebuildKeepingCurrent();
    void relayout();
    std::optional<PlaceKey> keyOf(qsizetype place) const { return PlaceKey::of(m_lists, m_layout, place); }
    qsizetype followedPlace(const std::optional<PlaceKey> &key) const
    {
        return shelf::followedPlace(m_lists, m_layout, key);
    }
    void setCurrent(qsizetype place, Reveal reveal);
    void reveal(qsizetype place, Reveal how);
    void scrollTo(double offset);
    // The place the wall was left in is kept in the settings as it changes (see PlaceKeeper).
    void keepPlace() { m_places.follow(m_lists, m_layout, m_current, m_scroll); }
    void restorePlace();
    void endRestoring() { m_places.endRestoring(); }
    // The shape the focus ring goes round, in content points.
    QPainterPath placeShape(qsizetype place) const;
    void updatePlace(qsizetype place);
    void announceCurrent(bool always);
    void beginCrossFade();
    void startColourPass(shelf::ColourPass::Cause cause = shelf::ColourPass::Cause::order);
    void reorderByColour();
    void placeControls();
    int m_leftClear = 0;
    void pullEntry(const ShelfEntry &entry);
    // Has the wall and the boards a resized window wants made on the drawing thread.
    void followSize();
    void setLift(Lifts &lifts, std::optional<qsizetype> &current, std::optional<qsizetype> index, double response);
    double liftOf(const Lifts &lifts, qsizetype index) const;
    bool isLifting(const Lifts &lifts, qsizetype index) const;
    void openScrollBar(bool open);
    // How far a page key or a press on the scroll bar's track moves the wall.
    double pageStep() const;
    QImage renderFrame(qreal dpr);

    SceneContext m_services;
    ShelfKind m_kind;
    ShelfSort m_sort;
    LibraryStatePlate *m_plate = nullptr;
    std::optional<ShelfEntry> m_pulled;
    std::optional<PlaceKey> m_pulledFrom;
    qsizetype m_current = -1;
    // The record the screen reader was last told of, and whether on the ledge.
    std::optional<std::pair<bool, LibraryItem>> m_announced;
    shelf::PlaceKeeper m_places;
    QPointer<PullOut> m_pullOut;

    shelf::ShelfLists m_lists;
    shelf::WallLayout m_layout;
    double m_scroll = 0;

    shelf::CoverColours m_colours;
    shelf::ColourPass m_colourPass{m_colours};
    SegmentedControl *m_kindControl = nullptr;
    SegmentedControl *m_sortControl = nullptr;

    // Motion.
    FrameSubscription m_frames{*this, m_services.clock, [this] { advanceFrame(); }};
    Lifts m_spineLifts;
    Lifts m_coverLifts;
    std::optional<qsizetype> m_hoveredSpine;
    std::optional<qsizetype> m_hoveredCover;
    std::optional<qsizetype> m_pressedSpine;
    std::optional<qsizetype> m_pressedCover;
    CrossFade m_fade;
    FrameTween m_barOpening;
    // Where the pointer holds the thumb, from its top, while it is dragged.
    std::optional<double> m_barGrab;

    // Drawings.
    // The pixel ratio of the last frame, none before the first.
    std::optional<qreal> m_drawnRatio;
    shelf::WallFramePainter m_painter{m_colours};
    std::vector<std::unique_ptr<CoverArt>> m_ledgeArt;
};

} // namespace velloran
