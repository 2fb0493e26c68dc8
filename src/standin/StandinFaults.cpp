// SPDX-License-Identifier: GPL-3.0-or-later
#include "standin/StandinFaults.h"

#include "core/Json.h"

using namespace Qt::StringLiterals;

namespace velloran::standin {

Fault Fault::fromJson(const QJsonObject &object)
{
    const JsonReader reader(object, {});
    Fault fault;
    fault.status = int(reader.optionalInteger("status"_L1).value_or(0));
    // A status of 0 means the fault only delays. Any other status must lie between 100 and 599.
    if (fault.status != 0 && (fault.status < 100 || fault.status > 599))
        JsonReader::fail(u"status"_s, u"expected an HTTP status"_s);
    // The default of 1 means one request. A negative value lasts for every request, and 0 is
    // dropped by add.
    fault.times = int(reader.optionalInteger("times"_L1).value_or(1));
    if (const auto retryAfter = reader.optionalString("retryAfter"_L1))
        fault.retryAfter = retryAfter->toUtf8();
    // The delay is clamped to between 0 and 600000 ms.
    fault.delay = std::chrono::milliseconds(std::clamp<qint64>(reader.optionalInteger("delayMs"_L1).value_or(0), 0, 600000));
    if (const auto body = reader.optionalString("body"_L1))
        fault.body = body->toUtf8();
    return fault;
}

void FaultBook::add(const QString &path, Fault fault)
{
    if (fault.times == 0)
        return;
    m_faults[path].push_back(std::move(fault));
}

void FaultBook::clear()
{
    m_faults.clear();
}

FaultOutcome FaultBook::take(const QString &path)
{
    // Every request is counted, whether or not a fault applies to it.
    ++m_counts[path];
    const auto it = m_faults.find(path);
    if (it == m_faults.end() || it->empty())
        return {};

    // The fault is copied before its count drops, so the outcome uses it. A negative count never
    // drops, so such a fault stays at the front and the faults queued after it never apply.
    Fault fault = it->front();
    if (fault.times > 0 && --it->front().times == 0)
        it->pop_front();
    // An emptied queue is removed, so the hash keeps only paths that still have faults.
    if (it->empty())
        m_faults.erase(it);

    FaultOutcome outcome;
    outcome.delay = fault.delay;
    if (fault.status == 0)
        return outcome;

    Reply reply = fault.body ? Reply{fault.status, {{"Content-Type", "application/json; charset=utf-8"}}, *fault.body}
                             : Reply::apiError(fault.status, u"Scripted failure"_s);
    // withHeader changes reply in place, so the discarded return value loses nothing.
    if (fault.retryAfter)
        reply.withHeader("Retry-After", *fault.retryAfter);
    outcome.reply = std::move(reply);
    return outcome;
}

} // namespace velloran::standin
