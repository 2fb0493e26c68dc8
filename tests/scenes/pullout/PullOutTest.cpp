// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/pullout/PullOut.h"

#include "Probes.h"
#include "ScriptedLibrary.h"
#include "TemporaryHome.h"
#include "TestArtworkStore.h"

#include "core/ManualClock.h"
#include "paint/FocusRing.h"
#include "paint/FrameClock.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

using namespace velloran;
using namespace velloran::test;
using namespace Qt::StringLiterals;

namespace {

// A library whose records take a while to build, on the test's clock.
class SlowLibrary final : public LibraryAccess {
public:
    // record() answers only after the given seconds on the test's clock, so a test decides when
    // the record arrives by running that clock.
    SlowLibrary(Clock &clock, Record record, double seconds)
        : m_clock(clock)
        , m_record(std::move(record))
        , m_seconds(seconds)
    {
    }
    // Its shelf is empty and it never loads or fails; only record() and the wait matter here.
    QList<ShelfEntry> entries() const override { return {}; }
    bool isLoading() const override { return false; }
    std::optional<QString> error() const override { return std::nullopt; }
    std::optional<Instant> waitUntil() const override { return m_waitUntil; }
    void setWaitUntil(std::optional<Instant> until)
    {
        // The signal lets the pull-out pick up a new wait at once, without a frame being run.
        m_waitUntil = until;
        Q_EMIT waitUntilChanged();
    }
    // load has nothing to do and completes at once.
    QCoro::Task<> load() override { co_return; }
    QCoro::Task<Record> record(LibraryItem) override
    {
        co_await m_clock.sleepSeconds(m_seconds);
        // Returns a copy, so each request gets its own record.
        co_return Record(m_record);
    }

private:
    Clock &m_clock;
    Record m_record;
    double m_seconds;
    std::optional<Instant> m_waitUntil;
};

// What one putOnTurntable call passed: the entry, the record's id and the rectangle the sleeve was
// in.
struct HandOff {
    ShelfEntry entry;
    QString record;
    QRectF from;
};

class PullOutTest : public ::testing::Test {
protected:
    PullOutTest()
    {
        // The host is 800 by 600 at (100, 50) in a 1000 by 700 window; the window-coordinate test
        // relies on these numbers.
        window.resize(1000, 700);
        host = new QWidget(&window);
        host->setGeometry(100, 50, 800, 600);
        window.show();
        record = sampleRecord(u"harbour"_s, u"Harbour Lights"_s);
        entry = ShelfEntry::fromRecord(record);
    }
    ~PullOutTest() override
    {
        // The pull-out is deleted in the destructor's body, before the members it uses are
        // destroyed; if a test already deleted it the pointer is null, and deleting null does
        // nothing.
        delete pullOut.data();
    }

    PullOut *open(LibraryAccess &library)
    {
        PullOut::Actions actions;
        // close and putOnTurntable only count and record, so tests can check how often each ran
        // and with what.
        actions.close = [this] { ++closes; };
        actions.putOnTurntable = [this](const ShelfEntry &e, const Record &r, const QRectF &from) {
            handOffs.push_back({e, r.id, from});
        };
        // The pull-out is a child of the host and shares the fixture's clock and artwork store.
        pullOut = new PullOut(entry, library, clock, std::move(actions), *store, host);
        pullOut->open();
        return pullOut;
    }

    // Runs the scene's clock on, frame by frame.
    void run(double seconds)
    {
        // Steps of 1/60 of a second, each advancing the pull-out's frame while it exists; once it
        // is deleted the guarded pointer is null and only the clock runs on.
        for (double t = 0; t < seconds; t += 1.0 / 60) {
            clock.advanceSeconds(1.0 / 60);
            if (pullOut)
                pullOut->advanceFrame();
        }
        clock.settle();
    }

    // A click where the pointer is: on the button there, else on the pull-out.
    void click(QRectF button)
    {
        const QPoint point = button.center().toPoint();
        // childAt finds a button under the point; anywhere else the click lands on the pull-out
        // itself, its backdrop.
        QWidget *target = pullOut->childAt(point);
        if (!target)
            target = pullOut.data();
        // The point is in pull-out coordinates and is mapped into the target's.
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(pullOut.data(), point));
    }

    TemporaryHome home;
    ManualClock clock;
    // The store is built from the clock, so the clock is declared before it and exists first.
    TestArtworkStore store{clock};
    QWidget window;
    QWidget *host = nullptr;
    Record record;
    ShelfEntry entry;
    // Guarded pointer: it becomes null once the pull-out is deleted, which several tests check.
    QPointer<PullOut> pullOut;
    int closes = 0;
    std::vector<HandOff> handOffs;
};

} // namespace

TEST_F(PullOutTest, ArrivesAndTheDiscSlidesOutAfterAPause)
{
    ScriptedLibrary library;
    library.add(record);
    open(library);
    EXPECT_TRUE(pullOut->isShown());
    EXPECT_FALSE(pullOut->isDiscOut());
    // The disc waits between 0.3 and 0.4 seconds before sliding out.
    run(0.3);
    EXPECT_FALSE(pullOut->isDiscOut());
    run(0.1);
    EXPECT_TRUE(pullOut->isDiscOut());
    EXPECT_EQ(FrameClock::of(*pullOut).interval(), FrameClock::intervalMs) << "the disc sliding out";
    run(2);
    // Out and turning: the frame loop keeps going while the disc spins, at half rate once
    // nothing else moves.
    EXPECT_FALSE(pullOut->isStill());
    // With only the spin left, the frame clock drops to its steady interval.
    EXPECT_EQ(FrameClock::of(*pullOut).interval(), FrameClock::steadyIntervalMs);
    EXPECT_EQ(pullOut->record()->id, record.id);
}

TEST_F(PullOutTest, SecondRequestsAreIgnoredAndCloseComesOnce)
{
    ScriptedLibrary library;
    library.add(record);
    library.cache(entry.item);

    // Escape twice.
    open(library);
    run(1.5);
    // The second Escape is ignored: the record goes back once.
    QTest::keyClick(pullOut.data(), Qt::Key_Escape);
    QTest::keyClick(pullOut.data(), Qt::Key_Escape);
    // The close callback comes between 0.5 and 0.7 seconds after Escape, and never again.
    run(0.5);
    EXPECT_EQ(closes, 0);
    EXPECT_FALSE(pullOut->isShown());
    run(0.2);
    EXPECT_EQ(closes, 1);
    run(2);
    EXPECT_EQ(closes, 1);
    delete pullOut.data();

    // "Put it back", then "Play" within the same half second.
    closes = 0;
    open(library);
    run(1.5);
    // Put it back starts the close; the later click on Play and the direct play() call are both
    // ignored, so nothing reaches the turntable.
    click(pullOut->putBackButtonRect());
    run(0.2);
    click(pullOut->playButtonRect());
    pullOut->play();
    run(2);
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(handOffs.empty());
}

TEST_F(PullOutTest, ClickOnTheBackdropPutsItBack)
{
    ScriptedLibrary library;
    library.add(record);
    open(library);
    run(1.5);
    // (10, 10) lies away from the sleeve and the buttons, on the backdrop.
    QTest::mouseClick(pullOut.data(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(pullOut->isClosing());
    run(1);
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(handOffs.empty());
}

TEST_F(PullOutTest, PlayWaitsForTheRecord)
{
    SlowLibrary library(clock, record, 2.0);
    open(library);
    run(0.5);
    // Half a second into a two-second build there is no record yet, and the facts come from the
    // entry alone.
    EXPECT_FALSE(pullOut->record());
    EXPECT_FALSE(pullOut->canPlay());
    EXPECT_EQ(pullOut->factsText(), u"LP \u00B7 1978"_s);
    // Play is off, so this click neither closes the pull-out nor starts anything.
    click(pullOut->playButtonRect());
    run(0.6);
    EXPECT_FALSE(pullOut->isClosing());
    EXPECT_EQ(closes, 0);

    run(2);
    ASSERT_TRUE(pullOut->record());
    EXPECT_TRUE(pullOut->canPlay());
    EXPECT_EQ(pullOut->factsText(), u"LP \u00B7 1978 \u00B7 6 tracks \u00B7 2 sides"_s);
    click(pullOut->playButtonRect());
    // The hand-off and the close land between 0.45 and 0.55 seconds after the click.
    run(0.45);
    EXPECT_TRUE(handOffs.empty());
    run(0.1);
    ASSERT_EQ(handOffs.size(), 1u);
    EXPECT_EQ(handOffs[0].record, record.id);
    EXPECT_EQ(handOffs[0].entry, entry);
    EXPECT_EQ(closes, 1);
}

TEST_F(PullOutTest, CachedRecordIsPlayableFromTheFirstFrame)
{
    ScriptedLibrary library;
    library.add(record);
    library.cache(entry.item);
    open(library);
    EXPECT_TRUE(pullOut->canPlay());
    EXPECT_EQ(pullOut->factsText(), u"LP \u00B7 1978 \u00B7 6 tracks \u00B7 2 sides"_s);
    // A cached record is read without a fetch.
    EXPECT_EQ(library.fetches, 0);
}

TEST_F(PullOutTest, FailedRecordLeavesPlayOffButPutBackWorks)
{
    ScriptedLibrary library; // holds no record: building it fails
    open(library);
    run(1.5);
    // One fetch was made and failed; play stays off and does nothing, while put back still closes.
    EXPECT_EQ(library.fetches, 1);
    EXPECT_FALSE(pullOut->canPlay());
    pullOut->play();
    EXPECT_FALSE(pullOut->isClosing());
    pullOut->putBack();
    run(1);
    EXPECT_EQ(closes, 1);
}

TEST_F(PullOutTest, SaysWhyTheRecordCannotBeHad)
{
    const QString refused = u"Spotify only lets this app read playlists you own or collaborate on."_s;
    ScriptedLibrary library;
    library.failRecord(entry.item, refused);
    open(library);
    run(0.2);
    // At 0.2 seconds the fetch has not failed yet, so there is no notice; by 1.2 it has, and the
    // failure's text is shown.
    EXPECT_FALSE(pullOut->noticeText());
    run(1);
    EXPECT_EQ(pullOut->noticeText(), refused);
    EXPECT_FALSE(pullOut->canPlay());
}

TEST_F(PullOutTest, AWaitSpotifyAskedForIsSaidUntilTheRecordComes)
{
    SlowLibrary library(clock, record, 5.0);
    open(library);
    run(1);
    EXPECT_FALSE(pullOut->noticeText());
    // The wait shows at once, carried by the library's change signal, with no frame run.
    library.setWaitUntil(clock.now() + std::chrono::hours(1));
    ASSERT_TRUE(pullOut->noticeText());
    EXPECT_TRUE(pullOut->noticeText()->startsWith(u"Spotify asks Velloran to wait until "_s));
    // With the wait cleared and the five-second build finished, no notice remains.
    library.setWaitUntil(std::nullopt);
    run(5);
    ASSERT_TRUE(pullOut->record());
    EXPECT_FALSE(pullOut->noticeText());
}

TEST_F(PullOutTest, PlayHandsTheSleevesRectangleInWindowCoordinates)
{
    ScriptedLibrary library;
    library.add(record);
    library.cache(entry.item);
    open(library);
    run(1.5);
    pullOut->play();
    run(0.6);
    ASSERT_EQ(handOffs.size(), 1u);
    const QRectF from = handOffs[0].from;
    // The host is 800 x 600 at (100, 50) in the window: S = 300, and the sleeve stands 0.28 S
    // left of the centre.
    EXPECT_NEAR(from.width(), 300, 1e-6);
    EXPECT_NEAR(from.height(), 300, 1e-6);
    EXPECT_NEAR(from.center().x(), 100 + 400 - 0.28 * 300, 1e-6);
    const pullout::Layout local = pullout::layout({800, 600}, {});
    // The top is compared loosely; it must still lie below the host's top edge at 50.
    EXPECT_NEAR(from.top(), 50 + local.sleeve.top(), 30); // the text heights come from the fonts
    EXPECT_GT(from.top(), 50);
}

TEST_F(PullOutTest, DisappearsAfterClosing)
{
    ScriptedLibrary library;
    library.add(record);
    open(library);
    run(1);
    // disappear ends in a deferred delete; sending those posted events runs it, so the guarded
    // pointer goes null.
    pullOut->disappear();
    run(0.4);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(pullOut.isNull());
}

// The pull-out is a dialog for the keyboard: the focus is on "Play" once the record is known,
// Return presses the focused button, Tab stays between the two, Escape puts the record back,
// the scene under it takes no key, and the focus goes back to the scene as it closes.
TEST_F(PullOutTest, IsADialogForTheKeyboard)
{
    // The window must be active for focus and keys to land where the test expects.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const auto focus = [] { return QApplication::focusWidget(); };
    // press sends each key to whichever widget has the focus at that moment.
    const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = {}) { QTest::keyClick(focus(), key, modifiers); };

    SlowLibrary library(clock, record, 2.0);
    open(library);
    run(0.5);
    EXPECT_EQ(focus(), pullOut.data()) << "until the record is known, the dialog itself";
    press(Qt::Key_Return);
    EXPECT_FALSE(pullOut->isClosing()) << "there is nothing to play yet";
    run(2);
    ASSERT_TRUE(pullOut->canPlay());
    EXPECT_EQ(focus(), pullOut->playButton());
    press(Qt::Key_Tab);
    EXPECT_EQ(focus(), pullOut->putBackButton());
    // The ring in the lamp's light goes round the focused button.
    const QImage picture = pullOut->grab().toImage();
    const QRectF putBack = pullOut->putBackButtonRect();
    // FocusRing::gap left of the button's left edge, on its middle row, the ring's light colour
    // must show.
    EXPECT_TRUE(velloran::testing::near(
        velloran::testing::pixelAt(picture, {putBack.left() - FocusRing::gap, putBack.center().y()}), FocusRing::light(), 40));
    press(Qt::Key_Tab);
    EXPECT_EQ(focus(), pullOut->playButton());
    press(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(focus(), pullOut->putBackButton());
    // A key sent to the scene under it is the pull-out's.
    QTest::keyClick(host, Qt::Key_Escape);
    EXPECT_TRUE(pullOut->isClosing());
    run(1);
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(handOffs.empty());
    pullOut->disappear();
    EXPECT_EQ(focus(), host) << "the focus goes back to the scene";
    run(0.4);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // A record at hand: Return plays it at once; Escape from a button puts it back.
    struct Case {
        Qt::Key key;
        bool plays;
    };
    ScriptedLibrary cached;
    cached.add(record);
    cached.cache(entry.item);
    // Each case opens a new pull-out on a cached record, where Play has the focus at once; Return
    // and Space play, Escape puts the record back, and each closes once.
    for (const Case c : {Case{Qt::Key_Return, true}, Case{Qt::Key_Space, true}, Case{Qt::Key_Escape, false}}) {
        handOffs.clear();
        closes = 0;
        open(cached);
        EXPECT_EQ(focus(), pullOut->playButton());
        press(c.key);
        run(1);
        EXPECT_EQ(handOffs.size(), c.plays ? 1u : 0u) << "key " << c.key;
        EXPECT_EQ(closes, 1);
        // Deleted now so the next case's open can replace the pointer.
        delete pullOut.data();
    }
}

// What a screen reader reads: a dialog named by the title holding its texts and two buttons.
TEST_F(PullOutTest, AssistiveTechnologyReadsADialog)
{
    SlowLibrary library(clock, record, 2.0);
    open(library);
    run(0.5);
    QAccessibleInterface *dialog = QAccessible::queryAccessibleInterface(pullOut.data());
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->role(), QAccessible::Dialog);
    EXPECT_EQ(dialog->text(QAccessible::Name), u"Harbour Lights"_s);
    EXPECT_TRUE(dialog->state().modal);
    // Five children: title, artist line, facts, Play and Put it back, in that order.
    ASSERT_EQ(dialog->childCount(), 5);
    const auto read = [&] {
        QStringList seen;
        for (int i = 0; i < dialog->childCount(); ++i) {
            QAccessibleInterface *child = dialog->child(i);
            EXPECT_EQ(dialog->indexOfChild(child), i);
            EXPECT_EQ(child->parent(), dialog);
            // Each child is read as its role and name, so order and kinds are checked together.
            seen << u"%1 %2"_s.arg(child->role() == QAccessible::StaticText   ? u"text"_s
                                   : child->role() == QAccessible::PushButton ? u"button"_s
                                                                               : u"other"_s,
                                   child->text(QAccessible::Name));
        }
        return seen;
    };
    const QString artist = pullout::artistLine(entry);
    EXPECT_EQ(read(), (QStringList{u"text Harbour Lights"_s, u"text "_s + artist, u"text LP \u00B7 1978"_s,
                                   u"button Play"_s, u"button Put it back"_s}));
    // Before the record comes Play is listed, disabled, and marked as the default button.
    EXPECT_TRUE(dialog->child(3)->state().disabled) << "no record to play yet";
    EXPECT_TRUE(dialog->child(3)->state().defaultButton);
    EXPECT_FALSE(dialog->child(4)->state().defaultButton);
    run(2);
    EXPECT_FALSE(dialog->child(3)->state().disabled);
    // Once the record arrives, Play is enabled and the facts gain the track and side counts.
    EXPECT_EQ(dialog->child(2)->text(QAccessible::Name), u"LP \u00B7 1978 \u00B7 6 tracks \u00B7 2 sides"_s);

    QAccessibleActionInterface *putBack = dialog->child(4)->actionInterface();
    ASSERT_TRUE(putBack);
    EXPECT_TRUE(putBack->actionNames().contains(QAccessibleActionInterface::pressAction()));
    // Pressing Put it back through its accessible action starts the close as a click would.
    putBack->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(pullOut->isClosing());
}
