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

} // namespace velloran
