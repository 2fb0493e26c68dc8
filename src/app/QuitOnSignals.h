// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QSocketNotifier;

namespace velloran {

// Ends the program as Quit does when the system asks it to (SIGTERM at log-out or from a
// service manager, SIGINT from a terminal's Ctrl+C, SIGHUP when its terminal goes): the event
// loop returns, so the place and the settings are saved, the single-instance socket is
// removed, and the exit status is 0. The handler only writes a byte to a socket the event
// loop watches, the one thing a signal handler may safely do.
class QuitOnSignals final : public QObject {
public:
    explicit QuitOnSignals(QObject *parent = nullptr);
    ~QuitOnSignals() override;

private:
    void received();

    QSocketNotifier *m_notifier = nullptr;
};

} // namespace velloran
