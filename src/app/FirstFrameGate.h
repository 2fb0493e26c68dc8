// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

class QWidget;

namespace velloran {

// Holds work back until a window has painted its first frame, then runs it on the next turn
// (and runs work handed over later at once). The start-up's heavy work that the first frame
// does not show (the player page's web engine) waits here, so the window appears first.
class FirstFrameGate final : public QObject {
public:
    FirstFrameGate() = default;

    // Watches `window` (and becomes its child); until then, work waits.
    void watch(QWidget &window);
    void then(std::function<void()> work);
    bool isOpen() const { return m_open; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void open();

    QPointer<QWidget> m_window;
    bool m_open = false;
    bool m_opening = false;
    std::vector<std::function<void()>> m_waiting;
};

} // namespace velloran
