// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <exception>

namespace velloran {

// What a failure says of itself, for the log rather than the user: its own text, or a word
// that it said nothing. A failure that is caught and not shown is written to its library's
// logging category with these words.
QString failureForLog(std::exception_ptr failure);

} // namespace velloran
