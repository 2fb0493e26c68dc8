// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/RecordFetch.h"

#include "core/FailureForLog.h"
#include "model/ModelLog.h"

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

} // namespace velloran
