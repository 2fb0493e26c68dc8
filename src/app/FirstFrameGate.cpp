// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/FirstFrameGate.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace velloran {

void FirstFrameGate::watch(QWidget &window)
{
    m_window = &window;
    setParent(&window);
    // Any widget of the window may paint first, so the application's events are watched
    // until one does.
    QCoreApplication::instance()->installEventFilter(this);
}

void FirstFrameGate::then(std::function<void()> work)
{
    if (m_open) {
        work();
        return;
    }
    m_waiting.push_back(std::move(work));
}

bool FirstFrameGate::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && !m_opening && m_window && watched->isWidgetType()
        && static_cast<QWidget *>(watched)->window() == m_window) {
        m_opening = true;
        QCoreApplication::instance()->removeEventFilter(this);
        // The frame is done once this turn ends.
        QTimer::singleShot(0, this, &FirstFrameGate::open);
    }
    return false;
}

void FirstFrameGate::open()
{
    m_open = true;
    const std::vector<std::function<void()>> waiting = std::exchange(m_waiting, {});
    for (const auto &work : waiting)
        work();
}

} // namespace velloran
