// SPDX-License-Identifier: GPL-3.0-or-later
#include "paint/FrameClock.h"

#include <QWidget>

#include <algorithm>

namespace velloran {

namespace {

// Read by Animation::began on every start of motion; it starts true, so animations run until
// Motion::setEnabled(false) is called.
bool motionEnabled = true;
// Every subscription made, so that switching motion off finishes what moves anywhere.
QList<FrameSubscription *> &allSubscriptions()
{
    // Each FrameSubscription adds itself here when constructed and removes itself when destroyed,
    // so the list holds only live subscriptions across all windows.
    static QList<FrameSubscription *> subscriptions;
    return subscriptions;
}

} // namespace

bool Motion::isEnabled()
{
    return motionEnabled;
}

void Motion::setEnabled(bool enabled)
{
    motionEnabled = enabled;
    // Switching motion back on only stores the flag: animations already finished stay at their
    // ends.
    if (enabled)
        return;
    // What moves jumps to its end; a running subscription still gets its next frame, in
    // which its scene sees all still.
    for (FrameSubscription *subscription : std::as_const(allSubscriptions()))
        subscription->finishAnimations();
}

double FrameStepper::step(double seconds)
{
    // The first frame after a reset steps by 0. For example, a last frame at 1.00 s and this one
    // at 1.20 s gives 0.20, clamped to 0.05; a clock that went backwards gives 0.
    const double step = m_last ? std::clamp(seconds - *m_last, 0.0, maxStep) : 0.0;
    m_last = seconds;
    return step;
}

FrameClock &FrameClock::of(QWidget &widget)
{
    QWidget *window = widget.window();
    // A window has at most one clock, found among its direct children. A new one is parented to
    // the window, so it is deleted with it.
    if (auto *clock = window->findChild<FrameClock *>(QString(), Qt::FindDirectChildrenOnly))
        return *clock;
    return *new FrameClock(*window);
}

FrameClock::FrameClock(QWidget &window)
    : QObject(&window)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(intervalMs);
    connect(&m_timer, &QTimer::timeout, this, &FrameClock::tick);
}

FrameClock::~FrameClock()
{
    // Subscriptions that outlive the clock then count as not running, and a later join finds or
    // makes a clock afresh.
    for (FrameSubscription *subscription : std::as_const(m_subscribers))
        subscription->m_clock = nullptr;
}

void FrameClock::join(FrameSubscription *subscription)
{
    // Joining twice is harmless: a subscription is listed once.
    if (!m_subscribers.contains(subscription))
        m_subscribers.append(subscription);
    // The interval is set before the timer starts, so the first tick already comes at the right
    // pace.
    pace();
    if (!m_timer.isActive())
        m_timer.start();
}

void FrameClock::leave(FrameSubscription *subscription)
{
    m_subscribers.removeOne(subscription);
    if (m_subscribers.isEmpty())
        m_timer.stop();
    else
        pace();
}

void FrameClock::pace()
{
    const bool steady = std::all_of(m_subscribers.cbegin(), m_subscribers.cend(),
                                    [](const FrameSubscription *s) { return s->isSteady(); });
    // std::all_of is true for an empty list, hence the check for subscribers.
    const int interval = steady && !m_subscribers.isEmpty() ? steadyIntervalMs : intervalMs;
    // Setting it restarts a running timer, so only a change does.
    if (m_timer.interval() != interval)
        m_timer.setInterval(interval);
}

void FrameClock::tick()
{
    // A scene may leave, or make another join, while it takes its frame.
    const QList<FrameSubscription *> subscribers = m_subscribers;
    for (FrameSubscription *subscription : subscribers) {
        // A subscriber that left during an earlier callback of this tick is skipped.
        if (m_subscribers.contains(subscription))
            subscription->m_onFrame();
    }
}

FrameSubscription::FrameSubscription(QWidget &owner, const Clock &clock, std::function<void()> onFrame)
    : m_owner(owner)
    , m_time(clock)
    , m_epoch(clock.now())
    , m_onFrame(std::move(onFrame))
{
    allSubscriptions().append(this);
}

FrameSubscription::~FrameSubscription()
{
    // The scene's animations are its members, gone before it: none is left to step.
    Q_ASSERT(m_animations.empty());
    // Leaving here keeps the clock from calling the callback of a destroyed scene.
    allSubscriptions().removeOne(this);
    leave();
}

double FrameSubscription::now() const
{
    return secondsBetween(m_epoch, m_time.now());
}

FrameTime FrameSubscription::next()
{
    const double seconds = now();
    const FrameTime time{seconds, m_stepper.step(seconds)};
    // Animations are stepped by the clamped step before deciding whether the clock is still
    // needed.
    for (Animation *animation : m_animations)
        animation->advance(time.step);
    // The callback that called next() still draws this frame; only the following tick is dropped.
    if (!m_held && !isAnimating())
        leave();
    else if (m_clock)
        // An animation that ended may let the clock slow down.
        m_clock->pace();
    return time;
}

void FrameSubscription::start()
{
    m_held = true;
    join();
}

void FrameSubscription::startFromNow()
{
    start();
    // The reset then step(now) stores this moment as the last frame, so the next step is measured
    // from here, not taken as 0.
    m_stepper.reset();
    m_stepper.step(now());
}

void FrameSubscription::setSteady(bool steady)
{
    if (steady == m_steady)
        return;
    m_steady = steady;
    if (m_clock)
        m_clock->pace();
}

void FrameSubscription::stop()
{
    m_held = false;
    if (!isAnimating())
        leave();
}

bool FrameSubscription::isAnimating() const
{
    return std::any_of(m_animations.begin(), m_animations.end(), [](const Animation *a) { return a->isMoving(); });
}

void FrameSubscription::settle()
{
    // Finishing comes first, so isAnimating is false when leaving. The reset makes the next run's
    // first frame step by 0.
    finishAnimations();
    m_held = false;
    leave();
    m_stepper.reset();
}

void FrameSubscription::finishAnimations()
{
    for (Animation *animation : m_animations)
        animation->finish();
}

void FrameSubscription::join()
{
    // An already joined subscription keeps its stepper, so start during a run does not zero the
    // next step.
    if (m_clock)
        return;
    m_stepper.reset();
    m_clock = &FrameClock::of(m_owner);
    m_clock->join(this);
}

void FrameSubscription::leave()
{
    if (!m_clock)
        return;
    m_clock->leave(this);
    m_clock = nullptr;
}

Animation::Animation(FrameSubscription &frames)
    : m_frames(frames)
{
    m_frames.m_animations.push_back(this);
}

Animation::~Animation()
{
    std::erase(m_frames.m_animations, this);
}

void Animation::began()
{
    // With motion off, the animation jumps to its end but still joins, so the scene gets one frame
    // to draw the end state.
    if (!Motion::isEnabled())
        finish();
    m_frames.join();
    // A scene's animation wants every frame, steady or not.
    m_frames.m_clock->pace();
}

FrameTween::FrameTween(FrameSubscription &frames, double duration, QEasingCurve curve, double value)
    : Animation(frames)
    , m_tween(duration, std::move(curve), value)
{
}

void FrameTween::setTarget(double target)
{
    // Setting the same target does not restart the tween's timing.
    if (target == m_tween.target())
        return;
    m_tween.setTarget(target, frames().now());
    began();
}

void FrameTween::restart(double from, double target, double duration, QEasingCurve curve)
{
    m_tween = Tween(duration, std::move(curve), from);
    m_tween.setTarget(target, frames().now());
    began();
}

double FrameTween::value() const
{
    return m_tween.value(frames().now());
}

bool FrameTween::isMoving() const
{
    return m_tween.isRunning(frames().now());
}

FrameSpring::FrameSpring(FrameSubscription &frames, double response, double dampingFraction, double value,
                         double tolerance)
    : Animation(frames)
    , m_spring(response, dampingFraction, value)
    , m_tolerance(tolerance)
{
}

void FrameSpring::setTarget(double target)
{
    // Unlike FrameTween::setTarget, this always calls began, even for an unchanged target.
    m_spring.setTarget(target);
    began();
}

} // namespace velloran
