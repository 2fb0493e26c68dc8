#pragma once

#include "core/Clock.h"
#include "core/Instant.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <optional>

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

    // The clock of the widget's window, made on first use.
    static FrameClock &of(QWidget &widget);

    ~FrameClock() override;

    bool isRunning() const { return m_timer.isActive(); }
    qsizetype subscriberCount() const { return m_subscribers.size(); }

private:
    friend class FrameSubscription;
    explicit FrameClock(QWidget &window);

    void join(FrameSubscription *subscription);
    void leave(FrameSubscription *subscription);
    void tick();

    QTimer m_timer;
    QList<FrameSubscription *> m_subscribers;
};

// A scene's place on its window's frame clock. The scene starts it when something begins to
// move and stops it when all is still; each tick calls `onFrame`, which reads its time with
// `next()`. Tests call the scene's frame function themselves after moving a manual clock.
class FrameSubscription final {
public:
    FrameSubscription(QWidget &owner, const Clock &clock, std::function<void()> onFrame);
    ~FrameSubscription();
    FrameSubscription(const FrameSubscription &) = delete;
    FrameSubscription &operator=(const FrameSubscription &) = delete;

    // Seconds since the subscription was made, on the injected clock.
    double now() const;
    // This frame's time, and the step since the last frame.
    FrameTime next();

    // Joins the window's clock unless already running; the first frame of a run steps by 0.
    void start();
    // Joins as `start` does, and counts the next step from this moment even if running.
    void startFromNow();
    void stop();
    bool isRunning() const { return m_clock != nullptr; }

    // The next frame steps by 0, as the first of a run does.
    void forgetLastFrame() { m_stepper.reset(); }

private:
    friend class FrameClock;

    QWidget &m_owner;
    const Clock &m_time;
    Instant m_epoch;
    std::function<void()> m_onFrame;
    FrameStepper m_stepper;
    QPointer<FrameClock> m_clock;
};

} // namespace velloran
