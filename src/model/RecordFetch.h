// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/LibraryAccess.h"

#include <QCoroTask>

#include <optional>

namespace velloran {

// The record of `item`, or nothing when it cannot be had (the failure goes to the log), for
// a view that has nowhere to show why: it tries again at the next click. The task holds no
// view; tie what it resumes to the view with `QCoro::connect`, so a view that is gone by
// the time the record comes is not told.
QCoro::Task<std::optional<Record>> recordOrNothing(LibraryAccess &library, LibraryItem item);

// The record of `item` for a view that shows why it cannot be had: the failure in the user's
// words (`otherwise` where it has none of its own). A request cancelled, or a clock that went,
// gives neither a record nor a failure. The task holds no view, as above.
struct RecordAnswer {
    std::optional<Record> record;
    std::optional<QString> failure;
};
QCoro::Task<RecordAnswer> recordOrFailure(LibraryAccess &library, LibraryItem item, QString otherwise);

} // namespace velloran
