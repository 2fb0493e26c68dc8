// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Clock.h"
#include "paint/FrameClock.h"
#include "paint/Spring.h"
#include "scenes/browse/SceneContext.h"
#include "scenes/browse/ShelfOrder.h"
#include "scenes/crate/CardPose.h"
#include "scenes/crate/CrateGeometry.h"
#include "scenes/crate/CrateFramePainter.h"
#include "scenes/crate/CrateItems.h"
#include "scenes/pullout/PullOut.h"

#include <QHash>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QSettings;

namespace velloran {

class ArtworkLoader;
class ArtworkStore;
class SegmentedControl;
class LibraryAccess;
class PillButton;

namespace crate {
class ScrollWheel;
}

// The crate: the records of the library upright as cards, one behind the other, with
// alphabetical dividers between the sections. One card is current; the arrow keys, the
// scroll wheel, a drag or a click flip through them, Page Up and Page Down go from letter to
// letter, Home and End to the first and the last record, and Return or a click on the current card pulls its record out, over the crate.
// The current record is kept in the settings, so a new crate opens where the last was left.
class CratesView : public QWidget {
    Q_OBJECT

public:
    static constexpr int coverPixels = 700;

    explicit CratesView(SceneContext services, QWidget *parent = nullptr);
    ~CratesView() override;

    const QList<crate::CrateItem> &items() const { return m_items; }
    qsizetype current() const { return m_current; }
    const std::optional<ShelfEntry> &pulled() const { return m_pulled; }
    ShelfKind kind() const { return m_kind; }
    const crate::CrateGeometry &geometry() const { return m_geometry; }

    // Goes to an item by the crate's rule (dividers are skipped in the direction of travel).
    void go(qsizetype index);
    // Goes to the card of the record with this Spotify id; false when it is not in the crate
    // (not in the library, or not of the kind shown).
    bool makeCurrent(const QString &recordId);
    // Makes an item current as it is, divider or not, without animating.
    void showItem(qsizetype index);
    void setKind(ShelfKind kind);
    // Pulls a record out over the crate; nothing while one is out already.
    void pull(const ShelfEntry &entry);
    // What the pull-out's close action does: the record goes back, the pull-out fades away.
    void closePullOut();
    PullOut *pullOut() const { return m_pullOut; }
    SegmentedControl &kindControl() const { return *m_kindControl; }
    PillButton &pullButton() const { return *m_pullButton; }

    // Makes a record's card current and pulls the record out.
    void pullItem(qsizetype index);
    // Counts the rebuilds of the list, for those who keep something by index.
    quint64 itemsGeneration() const { return m_itemsGeneration; }
    // Where a card is drawn now, in view points; nothing for a card not drawn.
    std::optional<QRectF> cardBounds(qsizetype index) const;

    // The card shown at a point, topmost first.
    std::optional<qsizetype> cardAt(QPointF point) const;
    // The pose a card has now, on its way to its place.
    crate::CardPose displayedPose(qsizetype index) const;

    // One frame of the loop: move the cards on, and redraw.
    void advanceFrame();
    bool isStill() const { return !m_frames.isRunning(); }
    // Ends every animation at once.
    void settle();
    // Draws the crate as it is now, in widget points; only `exposed` is worked on (all of it
    // when empty). Moving cards are laid straight into a raster image's pixels: they keep to
    // `exposed` and to the region a paint event repaints, not to a clip of the painter's own.
    void paintCrate(QPainter &painter, qreal devicePixelRatio, QRectF exposed = {});
    // The room behind is being made for a resized view (the last one stands in meanwhile).
    bool isMakingRoom() const { return m_painter.room().isMaking(); }

Q_SIGNALS:
    void currentChanged(qsizetype current);
    void pulledChanged();
    void kindChanged(velloran::ShelfKind kind);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void rebuild();
    void setCurrent(qsizetype index, bool animate);
    std::optional<qsizetype> indexOf(const std::optional<LibraryItem> &item) const;
    void syncLoaders();
    void layoutOverlays();
    // Has the room for the view's size made on the drawing thread.
    void followSize();
    void updateCaption();
    // Tells assistive technology which card is current: the focus when the crate has it.
    void announceCurrent();
    // The focus ring's place around the current card, in view points.
    QRectF focusRingBounds() const;
    void step(double value);
    QList<qsizetype> drawnCards() const;
    // Where the cards drawn now lie, with their shadows, in whole view points.
    QRect cardsFootprint() const;
    // Asks for a frame of the cards: the stack area, and wherever a card lay when the last
    // frame was asked for or lies now (passed cards swell past the stack as they fade).
    void updateCards();
    void paintCaption(QPainter &painter);

    LibraryAccess &m_library;
    Clock &m_clock;
    QSettings &m_settings;
    PullOut::PutOnTurntable m_putOnTurntable;
    ArtworkStore &m_store;

    ShelfKind m_kind;
    QList<crate::CrateItem> m_items;
    qsizetype m_current = 0;
    quint64 m_itemsGeneration = 0;
    std::optional<QString> m_counter; // the front board's "03 OF 12"
    std::optional<ShelfEntry> m_pulled;

    // The cards' move from where they stood to their places for the current card.
    qsizetype m_previous = 0;
    QHash<qsizetype, crate::CardPose> m_from;
    FrameSubscription m_frames{*this, m_clock, [this] { advanceFrame(); }};
    FrameSpring m_progress{m_frames, crate::poseResponse, crate::poseDamping, 1};
    QRect m_footprint; // the cards' place when a frame was last asked for

    crate::CrateGeometry m_geometry;
    QHash<QString, ArtworkLoader *> m_loaders;

    PillButton *m_pullButton;
    SegmentedControl *m_kindControl;
    crate::CrateFramePainter m_painter;
    // The pixel ratio the last frame was drawn at, if one was.
    std::optional<qreal> m_drawnRatio;
    QPointer<PullOut> m_pullOut;
    std::unique_ptr<crate::ScrollWheel> m_wheel;

    QString m_captionTitle;
    QString m_captionLine;
    QRectF m_captionRect;

    std::optional<QPointF> m_press;
    bool m_dragging = false;
};

} // namespace velloran
