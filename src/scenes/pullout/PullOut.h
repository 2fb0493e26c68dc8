// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Clock.h"
#include "model/Record.h"
#include "model/ShelfEntry.h"
#include "paint/FrameClock.h"
#include "paint/RenderCache.h"
#include "paint/Spring.h"
#include "paint/Sprite.h"
#include "scenes/pullout/LooseDisc.h"
#include "scenes/pullout/PullOutRules.h"
#include "scenes/vinyl/CoverArt.h"
#include "paint/Tween.h"

#include "artwork/ArtworkLoader.h"

#include <QAbstractButton>
#include <QImage>
#include <QWidget>

#include <functional>
#include <optional>

namespace velloran {

class ArtworkStore;
class LibraryAccess;
class PillButton;

// A record pulled out over the scene it was picked in: its sleeve large in the middle, the
// disc sliding out to the right and turning slowly, the facts, title and artist beneath, and
// "Play" and "Put it back". Lies over its parent, filling it; the parent behind shows as a
// dark blur. Every request after the first "Play" or "Put it back" is ignored, and `close`
// is called once when the scene is done; the owner then removes it (see `disappear`).
// Until then it is a dialog and keeps the keyboard: once the record is known the focus is on
// "Play", which Return presses; Tab moves between "Play" and "Put it back" and never leaves
// it; Escape puts the record back; the scene under it takes no key. Assistive technology
// reads it as a dialog named by the title (see attachPullOutAccessibility).
class PullOut : public QWidget {
    Q_OBJECT

public:
    // Hands the record to the turntable; `from` is the sleeve's rectangle in window
    // coordinates, where its flight begins.
    using PutOnTurntable = std::function<void(const ShelfEntry &entry, const Record &record, const QRectF &from)>;

    struct Actions {
        std::function<void()> close;
        PutOnTurntable putOnTurntable;
    };

    PullOut(ShelfEntry entry, LibraryAccess &library, Clock &clock, Actions actions, ArtworkStore &store,
            QWidget *parent);
    ~PullOut() override;

    // Comes forward over the parent: takes the parent's picture once for the backdrop, then
    // fades in and runs the arrival (the disc slides out after a short pause).
    void open();
    // Fades away and deletes itself; what the owner calls from `close`.
    void disappear();

    void play();
    void putBack();

    const ShelfEntry &entry() const { return m_entry; }
    const std::optional<Record> &record() const { return m_record; }
    bool isShown() const { return m_shown; }
    bool isDiscOut() const { return m_discOut; }
    bool isClosing() const { return m_closing; }
    bool canPlay() const { return m_record.has_value() && !m_closing; }
    // Where the sleeve stands, in window coordinates.
    QRectF sleeveFrame() const { return m_sleeveFrame; }
    QString factsText() const { return pullout::factsLine(m_entry, m_record); }
    // Why the record is not here, shown instead of the facts (see pullout::recordNotice).
    std::optional<QString> noticeText() const;
    QRectF playButtonRect() const;
    QRectF putBackButtonRect() const;
    QAbstractButton *playButton() const;
    QAbstractButton *putBackButton() const;
    // The texts it shows, as assistive technology reads them: the title, the artist, and the
    // facts line or the notice in its place.
    QString titleText() const { return m_entry.title; }
    QString artistText() const;
    QString factsOrNoticeText() const { return noticeText().value_or(factsText()); }
    QRectF titleRect() const { return m_layout.title; }
    QRectF artistRect() const { return m_layout.artist; }
    QRectF factsRect() const { return m_layout.facts; }
    // The frame loop is paused: nothing moves.
    bool isStill() const { return !m_frames.isRunning(); }

    // One frame: moves the animations on to the clock's time and asks for the parts that change.
    void advanceFrame();
    // Draws the scene as it is now, in widget points; `exposed` limits the work to a part.
    void paintScene(QPainter &painter, qreal devicePixelRatio, const QRectF &exposed);
    // The disc's square now, in widget points.
    QRectF discRect() const;
    // What changes from frame to frame while the disc only turns: its label (the vinyl's
    // grooves, light and shadow look the same at every angle).
    QRect turningRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void relayout();
    void placeButtons();
    void fadeButtons();
    // The record is known or has failed: "Play" follows, and takes the focus from the pull-out.
    void recordSettled();
    void setShown(bool shown);
    void slideDisc(bool out);
    double shownValue() const;
    double stageScale() const;
    double discAngle() const;
    void updateSleeveFrame();
    bool isOnButton(QPointF point) const;
    bool isOnScene(QPointF point) const;
    void takeBackdrop();
    const QImage &backdrop(qreal dpr);
    const Sprite &sleeveSprite(qreal dpr);

    // What follows a wait on the clock runs only while the pull-out lives (QCoro::connect).
    void arrive();
    void slideOut();
    void finishPutBack();
    void finishPlay(Record record);

    ShelfEntry m_entry;
    LibraryAccess &m_library;
    Clock &m_clock;
    Actions m_actions;

    // The scene's state.
    std::optional<Record> m_record;
    // Why the record could not be had.
    std::optional<QString> m_failure;
    bool m_shown = false;
    bool m_discOut = false;
    Instant m_spinFrom;
    bool m_closing = false;
    QRectF m_sleeveFrame;

    // Its motion.
    FrameSubscription m_frames{*this, m_clock, [this] { advanceFrame(); }};
    FrameSpring m_showSpring{m_frames, 0.5, 0.82};
    std::optional<FrameTween> m_hide;
    FrameTween m_slide{m_frames, pullout::slideOutSeconds, pullout::slideOutCurve()};
    double m_angleAtSlideIn = 0;
    FrameTween m_presence{m_frames, pullout::fadeSeconds, QEasingCurve(QEasingCurve::InOutCubic)};
    bool m_disappearing = false;

    // Its drawings.
    pullout::Layout m_layout;
    QStringList m_titleLines;
    CoverArt m_sleeveArt;
    ArtworkLoader m_labelArt;
    LooseDiscRenderer m_disc;
    struct SleeveKey {
        double size = 0;
        qint64 cover = 0;
        bool operator==(const SleeveKey &) const = default;
    };
    RenderCache<SleeveKey, Sprite> m_sleeve;
    QImage m_blurred;
    QImage m_backdrop;
    PillButton *m_play;
    PillButton *m_putBack;
};

} // namespace velloran
