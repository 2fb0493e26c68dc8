// SPDX-License-Identifier: GPL-3.0-or-later
#include "AccessibleEvents.h"
#include "RoomsFixture.h"

#include "scenes/browse/FindField.h"
#include "scenes/browse/FindMatchList.h"
#include "scenes/crate/CratesView.h"
#include "scenes/rooms/RoomsFind.h"
#include "scenes/shelf/ShelfView.h"

#include <QAccessible>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace velloran;
using namespace velloran::test;
using namespace Qt::StringLiterals;
using Screen = Navigation::Screen;

namespace {

QStringList titles(const QList<ShelfEntry> &entries)
{
    QStringList out;
    for (const ShelfEntry &entry : entries)
        out.append(entry.title);
    return out;
}

} // namespace

// A letter typed on the shelf opens the field with it; Down and Return pull the chosen record
// out, and the shelf has gone to it behind the pull-out.
TEST(RoomsFind, TypingOnTheShelfFindsAndPullsTheRecordOut)
{
    RoomsFixture f(QSize(1200, 800));
    auto *shelf = qobject_cast<ShelfView *>(f.rooms->room());
    ASSERT_TRUE(shelf);
    FindField &field = f.rooms->find().field();
    EXPECT_FALSE(field.isOpen());

    QTest::keyClick(shelf, 'H');
    ASSERT_TRUE(field.isOpen());
    EXPECT_EQ(field.edit().text(), u"H"_s);
    QTest::keyClicks(&field.edit(), u"arbour"_s);
    EXPECT_EQ(titles(field.matches()), (QStringList{u"Harbour Lights"_s, u"Slow Harbour"_s}));
    EXPECT_EQ(field.chosen(), 0);
    EXPECT_EQ(field.y(), FindField::top);
    EXPECT_EQ(field.geometry().center().x(), f.rooms->rect().center().x());

    QTest::keyClick(&field.edit(), Qt::Key_Down);
    EXPECT_EQ(field.chosen(), 1);
    QTest::keyClick(&field.edit(), Qt::Key_Down); // round to the first
    EXPECT_EQ(field.chosen(), 0);
    QTest::keyClick(&field.edit(), Qt::Key_Up);
    EXPECT_EQ(field.chosen(), 1);
    QTest::keyClick(&field.edit(), Qt::Key_Return);

    EXPECT_FALSE(field.isOpen());
    ASSERT_TRUE(shelf->pulled());
    EXPECT_EQ(shelf->pulled()->title, u"Slow Harbour"_s);
    ASSERT_TRUE(shelf->currentPlace());
    EXPECT_EQ(shelf->entryAt(*shelf->currentPlace()).title, u"Slow Harbour"_s);

    // While a record is out, letters are the pull-out's and Find does nothing.
    f.rooms->openFind();
    EXPECT_FALSE(field.isOpen());
}

// A record the shelves' kind hides: the shelves show every kind to put it in its place.
TEST(RoomsFind, ThePlaylistOfAShelfOfAlbums)
{
    RoomsFixture f(QSize(1200, 800));
    auto *shelf = qobject_cast<ShelfView *>(f.rooms->room());
    ASSERT_TRUE(shelf);
    shelf->setKind(ShelfKind::album);
    f.rooms->openFind(u"sunday"_s);
    FindField &field = f.rooms->find().field();
    EXPECT_EQ(titles(field.matches()), QStringList{u"Sunday Kitchen"_s});
    QTest::keyClick(&field.edit(), Qt::Key_Return);
    EXPECT_EQ(shelf->kind(), ShelfKind::all);
    ASSERT_TRUE(shelf->currentPlace());
    EXPECT_EQ(shelf->entryAt(*shelf->currentPlace()).title, u"Sunday Kitchen"_s);
    ASSERT_TRUE(shelf->pulled());
    EXPECT_EQ(shelf->pulled()->title, u"Sunday Kitchen"_s);
}

// Escape closes the field and leaves the room as it was; the field opened again is empty.
TEST(RoomsFind, EscapeKeepsThePlace)
{
    RoomsFixture f(QSize(820, 560));
    auto *shelf = qobject_cast<ShelfView *>(f.rooms->room());
    ASSERT_TRUE(shelf);
    shelf->setCurrentPlace(3);
    const double scroll = shelf->scrollOffset();
    const auto current = shelf->currentPlace();

    f.rooms->openFind();
    FindField &field = f.rooms->find().field();
    ASSERT_TRUE(field.isOpen());
    EXPECT_TRUE(field.matches().isEmpty());
    QTest::keyClicks(&field.edit(), u"ada"_s);
    EXPECT_EQ(titles(field.matches()), (QStringList{u"Harbour Lights"_s, u"Orchard at Dusk"_s}));
    QTest::keyClick(&field.edit(), Qt::Key_Escape);

    EXPECT_FALSE(field.isOpen());
    EXPECT_FALSE(shelf->pulled());
    EXPECT_EQ(shelf->currentPlace(), current);
    EXPECT_EQ(shelf->scrollOffset(), scroll);
    f.rooms->openFind();
    EXPECT_TRUE(field.edit().text().isEmpty());
    EXPECT_TRUE(field.matches().isEmpty());
}

// In the crate a digit or a letter opens the field too, and Return pulls the record out there;
// from the turntable Find goes to the shelf, and letters there, or with a command key, do not
// open it.
TEST(RoomsFind, OpensInTheCrateAndFromTheTurntable)
{
    RoomsFixture f;
    FindField &field = f.rooms->find().field();
    f.navigation.setScreen(Screen::crates);
    auto *crate = qobject_cast<CratesView *>(f.rooms->room());
    ASSERT_TRUE(crate);
    QTest::keyClick(crate, Qt::Key_N);
    ASSERT_TRUE(field.isOpen());
    QTest::keyClicks(&field.edit(), u"ightjar"_s);
    EXPECT_EQ(titles(field.matches()), QStringList{u"Nightjar"_s});
    QTest::keyClick(&field.edit(), Qt::Key_Return);
    ASSERT_TRUE(crate->pulled());
    EXPECT_EQ(crate->pulled()->title, u"Nightjar"_s);
    EXPECT_EQ(crate->items().at(crate->current()).entry.title, u"Nightjar"_s);
    crate->closePullOut();

    // A playlist found while the crate shows albums: the crate shows every kind to reach it.
    crate->setKind(ShelfKind::album);
    QTest::qWait(1);
    QTest::keyClick(crate, Qt::Key_L);
    QTest::keyClicks(&field.edit(), u"ate d"_s);
    EXPECT_EQ(titles(field.matches()), QStringList{u"Late Drive"_s});
    QTest::keyClick(&field.edit(), Qt::Key_Return);
    EXPECT_EQ(crate->kind(), ShelfKind::all);
    EXPECT_EQ(crate->items().at(crate->current()).entry.title, u"Late Drive"_s);
    crate->closePullOut();

    f.navigation.setScreen(Screen::turntable);
    QTest::keyClick(f.rooms->room(), Qt::Key_A);
    EXPECT_FALSE(field.isOpen());
    f.rooms->openFind();
    EXPECT_EQ(f.navigation.screen(), Screen::shelf);
    EXPECT_TRUE(field.isOpen());
    QTest::keyClick(&field.edit(), Qt::Key_Escape);
    QTest::keyClick(f.rooms->room(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_FALSE(field.isOpen());
}

// The field is an editable text named "Find"; the matches are a list whose items read the
// match, the chosen one focused and selected. (The offscreen platform has no active
// accessibility, so the Focus event sent on a choice is not seen here.)
TEST(RoomsFind, TheFieldAndItsMatchesAreAccessible)
{
    RoomsFixture f;
    f.rooms->openFind(u"harb"_s);
    FindField &field = f.rooms->find().field();

    QAccessibleInterface *edit = QAccessible::queryAccessibleInterface(&field.edit());
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->role(), QAccessible::EditableText);
    EXPECT_EQ(edit->text(QAccessible::Name), u"Find"_s);

    FindMatchList &list = field.matchList();
    QAccessibleInterface *matches = QAccessible::queryAccessibleInterface(&list);
    ASSERT_TRUE(matches);
    EXPECT_EQ(matches->role(), QAccessible::List);
    ASSERT_EQ(matches->childCount(), 2);
    EXPECT_EQ(matches->child(0)->role(), QAccessible::ListItem);
    EXPECT_EQ(matches->child(1)->text(QAccessible::Name), u"Slow Harbour, Birch & Vale · 1990"_s);
    EXPECT_TRUE(matches->child(0)->state().selected);
    EXPECT_EQ(matches->indexOfChild(matches->child(1)), 1);

    QTest::keyClick(&field.edit(), Qt::Key_Down);
    EXPECT_TRUE(matches->child(1)->state().focused);
    EXPECT_EQ(matches->focusChild(), matches->child(1));

    // Fewer matches: the items past them are gone.
    QTest::keyClicks(&field.edit(), u"our l"_s);
    EXPECT_EQ(matches->childCount(), 1);
    EXPECT_EQ(matches->child(1), nullptr);
}

// Letters that leave the same record first tell a reader nothing new; a new first match is
// told once.
TEST(RoomsFind, AReaderHearsTheFirstMatchOnceWhileItLeads)
{
    RoomsFixture f;
    f.rooms->openFind(u"harb"_s);
    FindField &field = f.rooms->find().field();
    FindMatchList &list = field.matchList();
    QCoreApplication::processEvents();
    const auto toldOfList = [&](const AccessibleEvents &events) {
        qsizetype told = 0;
        for (const AccessibleEvents::Event &event : events.events())
            told += event.object == &list && event.type == QAccessible::Selection;
        return told;
    };

    AccessibleEvents events;
    QTest::keyClicks(&field.edit(), u"our"_s);
    QCoreApplication::processEvents();
    ASSERT_EQ(field.matches().first().title, u"Harbour Lights"_s);
    EXPECT_EQ(toldOfList(events), 0) << "the same first match";

    field.edit().selectAll();
    QTest::keyClicks(&field.edit(), u"slow"_s);
    QCoreApplication::processEvents();
    ASSERT_EQ(field.matches().first().title, u"Slow Harbour"_s);
    EXPECT_EQ(toldOfList(events), 1) << "a new first match, told once";
}
