// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Clock.h"
#include "paint/FrameClock.h"
#include "paint/Tween.h"
#include "scenes/deck/DeckFrame.h"
#include "scenes/deck/DeckMotion.h"
#include "scenes/deck/PowerKnob.h"
#include "scenes/turntable/FlipMotion.h"
#include "scenes/turntable/Pile.h"
#include "scenes/turntable/StageDrawings.h"
#include "scenes/turntable/StageFit.h"
#include "scenes/turntable/StageGestures.h"
#include "scenes/turntable/StageKeys.h"
#include "scenes/turntable/StagePoses.h"
#include "scenes/vinyl/CoverArt.h"

#include <QWidget>

#include <optional>

namespace velloran {

class ArtworkStore;
class LibraryAccess;
class PlaybackController;
class SoundOutputs;
class Turntable;

// The tabletop: the 1600 x 1000 stage fitted into the widget, with the mug, the pile of
// sleeves, the cables, the deck, the record's sleeve and the disc, and the deck's live
// parts driven frame by frame from the turntable and the player. Its drawings made ahead and
// its back layer are `StageDrawings`, what the pointer does on it `StageGestures`. The frame
// loop runs only while something moves: the deck's own motion, which the stage holds it for,
// a disc on its way or a flip under way on the turntable, or one of the stage's animations
// (the sleeve, the lamps, the knob, the pile's sleeves, the flip).
class TabletopStage : public QWidget {
    Q_OBJECT

public:
    // The deck's hit targets.
    using Control = StageGestures::Control;

    TabletopStage(Turntable &turntable, LibraryAccess &library, Clock &clock, ArtworkStore &store,
                  QWidget *parent = nullptr);
    ~TabletopStage() override;

    Turntable &turntable() const { return m_turntable; }
    const StageFit &fit() const { return m_fit; }
    // Where the sound plays, when the screen shows it: a Connect device's speed is its own.
    const SoundOutputs *outputs() const { return m_outputs; }
    void setOutputs(const SoundOutputs *outputs) { m_outputs = outputs; }
    const DeckMotion &motion() const { return m_motion; }
    Pile &pile() { return m_pile; }
    // Where the record's disc is drawn now, if anywhere.
    std::optional<StageDiscPose> discPose() const;
    // The frame loop is paused: the deck is at rest.
    bool isStill() const { return m_still; }
    int frameCount() const { return m_frameCount; }

    // One frame of the loop: aim and step the deck's motion, move the animations, redraw.
    void advanceFrame();
    // Draws the whole stage as it is now, in widget points; with `exposed`, only what lies
    // in that part of the widget.
    void paintStage(QPainter &painter, qreal devicePixelRatio, const QRegion *exposed = nullptr);
    // Has the stage's drawings for a window of `windowSize` at `devicePixelRatio` made on the
    // drawing thread, from what is drawn already, unless those held suit it or some are being
    // made. A frame never waits for them: until they arrive it shows what the stage holds (at
    // first the table's plain planks alone), and each part that arrives is shown at once.
    void prepareDrawings(QSize windowSize, qreal devicePixelRatio);
    // Drawings are being made on the drawing thread.
    bool isPreparingDrawings() const { return m_drawings.isPreparing(); }
    // The deck's drawings are being made (the table's wood may come after them).
    bool isPreparingDeckDrawings() const { return m_drawings.isPreparingDeck(); }
    // Makes every drawing the stage lacks for its window at `devicePixelRatio` and waits for
    // them: for a picture that must be complete.
    void waitForDrawings(qreal devicePixelRatio);
    // The deck's drawings have arrived (until then the table stands empty).
    bool holdsDeckDrawings() const { return m_drawings.holdsDeck(); }
    // The last frame copied the back layer with the deck's still parts from one image.
    bool paintedStillLayer() const { return m_drawings.paintedStill(); }
    // The deck's drawings and the table the stage holds now.
    const DeckDrawings &deckDrawings() const { return m_drawings.deck(); }
    const OakTable &table() const { return m_drawings.table(); }
    // The widget area the last frame asked to repaint.
    const QRegion &lastDamage() const { return m_lastDamage; }

    // The control at a stage point, topmost first.
    std::optional<Control> controlAt(QPointF stagePoint) const { return m_gestures->controlAt(stagePoint); }
    static QString toolTip(Control control) { return StageGestures::toolTip(control); }
    // The deck's controls as focus stops, and their keys.
    StageKeys &keys() const { return *m_keys; }
    // Where the focus ring lies now, in widget points; empty while it is not shown.
    QRect focusRingArea() const;

Q_SIGNALS:
    // A tap anywhere on the table, alongside whatever the tap does there.
    void tapped();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private Q_SLOTS:
    void wakeFromModel();

private:
    const SoundOutputs *m_outputs = nullptr;
    void wake();
    void confirmStill();
    // Nothing on the table moves: the deck, the turntable's flip or disc, the animations.
    bool atRest() const;
    // Only the record turns, evenly: the frame clock may go at half rate.
    bool turnsEvenly() const;
    void followRecord();
    // Shows a part of the drawings made ahead.
    void drawingsArrived();
    // Has the drawings a resized window wants made on the drawing thread, if those held do not suit it.
    void followSize();
    // Asks to repaint where the focus ring was and is, if it moved.
    void refreshFocusRing();
    void paintFocusRing(QPainter &painter);

    void paintDisc(QPainter &painter, const StageDiscPose &pose, double t, qreal dpr);
    std::optional<SleeveLook> sleeveLook(double t) const;
    DeckFrameState frameState(double t);
    // The live layer's state, with the disc when it lies seated on the platter.
    DeckFrameState liveState(double t, const std::optional<StageDiscPose> &pose);
    void holdArm(DeckFrameState &state) const;

    Turntable &m_turntable;
    PlaybackController &m_controller;
    LibraryAccess &m_library;
    Clock &m_clock;

    StageFit m_fit;
    DeckMotion m_motion;
    bool m_still = false;
    bool m_stillCheckPosted = false;
    FrameSubscription m_frames{*this, m_clock, [this] { advanceFrame(); }};
    int m_frameCount = 0;
    FlipMotion m_flip{m_frames, m_clock};

    Pile m_pile;
    CoverArt m_sleeveArt;
    StageDrawings m_drawings{m_fit, m_pile, m_sleeveArt};
    StageGestures *m_gestures;
    StageKeys *m_keys;
    QRect m_ringArea;

    // Animated looks.
    FrameTween m_sleeveTween;
    SleeveLook m_sleeveFrom;
    SleeveLook m_sleeveTo;
    FrameTween m_powerLamp;
    FrameTween m_targetLight;
    FrameTween m_targetGlow;
    PowerKnobMotion m_knob;
    // What the last frame showed of the live layer, and whether the whole stage was redrawn.
    std::optional<DeckFrameState> m_shown;
    bool m_shownWhole = true;
    QRegion m_lastDamage;
};

} // namespace velloran
