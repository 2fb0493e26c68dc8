// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/RecordFetch.h"

#include "core/Clock.h"
#include "core/FailureForLog.h"
#include "core/UserFacingError.h"
#include "model/ModelLog.h"
#include "model/OperationCancelled.h"

namespace velloran {

QCoro::Task<std::optional<Record>> recordOrNothing(LibraryAccess &library, LibraryItem item)
{
    try {
        // Asked before the first wait: the library is not touched once the task waits.
        auto fetching = library.record(item);
        Record record = co_await std::move(fetching);
        co_return std::optional(std::move(record));
    } catch (...) {
        qCInfo(modelLog).noquote() << "the record" << item.id << "was not fetched:"
                                   << failureForLog(std::current_exception());
    }
    co_return std::nullopt;
}

QCoro::Task<RecordAnswer> recordOrFailure(LibraryAccess &library, LibraryItem item, QString otherwise)
{
    RecordAnswer answer;
    try {
        auto fetching = library.record(item);
        Record record = co_await std::move(fetching);
        answer.record = std::move(record);
    } catch (const OperationCancelled &) {
    } catch (const ClockStopped &) {
    } catch (...) {
        answer.failure = userFacingText(std::current_exception(), otherwise);
    }
    co_return answer;
}

} // namespace velloran
