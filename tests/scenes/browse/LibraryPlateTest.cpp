// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/browse/LibraryStatePlate.h"

#include "ScriptedLibrary.h"
#include "controls/PillButton.h"
#include "core/ManualClock.h"

#include <QDateTime>
#include <QTest>
#include <QWidget>

#include <functional>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace velloran;
using namespace velloran::test;

namespace {

// An instant given in local time, as the plate prints it.
Instant localInstant(int day, int hour, int minute)
{
    // QDateTime built from a date and time alone is in the machine's local zone, so the instant's
    // epoch milliseconds change with the zone while the hour and minute the plate prints always
    // match the ones passed here.
    const QDateTime at(QDate(2026, 3, day), QTime(hour, minute));
    return Instant(std::chrono::milliseconds(at.toMSecsSinceEpoch()));
}

TEST(LibraryPlateText, SaysTheSessionThenTheWaitThenTheFailureThenAFirstLoadsProgress)
{
    // Every case is read against 13:05 on day 2: a retry at 15:42 is still ahead, a retry at
    // exactly 13:05 counts as due, and a wait until 13:00 is already over.
    const Instant now = localInstant(2, 13, 5);
    // Only the second message is given a planned retry below, and it is the one shown with a time
    // appended; the other two pass through word for word.
    const QString failure = u"Spotify doesn't let Velloran do that (403)."_s;
    const QString passing = u"Spotify isn't answering right now (503)."_s;
    const QString ended = u"Spotify ended the session. Connect your account again."_s;
    using Action = PlateText::Action;
    // A case's expected text is nullopt when the plate should say nothing and stay hidden.
    struct Case {
        const char *name;
        LibraryState state;
        std::optional<PlateText> expected;
    };
    const auto progress = [](qint64 read, qint64 total) { return std::optional(LoadProgress{read, total}); };
    // One typed nullopt converts to each optional field, which keeps the positional rows of the
    // table short.
    const std::nullopt_t none = std::nullopt;
    // A state with a planned try, a try again running, or a session Spotify ended.
    const auto retryAt = [](LibraryState state, Instant at) {
        state.retryAt = at;
        return state;
    };
    const auto retrying = [](LibraryState state) {
        state.retrying = true;
        return state;
    };
    const auto sessionEnded = [](LibraryState state, const QString &why) {
        state.sessionEnded = why;
        return state;
    };
    // State: has entries, is loading, progress, wait until, error, the scene's note.
    const Case cases[] = {
        {"nothing to say", {true, false, none, none, none, none}, none},
        {"a refresh over saved records", {true, true, progress(50, 5000), none, none, none}, none},
        {"a first load before any total", {false, true, none, none, none, none}, PlateText{u"Fetching your records"_s}},
        {"a first load's progress", {false, true, progress(1250, 5000), none, none, none},
         PlateText{u"Fetching your records \u00B7 1,250 of 5,000"_s}},
        {"a failed refresh", {true, false, none, none, failure, none}, PlateText{failure, Action::tryAgain}},
        {"a failed first load", {false, false, none, none, failure, none}, PlateText{failure, Action::tryAgain}},
        {"a failure tried again later", retryAt({true, false, none, none, passing, none}, localInstant(2, 15, 42)),
         PlateText{passing + u" Velloran will try again at 15:42."_s, Action::tryAgainNow}},
        {"a planned try whose time has come", retryAt({true, false, none, none, passing, none}, localInstant(2, 13, 5)),
         PlateText{u"Trying again\u2026"_s}},
        {"a try again running", retrying({true, true, none, none, none, none}), PlateText{u"Trying again\u2026"_s}},
        {"a refresh running", {true, true, none, none, failure, none}, none},
        {"a wait today", {false, true, progress(50, 5000), localInstant(2, 14, 32), none, none},
         PlateText{u"Spotify asks Velloran to wait until 14:32."_s}},
        {"a wait into tomorrow", {true, false, none, localInstant(3, 9, 7), failure, none},
         PlateText{u"Spotify asks Velloran to wait until 3 March, 09:07."_s}},
        {"a wait already over, asking again", retrying({true, true, none, localInstant(2, 13, 0), none, none}),
         PlateText{u"Trying again\u2026"_s}},
        {"a wait already over", {true, false, none, localInstant(2, 13, 0), none, none}, none},
        {"a session Spotify ended", sessionEnded({true, false, none, localInstant(2, 14, 0), failure, none}, ended),
         PlateText{ended, Action::connect}},
        {"the scene's note", {true, false, none, none, none, u"Ordering by colour"_s}, PlateText{u"Ordering by colour"_s}},
        {"the library's first", {false, true, none, none, none, u"Ordering by colour"_s},
         PlateText{u"Fetching your records"_s}},
    };
    // Read together, the rows set the order of precedence: an ended session outranks a wait and a
    // failure, a wait outranks a failure, a running load hides a failure, and a first load
    // outranks the scene's note; counts print with thousands separators, so 1250 reads "1,250".
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto text = libraryPlateText(c.state, now);
        // ASSERT stops the case before c.expected is dereferenced when only one side has a value,
        // and it prints whatever text appeared unexpectedly.
        ASSERT_EQ(text.has_value(), c.expected.has_value()) << (text ? text->text.toStdString() : "");
        if (text) {
            EXPECT_EQ(text->text, c.expected->text);
            EXPECT_EQ(text->action, c.expected->action);
        }
    }
}

// The fixture is rebuilt for every test, so each test starts with an empty library and no plate
// showing.
class LibraryStatePlateTest : public ::testing::Test {
protected:
    LibraryStatePlateTest()
    {
        // A widget only counts as visible when its parent is shown, and the scene's width is what
        // the plate centres against.
        scene.resize(1000, 600);
        scene.show();
    }

    ScriptedLibrary library;
    ManualClock clock;
    QWidget scene;
    // The plate holds the library and clock and takes the scene as parent, so it is declared after
    // all three; members are destroyed in reverse order, so the plate goes first and, as a
    // QObject, leaves its parent before the scene is destroyed.
    LibraryStatePlate plate{library, clock, &scene};
};

TEST_F(LibraryStatePlateTest, FollowsTheLibraryAtTheTopCentre)
{
    // Each check follows a setter directly with no event processing, so the plate must update
    // synchronously when the library changes.
    EXPECT_FALSE(plate.isVisible());
    library.setLoading(true);
    library.setLoadProgress(LoadProgress{1250, 5000});
    ASSERT_TRUE(plate.isVisible());
    EXPECT_EQ(plate.shown()->text, u"Fetching your records \u00B7 1,250 of 5,000"_s);
    EXPECT_FALSE(plate.retryButton()->isVisible());
    // A tolerance of one pixel allows for the rounding of an odd leftover width when the plate is
    // centred.
    EXPECT_NEAR(plate.x() + plate.width() / 2.0, scene.width() / 2.0, 1);
    EXPECT_EQ(plate.y(), LibraryStatePlate::top);

    // A narrow scene keeps the plate inside it.
    scene.resize(300, 400);
    // Stopping the load and setting a long error in a 300-pixel scene makes the plate wrap its
    // text and show its button inside the narrow width.
    library.setLoading(false);
    library.setError(u"Spotify doesn't let Velloran do that, and says so at some length today (403)."_s);
    EXPECT_TRUE(plate.retryButton()->isVisible());
    EXPECT_GE(plate.x(), 0);
    EXPECT_LE(plate.geometry().right(), scene.width());
    // The button's geometry is relative to the plate, so it is moved by the plate's position into
    // the scene's coordinates, the same ones plate.geometry() uses.
    EXPECT_TRUE(plate.geometry().contains(plate.retryButton()->geometry().translated(plate.pos())));

    // With nothing else to say, clearing the error hides the plate again.
    library.setError(std::nullopt);
    EXPECT_FALSE(plate.isVisible());
}

TEST_F(LibraryStatePlateTest, TheButtonTriesAgainOrConnectsByClickAndByKey)
{
    // The one saved entry makes every failure a failed refresh, and the check after each press
    // confirms the press did not drop it.
    library.add(sampleRecord(u"a1"_s, u"Kept"_s));
    struct Case {
        const char *name;
        // The state is a callable so it can be applied again before the keyboard pass, because the
        // mouse press may already have changed it.
        std::function<void()> state;
        QString label;
        int loads;
        int connects;
    };
    const Case cases[] = {
        {"a failure", [&] { library.setError(u"The library could not be loaded."_s); }, u"Try again"_s, 1, 0},
        {"a failure tried again later",
         [&] {
             library.setError(u"Spotify isn't answering right now (503)."_s);
             // Thirty seconds ahead of the manual clock keeps the retry in the future; a retry
             // already due reads "Trying again…" and offers no button at all.
             library.setRetryAt(addSeconds(clock.now(), 30));
         },
         u"Try again now"_s, 1, 0},
        {"a session Spotify ended", [&] { library.setSessionEnded(u"Spotify ended the session."_s); }, u"Connect"_s, 0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool byKey : {false, true}) {
            // Counters are reset on each pass, so the expected counts mean exactly one load or one
            // connect per press.
            library.loads = 0;
            library.connects = 0;
            c.state();
            ASSERT_TRUE(plate.retryButton()->isVisible());
            EXPECT_EQ(plate.retryButton()->text(), c.label);
            if (byKey) {
                // The TabFocus bit lets keyboard users reach the button; Space then activates the
                // focused button, just as a click does.
                EXPECT_NE(plate.retryButton()->focusPolicy() & Qt::TabFocus, 0);
                plate.retryButton()->setFocus(Qt::TabFocusReason);
                QTest::keyClick(plate.retryButton(), Qt::Key_Space);
            } else {
                QTest::mouseClick(plate.retryButton(), Qt::LeftButton);
            }
            EXPECT_EQ(library.loads, c.loads);
            EXPECT_EQ(library.connects, c.connects);
            EXPECT_EQ(library.entries().size(), 1);
        }
        // Clearing all three keeps one case's error, retry time or ended session from carrying
        // over and changing the next case's label.
        library.setError(std::nullopt);
        library.setRetryAt(std::nullopt);
        library.setSessionEnded(std::nullopt);
    }
}

} // namespace
