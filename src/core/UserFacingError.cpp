// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/UserFacingError.h"

namespace velloran {

QString userFacingText(std::exception_ptr failure, const QString &otherwise)
{
    try {
        std::rethrow_exception(std::move(failure));
    } catch (const UserFacingError &error) {
        return error.message();
    } catch (const std::exception &error) {
        const QString text = QString::fromUtf8(error.what());
        return text.isEmpty() ? otherwise : text;
    } catch (...) {
        // Not one of ours and says nothing of itself: the caller's words stand in for it.
        return otherwise;
    }
}

bool isPassingFailure(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(std::move(failure));
    } catch (const UserFacingError &error) {
        return error.isPassing();
    } catch (...) {
        // Only a user-facing error knows that it may pass; any other failure is taken as lasting.
        return false;
    }
}

} // namespace velloran
