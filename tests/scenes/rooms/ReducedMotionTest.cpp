// SPDX-License-Identifier: GPL-3.0-or-later
// With motion off (the desktop asked for less of it) every change on screen is at its end in
// the first frame after it: no flight, slide, turn of a knob, spin-up or travel of the arm in
// between. A playing record's platter still turns: that is the deck's state, not a transition.

#include "RoomsFixture.h"

#include "paint/FrameClock.h"
#include "scenes/deck/DeckTargets.h"
#include "scenes/pullout/PullOut.h"
#include "scenes/rooms/FlyingSleeve.h"
#include "scenes/rooms/SleeveFlightMotion.h"
#include "scenes/sleeveback/Drawer.h"
#include "scenes/turntable/TabletopStage.h"
#include "scenes/turntable/TurntableScreen.h"

#include <QAbstractButton>
#include <QApplication>

#include <gtest/gtest.h>

#include <functional>

using namespace velloran;
using namespace velloran::test;
using namespace Qt::StringLiterals;

namespace {

// Turns motion off for one test and back on after it. The member f is built before the constructor
// body runs, so the rooms are made with motion on and switched off before the turntable screen is
// opened.
class ReducedMotion : public ::testing::Test {
protected:
    ReducedMotion()
    {
        Motion::setEnabled(false);
        f.navigation.setScreen(Navigation::Screen::turntable);
    }
    // Restores motion so that later tests in the same process run with it on.
    ~ReducedMotion() override { Motion::setEnabled(true); }

    TabletopStage &stage() const
    {
        // Looked up again on each call, so it finds whichever stage the rooms hold at that moment.
        auto *stage = f.rooms->findChild<TabletopStage *>();
        EXPECT_NE(stage, nullptr);
        return *stage;
    }

    // The next frame of every scene on the table, one display interval on.
    void oneFrame()
    {
        // One display interval at 60 Hz. The deck goes first, so the stage, the flying sleeve and
        // the pull-out each draw from the deck's new state.
        f.deck.advance(1.0 / 60);
        if (auto *stage = f.rooms->findChild<TabletopStage *>())
            stage->advanceFrame();
        f.rooms->flyingSleeve().advanceFrame();
        // The QPointer turns null once the pull-out is deleted, so a frame after put-back skips
        // it.
        if (pullOut)
            pullOut->advanceFrame();
    }

    // Where the deck's motion belongs now: the platter at its speed, the arm at its place and
    // height.
    void expectDeckAtItsTargets()
    {
        // The expected motion comes from the deck's inputs at the clock's current time, not from
        // the stage.
        const DeckInputs inputs = deckInputs(DeckSnapshot::of(f.deck.turntable, f.deck.clock.now()));
        const DeckMotion &motion = stage().motion();
        EXPECT_DOUBLE_EQ(motion.rpm(), inputs.motor ? inputs.targetRPM : 0.0);
        // A drag takes priority, then the rest angle, and only after those the arm's target.
        EXPECT_DOUBLE_EQ(motion.arm(), inputs.drag ? *inputs.drag : inputs.rest ? DeckMotion::restAngle : inputs.armTarget);
        EXPECT_DOUBLE_EQ(motion.lift(), inputs.drag || inputs.lifted ? 1.0 : 0.0);
    }

    PullOut *pullOutOf(const Record &record)
    {
        // The record's item is cached in the deck library before the pull-out is made from it. The
        // actions only count closes and hand-offs, so the test can check that each happened
        // exactly once.
        f.deck.library.cache(ShelfEntry::fromRecord(record).item);
        PullOut::Actions actions;
        actions.close = [this] { ++closes; };
        actions.putOnTurntable = [this](const ShelfEntry &, const Record &, const QRectF &) { ++handOffs; };
        pullOut = new PullOut(ShelfEntry::fromRecord(record), f.deck.library, f.deck.clock, std::move(actions),
                              *f.library.scene.artwork, f.rooms.get());
        pullOut->open();
        return pullOut;
    }

    // Big enough that the flying sleeve's resting and waiting places fit in the window.
    mutable RoomsFixture f{QSize(1600, 1000)};
    QPointer<PullOut> pullOut;
    int closes = 0;
    int handOffs = 0;
};

} // namespace

// The transitions run in order and each starts from the state the one before it left. For example,
// the fifth turns the power back on, because the fourth turned it off.
TEST_F(ReducedMotion, EveryTransitionIsAtItsEndAfterOneFrame)
{
    const Record &first = f.library.records[0];
    const Record &second = f.library.records[1];
    struct Transition {
        const char *name;
        std::function<void()> begin;
        std::function<void()> expectEnd;
    };
    const Transition transitions[] = {
        {"the platter spins up and the arm goes down onto the groove",
         [&] {
             oneFrame(); // the deck's first frame shows it as it is
             f.deck.turntable.load(first, false);
             f.deck.advance(0.3 + 1.6);
             f.deck.confirm();
         },
         [&] {
             expectDeckAtItsTargets();
             // The platter is already above 33 rpm after a single frame, with no spin-up.
             EXPECT_GT(stage().motion().rpm(), 33);
             EXPECT_EQ(stage().motion().lift(), 0.0);
         }},
        {"a playing platter keeps turning",
         [&] {},
         [&] {
             // Even with motion off, a playing platter's rotation changes from one frame to the
             // next.
             const double before = stage().motion().rotation();
             oneFrame();
             EXPECT_NE(stage().motion().rotation(), before);
         }},
        {"the deck stops: the platter stands, the arm goes to its rest",
         [&] { f.deck.turntable.startStop(); },
         [&] {
             expectDeckAtItsTargets();
             EXPECT_EQ(stage().motion().rpm(), 0.0);
         }},
        {"the power knob turns off, the lamp goes out, the table comes to rest",
         [&] { f.deck.turntable.togglePower(); },
         [&] {
             QCoreApplication::processEvents(); // the stage's second look at rest
             EXPECT_FALSE(f.deck.turntable.power());
             EXPECT_TRUE(stage().isStill());
         }},
        {"a record sent to the table while one plays: the sleeve is at its waiting place",
         [&] {
             // The power was turned off by the transition before this one.
             f.deck.turntable.togglePower();
             f.deck.play(first);
             f.send(ShelfEntry::fromRecord(second), second, QRectF(500, 200, 300, 300));
             ASSERT_EQ(f.deck.turntable.incoming(), Turntable::Incoming::holding);
         },
         [&] {
             const QRectF rest = rooms::restingRect(f.rooms->size());
             const rooms::SleevePose &pose = f.rooms->flyingSleeve().motion().pose();
             // The waiting place is the resting rect shifted left by 0.62 of its width and up by
             // 0.42 of its height. For a 300 x 300 rect that is (-186, -126).
             EXPECT_EQ(pose.frame, rest.translated(-0.62 * rest.width(), -0.42 * rest.height()));
             EXPECT_EQ(pose.angle, rooms::SleeveFlightMotion::holdAngle);
             EXPECT_TRUE(f.rooms->flyingSleeve().isStill());
         }},
        {"the waiting sleeve lands on its place",
         [&] {
             while (f.deck.turntable.incoming() == Turntable::Incoming::holding)
                 f.deck.advance(0.05);
             ASSERT_EQ(f.deck.turntable.incoming(), Turntable::Incoming::landing);
         },
         [&] {
             const rooms::SleevePose &pose = f.rooms->flyingSleeve().motion().pose();
             EXPECT_EQ(pose.frame, rooms::restingRect(f.rooms->size()));
             EXPECT_EQ(pose.angle, rooms::SleeveFlightMotion::landAngle);
         }},
        {"a disc on its way from the sleeve is drawn on the platter",
         [&] {
             // At most 100 steps of 0.02 s, two seconds of deck time, for a disc move to begin.
             for (int i = 0; i < 100 && !f.deck.turntable.discMove(); ++i)
                 f.deck.advance(0.02);
             ASSERT_TRUE(f.deck.turntable.discMove());
         },
         [&] {
             const std::optional<DiscMove> move = f.deck.turntable.discMove();
             ASSERT_TRUE(move);
             const DiscPose end = move->pose(move->end());
             const std::optional<StageDiscPose> drawn = stage().discPose();
             ASSERT_TRUE(drawn);
             // After one frame, the drawn disc sits at the move's end pose rather than anywhere
             // along the way.
             EXPECT_EQ(drawn->x, end.x);
             EXPECT_EQ(drawn->y, end.y);
             EXPECT_EQ(drawn->scale, end.scale);
         }},
        {"the heap beside the deck takes its new sleeves in place",
         [&] {
             const QList<ShelfEntry> before = stage().pile().visible();
             const Record &next = f.library.records[3];
             f.deck.turntable.load(next, false);
             // At most 200 steps of 0.02 s, four seconds, for records[3] to become the deck's
             // record.
             for (int i = 0; i < 200 && f.deck.turntable.record()->id != next.id; ++i)
                 f.deck.advance(0.02);
             // The heap must actually have changed, or the check that it is not moving would prove
             // nothing.
             ASSERT_NE(stage().pile().visible(), before);
         },
         [&] { EXPECT_FALSE(stage().pile().isMoving()); }},
        {"the drawer opens",
         [&] { f.rooms->findChild<TurntableScreen *>()->drawer().clickTab(); },
         [&] {
             TurntableScreen &screen = *f.rooms->findChild<TurntableScreen *>();
             EXPECT_EQ(screen.drawerShift(), 0.0);
         }},
        {"a record pulled out: forward, the disc out and still",
         [&] { pullOutOf(second); },
         [&] {
             ASSERT_TRUE(pullOut);
             EXPECT_TRUE(pullOut->isDiscOut());
             // A square rect: the disc is shown flat and whole, with no turn in between.
             EXPECT_EQ(pullOut->discRect().width(), pullOut->discRect().height());
             oneFrame();
             EXPECT_TRUE(pullOut->isStill()) << "a pulled-out disc does not turn";
         }},
        {"put back: gone at once",
         [&] { pullOut->putBack(); },
         [&] {
             EXPECT_EQ(closes, 1);
             // The deferred delete is flushed so the QPointer can show that the pull-out is really
             // gone.
             pullOut->disappear();
             oneFrame();
             QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
             EXPECT_FALSE(pullOut);
         }},
        {"played: the record is handed to the table at once",
         [&] {
             pullOutOf(first);
             // The clock is settled and one frame run so the pull-out is fully open before it is
             // played.
             f.deck.clock.settle();
             oneFrame();
             pullOut->play();
         },
         [&] { EXPECT_EQ(handOffs, 1); }},
    };
    for (const Transition &transition : transitions) {
        SCOPED_TRACE(transition.name);
        transition.begin();
        // An ASSERT inside a lambda only leaves that lambda. Stopping the whole run here keeps
        // later transitions from starting on state they do not expect.
        if (::testing::Test::HasFatalFailure())
            return;
        // What the changes wake runs, then one frame.
        f.deck.clock.settle();
        oneFrame();
        transition.expectEnd();
    }
}
