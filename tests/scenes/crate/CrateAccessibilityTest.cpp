// SPDX-License-Identifier: GPL-3.0-or-later
// The crate as assistive technology reads it, through the interfaces Qt hands out in process.

#include "CrateFixture.h"

#include "controls/PillButton.h"
#include "scenes/crate/CratesView.h"

#include <QAccessible>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace velloran;
using namespace velloran::test;
using namespace Qt::StringLiterals;

namespace {

// The view is shown, activated and given focus, because the tests read focus state that only a
// focused widget in an active window reports.
class CrateAccessibilityTest : public ::testing::Test {
protected:
    CrateAccessibilityTest()
    {
        view.resize(1200, 800);
        view.show();
        view.activateWindow();
        // Activation is asynchronous, so the fixture waits until the window is active before it
        // sets the focus.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&view));
        view.setFocus();
    }

    QAccessibleInterface *crate() { return QAccessible::queryAccessibleInterface(&view); }
    // Card indices map directly to child indices; QAccessible counts children with int.
    QAccessibleInterface *card(qsizetype index) { return crate()->child(int(index)); }

    QTemporaryDir covers;
    CrateFixture fixture{covers.path()};
    // Declaration order matters: the covers directory supplies the fixture's path, and the
    // fixture's scene supplies the view's context.
    CratesView view{fixture.scene.context()};
};

} // namespace

// [A] Harbour Lights, Orchard at Dusk; [B] Copper Rain, Slow Harbour, Tidewater; ...
// [Playlists] Late Drive, Sunday Kitchen.
TEST_F(CrateAccessibilityTest, AListOfCardsUnderHeadings)
{
    QAccessibleInterface *list = crate();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->role(), QAccessible::List);
    // At least as many children as items, because the crate's own controls follow the cards.
    ASSERT_GE(list->childCount(), view.items().size());
    const struct {
        qsizetype index;
        QAccessible::Role role;
        QString name;
    } expected[] = {
        {0, QAccessible::Heading, u"A"_s},
        {1, QAccessible::ListItem, u"Harbour Lights — Ada Marsh"_s},
        {6, QAccessible::ListItem, u"Tidewater — The Boatmen"_s},
        {7, QAccessible::Heading, u"C"_s},
        {18, QAccessible::Heading, u"Playlists"_s},
        {20, QAccessible::ListItem, u"Sunday Kitchen — Robin"_s},
    };
    for (const auto &e : expected) {
        QAccessibleInterface *child = card(e.index);
        ASSERT_TRUE(child) << e.index;
        EXPECT_EQ(child->role(), e.role) << e.index;
        EXPECT_EQ(child->text(QAccessible::Name), e.name) << e.index;
        EXPECT_EQ(child->parent(), list);
        EXPECT_EQ(list->indexOfChild(child), e.index);
        // Asking twice must return the same pointer, so the crate keeps one interface per card
        // instead of making a new one on each request.
        EXPECT_EQ(card(e.index), child) << "the same interface each time";
    }
    // Every card, and after them the crate's own controls.
    for (qsizetype i = 0; i < view.items().size(); ++i)
        EXPECT_EQ(card(i)->role(), view.items()[i].isDivider() ? QAccessible::Heading : QAccessible::ListItem);
    bool pill = false;
    for (int i = int(view.items().size()); i < list->childCount(); ++i) {
        ASSERT_TRUE(list->child(i));
        EXPECT_EQ(list->indexOfChild(list->child(i)), i);
        // Among the trailing children, at least one must wrap the pull button.
        pill = pill || list->child(i)->object() == &view.pullButton();
    }
    EXPECT_TRUE(pill);
}

TEST_F(CrateAccessibilityTest, TheCurrentCardIsFocusedAndSelected)
{
    ASSERT_TRUE(view.hasFocus());
    // The view starts on index 1, the first record after heading A.
    ASSERT_EQ(view.current(), 1);
    const auto stateOf = [this](qsizetype index) { return card(index)->state(); };
    EXPECT_TRUE(stateOf(1).focused);
    EXPECT_TRUE(stateOf(1).selected);
    EXPECT_FALSE(stateOf(2).focused);
    EXPECT_FALSE(stateOf(2).selected);
    EXPECT_TRUE(stateOf(2).focusable);
    EXPECT_FALSE(stateOf(1).invisible);
    EXPECT_TRUE(stateOf(20).invisible) << "far back in the crate, not drawn";
    EXPECT_EQ(crate()->focusChild(), card(1));

    QTest::keyClick(&view, Qt::Key_Right);
    QTest::keyClick(&view, Qt::Key_PageDown);
    // After Right and PageDown the current card is 4, and focus and selection move with it.
    ASSERT_EQ(view.current(), 4);
    EXPECT_TRUE(stateOf(4).focused);
    EXPECT_TRUE(stateOf(4).selected);
    EXPECT_FALSE(stateOf(1).selected);
    EXPECT_EQ(crate()->focusChild(), card(4));

    // Without the focus the current card is selected only.
    view.clearFocus();
    EXPECT_FALSE(stateOf(4).focused);
    EXPECT_TRUE(stateOf(4).selected);
}

TEST_F(CrateAccessibilityTest, PressingACardPullsItsRecordOut)
{
    // Card 3 is heading B; a heading offers no actions, whether through a null interface or an
    // empty list.
    QAccessibleInterface *divider = card(3);
    EXPECT_TRUE(divider->actionInterface() == nullptr || divider->actionInterface()->actionNames().isEmpty());

    QAccessibleInterface *slow = card(5);
    ASSERT_TRUE(slow->actionInterface());
    ASSERT_EQ(slow->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    slow->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(view.pulled());
    EXPECT_EQ(view.pulled()->title, u"Slow Harbour"_s);
    EXPECT_EQ(view.current(), 5) << "the card pulled is the current one";
}

// A card's interface stays with its record when the library changes around it, and is no
// longer valid once the record has gone.
TEST_F(CrateAccessibilityTest, CardsFollowTheirRecordsThroughARefresh)
{
    // Tidewater sits at 6 and Orchard at Dusk at 2; removing Orchard moves Tidewater to 5.
    QAccessibleInterface *tidewater = card(6);
    QAccessibleInterface *orchard = card(2);
    ASSERT_EQ(tidewater->text(QAccessible::Name), u"Tidewater — The Boatmen"_s);
    // Only the id of Orchard's interface is kept, since the interface is expected to go when its
    // record does.
    const QAccessible::Id orchardId = QAccessible::uniqueId(orchard);
    QList<ShelfEntry> entries;
    for (const ShelfEntry &entry : fixture.library.entries())
        if (entry.title != u"Orchard at Dusk"_s)
            entries.append(entry);
    fixture.library.setEntries(entries);
    EXPECT_EQ(crate()->indexOfChild(tidewater), 5);
    EXPECT_EQ(tidewater->text(QAccessible::Name), u"Tidewater — The Boatmen"_s);
    EXPECT_EQ(card(5), tidewater);
    crate()->childCount(); // the crate looks again at its list
    // Once childCount has made the crate rebuild, the removed record's id no longer resolves to
    // any interface.
    EXPECT_EQ(QAccessible::accessibleInterface(orchardId), nullptr) << "the card of a record that went";
}
