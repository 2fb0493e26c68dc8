// SPDX-License-Identifier: GPL-3.0-or-later
// A failure has two readers: the user, who gets a sentence, and the log, which gets what the
// failure said of itself even when it said nothing the user should see.

#include "core/FailureForLog.h"
#include "core/UserFacingError.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace velloran;
using namespace Qt::StringLiterals;

namespace {

template<typename Failure>
std::exception_ptr thrown(Failure failure)
{
    try {
        throw failure;
    } catch (...) {
        return std::current_exception();
    }
}

} // namespace

TEST(UserFacingError, TheUserAndTheLogReadEachFailure)
{
    struct Case {
        const char *name;
        std::exception_ptr failure;
        QString user;
        QString log;
    };
    const QString otherwise = u"It failed."_s;
    const Case cases[] = {
        {"user-facing", thrown(UserFacingError(u"No network."_s, true)), u"No network."_s, u"No network."_s},
        {"standard with a text", thrown(std::runtime_error("disk full")), u"disk full"_s, u"disk full"_s},
        {"standard without a text", thrown(std::runtime_error("")), otherwise, u"a failure without a text"_s},
        {"not an exception", thrown(42), otherwise, u"a failure that is not a standard exception"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(userFacingText(c.failure, otherwise), c.user);
        EXPECT_EQ(failureForLog(c.failure), c.log);
    }
    EXPECT_TRUE(isPassingFailure(cases[0].failure));
    EXPECT_FALSE(isPassingFailure(cases[1].failure));
    EXPECT_FALSE(isPassingFailure(cases[3].failure));
}
