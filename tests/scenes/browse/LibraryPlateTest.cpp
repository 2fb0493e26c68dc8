#include "scenes/browse/LibraryStatePlate.h"

#include "ScriptedLibrary.h"
#include "controls/PillButton.h"
#include "core/ManualClock.h"

#include <QDateTime>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace velloran;
using namespace velloran::test;

namespace {

// An instant given in local time, as the plate prints it.
Instant localInstant(int day, int hour, int minute)
{
    const QDateTime at(QDate(2026, 3, day), QTime(hour, minute));
    return Instant(std::chrono::milliseconds(at.toMSecsSinceEpoch()));
}

TEST(LibraryPlateText, SaysTheWaitThenTheFailureThenAFirstLoadsProgress)
{
    const Instant now = localInstant(2, 13, 5);
    const QString failure = u"Spotify returned 500: boom"_s;
    struct Case {
        const char *name;
        LibraryState state;
        std::optional<PlateText> expected;
    };
    const auto progress = [](qint64 read, qint64 total) { return std::optional(LoadProgress{read, total}); };
    const std::nullopt_t none = std::nullopt;
    // State: has entries, is loading, progress, wait until, error, the scene's note.
    const Case cases[] = {
        {"nothing to say", {true, false, none, none, none, none}, none},
        {"a refresh over saved records", {true, true, progress(50, 5000), none, none, none}, none},
        {"a first load before any total", {false, true, none, none, none, none}, PlateText{u"Fetching your records"_s, false}},
        {"a first load's progress", {false, true, progress(1250, 5000), none, none, none},
         PlateText{u"Fetching your records \u00B7 1,250 of 5,000"_s, false}},
        {"a failed refresh", {true, false, none, none, failure, none}, PlateText{failure, true}},
        {"a failed first load", {false, false, none, none, failure, none}, PlateText{failure, true}},
        {"a retry running", {true, true, none, none, failure, none}, none},
        {"a wait today", {false, true, progress(50, 5000), localInstant(2, 14, 32), none, none},
         PlateText{u"Spotify asks Velloran to wait until 14:32."_s, false}},
        {"a wait into tomorrow", {true, false, none, localInstant(3, 9, 7), failure, none},
         PlateText{u"Spotify asks Velloran to wait until 3 March, 09:07."_s, false}},
        {"a wait already over", {true, false, none, localInstant(2, 13, 0), none, none}, none},
        {"the scene's note", {true, false, none, none, none, u"Ordering by colour"_s}, PlateText{u"Ordering by colour"_s, false}},
        {"the library's first", {false, true, none, none, none, u"Ordering by colour"_s},
         PlateText{u"Fetching your records"_s, false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto text = libraryPlateText(c.state, now);
        ASSERT_EQ(text.has_value(), c.expected.has_value()) << (text ? text->text.toStdString() : "");
        if (text) {
            EXPECT_EQ(text->text, c.expected->text);
            EXPECT_EQ(text->offersRetry, c.expected->offersRetry);
        }
    }
}

class LibraryStatePlateTest : public ::testing::Test {
protected:
    LibraryStatePlateTest()
    {
        scene.resize(1000, 600);
        scene.show();
    }

    ScriptedLibrary library;
    ManualClock clock;
    QWidget scene;
    LibraryStatePlate plate{library, clock, &scene};
};

TEST_F(LibraryStatePlateTest, FollowsTheLibraryAtTheTopCentre)
{
    EXPECT_FALSE(plate.isVisible());
    library.setLoading(true);
    library.setLoadProgress(LoadProgress{1250, 5000});
    ASSERT_TRUE(plate.isVisible());
    EXPECT_EQ(plate.shown()->text, u"Fetching your records \u00B7 1,250 of 5,000"_s);
    EXPECT_FALSE(plate.retryButton()->isVisible());
    EXPECT_NEAR(plate.x() + plate.width() / 2.0, scene.width() / 2.0, 1);
    EXPECT_EQ(plate.y(), LibraryStatePlate::top);

    // A narrow scene keeps the plate inside it.
    scene.resize(300, 400);
    library.setLoading(false);
    library.setError(u"Spotify returned 502: the gateway is tired of answering requests today"_s);
    EXPECT_TRUE(plate.retryButton()->isVisible());
    EXPECT_GE(plate.x(), 0);
    EXPECT_LE(plate.geometry().right(), scene.width());
    EXPECT_TRUE(plate.geometry().contains(plate.retryButton()->geometry().translated(plate.pos())));

    library.setError(std::nullopt);
    EXPECT_FALSE(plate.isVisible());
}

TEST_F(LibraryStatePlateTest, TryAgainLoadsTheLibrary)
{
    library.add(sampleRecord(u"a1"_s, u"Kept"_s));
    library.setError(u"The library could not be loaded."_s);
    ASSERT_TRUE(plate.retryButton()->isVisible());
    QTest::mouseClick(plate.retryButton(), Qt::LeftButton);
    EXPECT_EQ(library.loads, 1);
    EXPECT_EQ(library.entries().size(), 1);
}

} // namespace
