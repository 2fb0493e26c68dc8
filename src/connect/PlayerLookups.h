// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "connect/ConnectReading.h"
#include "core/Clock.h"
#include "spotify/SpotifyAPI.h"

#include <QCoroTask>

#include <exception>

namespace velloran {

// What the service answered, read, or why there is no answer: the request failed or its
// answer could not be read.
template<typename T>
struct ServiceAnswer {
    T value{};
    std::exception_ptr failure;
};

// The lookups of the account's player. They hold no engine or router: whoever asked ties
// what it does with the answer to itself with `QCoro::connect`, and is not told once gone.
QCoro::Task<ServiceAnswer<QList<OutputDevice>>> askDevices(SpotifyAPI api);
QCoro::Task<ServiceAnswer<std::optional<PlayerReading>>> askPlayer(SpotifyAPI api, const Clock &clock);

} // namespace velloran
