// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Clock.h"
#include "core/Instant.h"
#include "paint/FrameClock.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace velloran {

// A window dragged to a new size sends a step every few milliseconds; a scene laid out anew
// and drawn at each one shows a few frames a second at a pixel ratio of 2. While the size
// moves, this cover lies over the scene and shows the scene's last frame stretched over the
// new size, and the scene keeps its size, layout and drawings. Once the size has been still
// for a moment the scene is fitted to it (and starts making its new drawings, on the drawing
// thread where it has them made); the cover goes when the scene says its drawings are in, so
// the first frame it shows again is sharp at the new size.
//
// The cover is opaque, so the window does not paint the scene under it.
class LiveResize final : public QWidget {
    Q_OBJECT

public:
    // How long the size stands still before the scene is fitted to it.
    static constexpr double stillSeconds = 0.1;

    // What the cover needs of the scene under it: fitting it to the parent's size, and whether
    // its drawings for the size it has are in.
    struct Scene {
        QPointer<QWidget> widget;
        std::function<void()> fit;
        std::function<bool()> ready;
    };

    LiveResize(const Clock &clock, QWidget &parent);

    // A step of the parent's resize over `scene`. False when the cover does not take it (the
    // scene has not been on screen yet, or already has the parent's size): the caller fits
    // the scene itself. The first step keeps the scene's frame as it stands.
    bool step(Scene scene);
    // Takes the cover away without fitting the scene (another is about to show; the caller
    // fits what stays).
    void cancel();
    bool isCovering() const { return m_scene.widget != nullptr; }
    // Whether the scene has been fitted to the new size (its drawings may still be coming).
    bool fitted() const { return m_fitted; }
    // The frame the cover stretches.
    const QImage &frame() const { return m_frame; }

    // One frame of the cover's loop: the scene fitted once the size is still, the cover gone
    // once its drawings are in. The loop calls it; tests call it after moving their clock.
    void advanceFrame();

Q_SIGNALS:
    // The cover went: the scene shows at its new size.
    void uncovered();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void uncover();

    const Clock &m_clock;
    Scene m_scene;
    QImage m_frame;
    Instant m_lastStep;
    bool m_fitted = false;
    FrameSubscription m_frames{*this, m_clock, [this] { advanceFrame(); }};
};

} // namespace velloran
