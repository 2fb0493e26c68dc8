// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/FailureForLog.h"

using namespace Qt::StringLiterals;

namespace velloran {

QString failureForLog(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(std::move(failure));
    } catch (const std::exception &error) {
        const QString text = QString::fromUtf8(error.what());
        return text.isEmpty() ? u"a failure without a text"_s : text;
    } catch (...) {
        // Asked for words, not handling it: the caller has caught it already.
        return u"a failure that is not a standard exception"_s;
    }
}

} // namespace velloran
