// SPDX-License-Identifier: GPL-3.0-or-later
#include "connect/PlayerLookups.h"

using namespace Qt::StringLiterals;

namespace velloran {

// The api is a by-value parameter, so it stays in the coroutine frame across the suspension.
QCoro::Task<ServiceAnswer<QList<OutputDevice>>> askDevices(SpotifyAPI api)
{
    ServiceAnswer<QList<OutputDevice>> answer;
    // A failed send and a DecodeError from readDevices both end in failure, and the value then
    // stays an empty list.
    try {
        ApiRequest request{"GET", api.base().resolved(QUrl(u"me/player/devices"_s)), {}, {}};
        auto sent = api.send(std::move(request));
        const QByteArray body = co_await std::move(sent);
        answer.value = readDevices(body);
    } catch (...) {
        answer.failure = std::current_exception();
    }
    co_return answer;
}

QCoro::Task<ServiceAnswer<std::optional<PlayerReading>>> askPlayer(SpotifyAPI api, const Clock &clock)
{
    // On any throw the value stays none, so a caller that reads it without checking failure sees
    // nothing active.
    ServiceAnswer<std::optional<PlayerReading>> answer;
    try {
        ApiRequest request{"GET", api.base().resolved(QUrl(u"me/player"_s)), {}, {}};
        auto sent = api.send(std::move(request));
        const QByteArray body = co_await std::move(sent);
        // The clock outlives every engine; it is read when the answer is.
        answer.value = readPlayer(body, clock.now());
    } catch (...) {
        answer.failure = std::current_exception();
    }
    co_return answer;
}

} // namespace velloran
