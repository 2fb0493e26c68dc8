#include "paint/FrameClock.h"

#include <QWidget>

#include <algorithm>

namespace velloran {

double FrameStepper::step(double seconds)
{
    const double step = m_last ? std::clamp(seconds - *m_last, 0.0, maxStep) : 0.0;
    m_last = seconds;
    return step;
}

FrameClock &FrameClock::of(QWidget &widget)
{
    QWidget *window = widget.window();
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
    for (FrameSubscription *subscription : std::as_const(m_subscribers))
        subscription->m_clock = nullptr;
}

void FrameClock::join(FrameSubscription *subscription)
{
    if (!m_subscribers.contains(subscription))
        m_subscribers.append(subscription);
    if (!m_timer.isActive())
        m_timer.start();
}

void FrameClock::leave(FrameSubscription *subscription)
{
    m_subscribers.removeOne(subscription);
    if (m_subscribers.isEmpty())
        m_timer.stop();
}

void FrameClock::tick()
{
    // A scene may leave, or make another join, while it takes its frame.
    const QList<FrameSubscription *> subscribers = m_subscribers;
    for (FrameSubscription *subscription : subscribers) {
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
}

FrameSubscription::~FrameSubscription()
{
    stop();
}

double FrameSubscription::now() const
{
    return secondsBetween(m_epoch, m_time.now());
}

FrameTime FrameSubscription::next()
{
    const double seconds = now();
    return {seconds, m_stepper.step(seconds)};
}

void FrameSubscription::start()
{
    if (m_clock)
        return;
    m_stepper.reset();
    m_clock = &FrameClock::of(m_owner);
    m_clock->join(this);
}

void FrameSubscription::startFromNow()
{
    start();
    m_stepper.reset();
    m_stepper.step(now());
}

void FrameSubscription::stop()
{
    if (!m_clock)
        return;
    m_clock->leave(this);
    m_clock = nullptr;
}

} // namespace velloran
