// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/Navigation.h"

namespace velloran {

// Setting the screen it already shows emits nothing, so listeners hear only real changes.
void Navigation::setScreen(Screen screen)
{
    if (m_screen == screen)
        return;
    m_screen = screen;
    Q_EMIT screenChanged(screen);
}

void Navigation::setFlight(const std::optional<SleeveFlight> &flight)
{
    // An equal flight, or nothing replacing nothing, is no change and emits nothing.
    if (m_flight == flight)
        return;
    m_flight = flight;
    Q_EMIT flightChanged(flight);
}

} // namespace velloran
