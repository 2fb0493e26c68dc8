// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Clock.h"
#include "core/Instant.h"

#include <QEasingCurve>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <optional>
#include <vector>

#include "paint/Spring.h"
#include "paint/Tween.h"

class QWidget;

namespace velloran {

// The step from one frame to the next, clamped so that a stalled window never throws a
// spring, a tween or the deck far past where it was.
class FrameStepper {
public:
    static constexpr double maxStep = 0.05;

    // The step since the last frame (0 for the first), remembering `seconds` as the last.
    double step(double seconds);
    // The next step counts as the first.
    void reset() { m_last.reset(); }

private:
    std::optional<double> m_last;
};

// One frame of a scene: seconds since the scene began counting, and the clamped step since
// its previous frame.
struct FrameTime {
    double seconds = 0;
    double step = 0;
};

class FrameSubscription;

// Every moving scene of one window is driven by this one timer, which runs only while some
// scene is subscribed; one tick hands each of them its frame in one pass, so two scenes
// moving at once (a sleeve flying over the shelf) cost one timer and one flush.
class FrameClock final : public QObject {
    Q_OBJECT

public:
    static constexpr int intervalMs = 16;
    // The interval while every scene on the clock moves evenly (FrameSubscription::setSteady):
    // half the display's rate.
    static constexpr int steadyIntervalMs = 33;

    // The clock of the widget's window, made on first use.
    static FrameClock &of(QWidget &widget);

    ~FrameClock() override;

    bool isRunning() const { return m_timer.isActive(); }
    qsizetype subscriberCount() const { return m_subscribers.size(); }
    // The time between ticks now: `steadyIntervalMs` while every scene on it is steady.
    int interval() const { return m_timer.interval(); }

private:
    friend class FrameSubscription;
    friend class Animation;
    explicit FrameClock(QWidget &window);

    void join(FrameSubscription *subscription);
    void leave(FrameSubscription *subscription);
    void tick();
    // Sets the interval the subscribers ask for.
    void pace();

    QTimer m_timer;
    QList<FrameSubscription *> m_subscribers;
};

// Whether the program animates at all. Switched off, every animation jumps to its end: those
// under way finish at once, and new ones arrive at their target in the next frame.
class Motion {
public:
    static bool isEnabled();
    static void setEnabled(bool enabled);
};

class Animation;

// A scene's place on its window's frame clock. It runs while one of the scene's animations
// (each made with the subscription, see Animation) moves, and while the scene holds it for
// motion of its own (`start` to `stop`); each tick calls `onFrame`, which reads its time
// with `next()`, which also steps the animations. Tests call the scene's frame function
// themselves after moving a manual clock.
class FrameSubscription final {
public:
    FrameSubscription(QWidget &owner, const Clock &clock, std::function<void()> onFrame);
    ~FrameSubscription();
    FrameSubscription(const FrameSubscription &) = delete;
    FrameSubscription &operator=(const FrameSubscription &) = delete;

    // Seconds since the subscription was made, on the injected clock.
    double now() const;
    // This frame's time, and the step since the last frame. Steps the animations, and leaves
    // the clock once none moves and the scene does not hold it: this frame is the last.
    FrameTime next();

    // Holds the clock for the scene's own motion, joining it unless already running; the
    // first frame of a run steps by 0.
    void start();
    // Holds it as `start` does, and counts the next step from this moment even if running.
    void startFromNow();
    // Lets go of the scene's hold; the clock runs on while an animation moves.
    void stop();
    bool isRunning() const { return m_clock != nullptr; }

    // Whether one of the scene's animations moves now.
    bool isAnimating() const;

    // Says that the scene's own motion is an even one that looks the same at half the frame
    // rate (a record turning at its speed, nothing else on it moving): the clock slows to
    // `FrameClock::steadyIntervalMs` while every scene on it is steady and none of their
    // animations moves, and speeds up again as soon as one is not.
    void setSteady(bool steady);
    bool isSteady() const { return m_steady && !isAnimating(); }
    // Every animation jumps to its end and the subscription stops (for still pictures).
    void settle();

    // The next frame steps by 0, as the first of a run does.
    void forgetLastFrame() { m_stepper.reset(); }

private:
    friend class FrameClock;
    friend class Animation;
    friend class Motion;

    void join();
    void leave();
    void finishAnimations();

    QWidget &m_owner;
    const Clock &m_time;
    Instant m_epoch;
    std::function<void()> m_onFrame;
    FrameStepper m_stepper;
    QPointer<FrameClock> m_clock;
    bool m_held = false;
    bool m_steady = false;
    std::vector<Animation *> m_animations;
};

// Something that moves on a scene's frames, made with (and owned by the lifetime of) the
// scene's subscription: setting it in motion joins the clock, the subscription steps it each
// frame and finishes it with the others in `settle`.
class Animation {
public:
    explicit Animation(FrameSubscription &frames);
    virtual ~Animation();
    Animation(const Animation &) = delete;
    Animation &operator=(const Animation &) = delete;

    virtual bool isMoving() const = 0;
    // Jumps to the end.
    virtual void finish() = 0;

protected:
    FrameSubscription &frames() const { return m_frames; }
    // Called when the animation is set in motion: it runs from the next frame, or with motion
    // off jumps to its end and the scene is still given that frame.
    void began();

private:
    friend class FrameSubscription;
    // One frame later by `step` seconds.
    virtual void advance(double step) { (void)step; }

    FrameSubscription &m_frames;
};

// A value easing to its target over a fixed time on the scene's clock (see Tween).
class FrameTween : public Animation {
public:
    FrameTween(FrameSubscription &frames, double duration, QEasingCurve curve, double value = 0);

    // Starts toward `target` from where the value is now.
    void setTarget(double target);
    // Starts toward `target` from `from` over a new duration and curve.
    void restart(double from, double target, double duration, QEasingCurve curve);
    void snapTo(double value) { m_tween.snapTo(value); }
    double target() const { return m_tween.target(); }
    double value() const;
    // The value at a moment of the scene's clock (seconds, see FrameSubscription::now).
    double valueAt(double seconds) const { return m_tween.value(seconds); }
    bool isMoving() const override;
    void finish() override { m_tween.snapTo(m_tween.target()); }

private:
    Tween m_tween;
};

// A damped spring on the scene's frames (see DampedSpring).
class FrameSpring : public Animation {
public:
    static constexpr double defaultTolerance = 1e-3;

    // At rest within `tolerance`, in value and in value per second.
    FrameSpring(FrameSubscription &frames, double response, double dampingFraction, double value = 0,
                double tolerance = defaultTolerance);

    void setTarget(double target);
    void snapTo(double value) { m_spring.snapTo(value); }
    double target() const { return m_spring.target(); }
    double value() const { return m_spring.value(); }
    bool isMoving() const override { return !m_spring.isSettled(m_tolerance); }
    void finish() override { m_spring.snapTo(m_spring.target()); }

private:
    void advance(double step) override { m_spring.advance(step); }

    DampedSpring m_spring;
    double m_tolerance;
};

} // namespace velloran
