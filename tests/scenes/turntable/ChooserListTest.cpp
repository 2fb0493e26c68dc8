// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScreenFixture.h"

#include "controls/GlassIconButton.h"
#include "paint/FontRegistration.h"
#include "scenes/sleeveback/ChooserFilter.h"
#include "scenes/sleeveback/ChooserList.h"
#include "scenes/sleeveback/ChooserModel.h"
#include "scenes/sleeveback/Drawer.h"
#include "scenes/sleeveback/RecordChooser.h"
#include "scenes/sleeveback/SleeveBack.h"
#include "scenes/sleeveback/SleeveBackRules.h"
#include "scenes/turntable/TurntableScreen.h"

#include <QAccessible>
#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace velloran;
using namespace velloran::test;
using namespace Qt::StringLiterals;

namespace {

// A library of `count` albums, "Harbour 0", "Orchard 1" ... by artists across the alphabet.
QList<ShelfEntry> bigLibrary(int count)
{
    static const QStringList words{u"Harbour"_s, u"Orchard"_s, u"Lights"_s, u"Quartet"_s, u"Rooms"_s, u"Ferns"_s};
    static const QStringList names{u"Ada"_s, u"Bell"_s, u"Cole"_s, u"Dune"_s, u"Elm"_s, u"Fern"_s, u"Gale"_s};
    QList<ShelfEntry> entries;
    entries.reserve(count);
    for (int i = 0; i < count; ++i) {
        ShelfEntry entry;
        entry.item = LibraryItem::album(u"a%1"_s.arg(i));
        entry.title = words.at(i % words.size()) + u' ' + QString::number(i);
        entry.artist = (i % 5 == 0 ? u"The "_s : QString()) + names.at((i * 7) % names.size()) + u" Marsh"_s;
        entry.order = i;
        entries.append(entry);
    }
    return entries;
}

const QString longTitle = u"Complete Keyboard Works, Vol. 1–4 (Remastered Anniversary Edition with Rarities)"_s;

// The 200-track album whose title is longer than the drawer is wide.
Record keyboardWorks()
{
    QList<Track> tracks;
    for (int i = 0; i < 200; ++i)
        tracks.append({u"spotify:track:kw-%1"_s.arg(i), u"Prelude and Fugue No. %1 in a Key of Many Accidentals"_s.arg(i + 1),
                       u"Glenn Harbourlight"_s, 180'000});
    return Record::make(u"keyboard"_s, u"spotify:album:keyboard"_s, Record::Kind::album, longTitle,
                        u"Glenn Harbourlight, Orchestra of the Very Long Name and Friends"_s, std::nullopt,
                        u"2021"_s, tracks);
}

class ChooserListTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { fonts::registerBundledFonts(); }

    // The screen shown and active with its drawer open; the chooser in it.
    RecordChooser *open(TurntableScreen &screen, QSize size)
    {
        screen.resize(size);
        screen.show();
        screen.activateWindow();
        if (!QTest::qWaitForWindowActive(&screen))
            return nullptr;
        screen.drawer().clickTab();
        screen.settleDrawer();
        QCoreApplication::processEvents();
        return screen.sleeveBack().findChild<RecordChooser *>(u"chooser"_s);
    }

    // A key to whatever has the focus, as the keyboard gives it.
    static void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QWidget *focused = QApplication::focusWidget();
        ASSERT_TRUE(focused);
        QTest::keyClick(focused, key, modifiers);
    }
    static void type(const QString &text)
    {
        QWidget *focused = QApplication::focusWidget();
        ASSERT_TRUE(focused);
        QTest::keyClicks(focused, text);
    }

    static int currentRow(const ChooserList &list) { return list.currentIndex().row(); }

    static bool rowInView(const ChooserList &list, int row)
    {
        const QRect rect = list.visualRect(list.model()->index(row, 0));
        return list.viewport()->rect().contains(rect.center());
    }

    // The widget lies whole within the panel's visible area.
    static bool withinPanel(const QScrollArea &scroll, const QWidget &widget)
    {
        const QRect rect(widget.mapTo(scroll.viewport(), QPoint(0, 0)), widget.size());
        return scroll.viewport()->rect().contains(rect);
    }

    DeckHarness deck;
};

} // namespace

// With 20,000 records, the list makes no widget per row; the keys move through it; typing a
// filter and clearing it again keep the row the list was on, and the keyboard where it was;
// Return picks, in the list and in the filter.
TEST_F(ChooserListTest, FilterAndClearKeepTheCurrentRowAndTheKeyboardAmong20000)
{
    const QList<ShelfEntry> entries = bigLibrary(20000);
    deck.library.setEntries(entries);
    TurntableScreen screen(deck.turntable, deck.library, deck.clock, *deck.artwork);
    RecordChooser *chooser = open(screen, QSize(1600, 1000));
    ASSERT_TRUE(chooser);
    ChooserList &list = chooser->list();
    ChooserModel &model = chooser->model();
    ASSERT_EQ(model.rowCount(), 20000);
    EXPECT_LT(chooser->findChildren<QWidget *>().size(), 40) << "no widget for each row";
    auto *scroll = screen.sleeveBack().findChild<QScrollArea *>();
    ASSERT_TRUE(scroll);
    EXPECT_EQ(chooser->height(), scroll->viewport()->height()) << "the panel holds no 20,000-row tall widget";
    EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0);
    EXPECT_GT(list.verticalScrollBar()->maximum(), 20000 * 50) << "the list scrolls on its own";
    QSignalSpy picked(chooser, &RecordChooser::picked);

    // Down from the filter goes into the rows, ringed, and Up from the first row goes back.
    chooser->filter().setFocus(Qt::TabFocusReason);
    key(Qt::Key_Down);
    ASSERT_EQ(QApplication::focusWidget(), &list);
    EXPECT_EQ(currentRow(list), 0);
    EXPECT_TRUE(list.showsFocusRing());
    key(Qt::Key_Up);
    ASSERT_EQ(QApplication::focusWidget(), &chooser->filter());

    // Tab from the filter brings the keyboard to the first row, ringed.
    chooser->filter().setFocus(Qt::TabFocusReason);
    key(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), &list);
    EXPECT_EQ(currentRow(list), 0);
    EXPECT_TRUE(list.showsFocusRing());
    key(Qt::Key_End);
    EXPECT_EQ(currentRow(list), 19999);
    EXPECT_TRUE(rowInView(list, 19999));
    key(Qt::Key_Home);
    EXPECT_EQ(currentRow(list), 0);
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    EXPECT_EQ(currentRow(list), 2);
    key(Qt::Key_PageDown);
    const int page = currentRow(list) - 2;
    EXPECT_GE(page, 10) << "a page of rows at 1000 points";
    key(Qt::Key_Up);
    EXPECT_EQ(currentRow(list), 1 + page);

    // Deep in the list: row 17,345.
    key(Qt::Key_End);
    while (currentRow(list) >= 17345)
        key(Qt::Key_PageUp);
    while (currentRow(list) < 17345)
        key(Qt::Key_Down);
    ASSERT_EQ(currentRow(list), 17345);
    const ShelfEntry kept = model.entryAt(17345);
    EXPECT_EQ(kept.title, u"Ferns 17345"_s);

    // Back to the filter. A word the record has keeps it current; one it has not drops it,
    // and taking that letter back makes it current again.
    key(Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), &chooser->filter());
    type(u"1734"_s);
    EXPECT_EQ(model.rowCount(), 11) << "1734 and 17340 to 17349";
    ASSERT_TRUE(list.currentIndex().isValid());
    EXPECT_EQ(model.entryAt(currentRow(list)).item, kept.item);
    type(u"9"_s);
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_FALSE(list.currentIndex().isValid());
    key(Qt::Key_Backspace);
    ASSERT_TRUE(list.currentIndex().isValid());
    EXPECT_EQ(model.entryAt(currentRow(list)).item, kept.item);
    EXPECT_EQ(QApplication::focusWidget(), &chooser->filter());

    // Cleared: every row again, the same one current and in view, the keyboard in the filter.
    key(Qt::Key_A, Qt::ControlModifier);
    key(Qt::Key_Backspace);
    EXPECT_TRUE(chooser->filter().text().isEmpty());
    ASSERT_EQ(model.rowCount(), 20000);
    EXPECT_EQ(currentRow(list), 17345);
    QCoreApplication::processEvents();
    EXPECT_TRUE(rowInView(list, 17345));
    EXPECT_EQ(QApplication::focusWidget(), &chooser->filter());

    // Tab goes back to that row, and Return picks it.
    key(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), &list);
    EXPECT_EQ(currentRow(list), 17345);
    EXPECT_TRUE(list.showsFocusRing());
    key(Qt::Key_Return);
    ASSERT_EQ(picked.count(), 1);
    EXPECT_EQ(picked.at(0).at(0).value<ShelfEntry>().item, kept.item);

    // With the keyboard in the list, a filter that leaves its row out keeps the keyboard there,
    // on the first row shown; clearing it brings the row back.
    chooser->filter().setText(u"harbour 1"_s);
    EXPECT_EQ(QApplication::focusWidget(), &list);
    ASSERT_TRUE(list.currentIndex().isValid());
    EXPECT_EQ(currentRow(list), 0);
    EXPECT_EQ(model.entryAt(0).title, u"Harbour 12"_s);
    chooser->filter().clear();
    EXPECT_EQ(QApplication::focusWidget(), &list);
    EXPECT_EQ(currentRow(list), 17345);
    key(Qt::Key_Space);
    ASSERT_EQ(picked.count(), 2);
    EXPECT_EQ(picked.at(1).at(0).value<ShelfEntry>().item, kept.item);

    // The library changing under the list keeps the row, the filter and the keyboard.
    QList<ShelfEntry> more = entries;
    more.prepend(ShelfEntry{LibraryItem::album(u"new"_s), u"Newly Saved"_s, u"Ada Marsh"_s, {}, {}, {}, 0});
    deck.library.setEntries(more);
    QCoreApplication::processEvents();
    ASSERT_EQ(screen.sleeveBack().findChild<RecordChooser *>(u"chooser"_s), chooser) << "the same chooser";
    EXPECT_EQ(model.rowCount(), 20001);
    EXPECT_EQ(model.entryAt(currentRow(list)).item, kept.item);
    EXPECT_EQ(QApplication::focusWidget(), &list);

    // The filter's Return picks the first row it shows.
    chooser->filter().setFocus(Qt::TabFocusReason);
    type(u"quartet 1995"_s);
    EXPECT_EQ(model.rowCount(), 3) << "Quartet 1995, 19953 and 19959";
    key(Qt::Key_Return);
    ASSERT_EQ(picked.count(), 3);
    EXPECT_EQ(picked.at(2).at(0).value<ShelfEntry>().title, u"Quartet 1995"_s);
}

// A click on a row picks it; the row under the pointer is lit; the keyboard stays where it was.
TEST_F(ChooserListTest, AClickPicksTheRowUnderThePointer)
{
    deck.library.setEntries(bigLibrary(300));
    TurntableScreen screen(deck.turntable, deck.library, deck.clock, *deck.artwork);
    RecordChooser *chooser = open(screen, QSize(1600, 1000));
    ASSERT_TRUE(chooser);
    ChooserList &list = chooser->list();
    chooser->filter().setFocus(Qt::TabFocusReason);
    QSignalSpy picked(chooser, &RecordChooser::picked);
    const QRect third = list.visualRect(list.model()->index(2, 0));
    QTest::mouseMove(list.viewport(), third.center());
    EXPECT_EQ(list.hoveredIndex().row(), 2);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, third.center());
    ASSERT_EQ(picked.count(), 1);
    EXPECT_EQ(picked.at(0).at(0).value<ShelfEntry>().title, u"Lights 2"_s);
    EXPECT_EQ(QApplication::focusWidget(), &chooser->filter());
}

// Titles and artists longer than the drawer is wide are cut with "…" in their rows; neither
// the chooser nor the back of that record's sleeve is ever wider than the panel, so it never
// scrolls sideways and the filter and the header's buttons stay on it.
TEST_F(ChooserListTest, LongTitlesAreCutAndThePanelNeverScrollsSideways)
{
    const Record keyboard = keyboardWorks();
    deck.library.add(sampleRecord(u"harbour"_s, u"Harbour Lights"_s));
    deck.library.add(keyboard);
    const Record word = sampleRecord(u"word"_s, u"Pneumonoultramicroscopicsilicovolcanoconiosis"_s);
    deck.library.add(word);
    TurntableScreen screen(deck.turntable, deck.library, deck.clock, *deck.artwork);
    RecordChooser *chooser = open(screen, QSize(820, 560));
    ASSERT_TRUE(chooser);
    auto *scroll = screen.sleeveBack().findChild<QScrollArea *>();
    ASSERT_TRUE(scroll);

    const auto fitsThePanel = [&](const char *where) {
        QWidget *face = scroll->widget();
        ASSERT_TRUE(face) << where;
        EXPECT_LE(face->minimumSizeHint().width(), scroll->viewport()->width()) << where;
        EXPECT_EQ(face->width(), scroll->viewport()->width()) << where;
        EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0) << where;
        EXPECT_EQ(scroll->horizontalScrollBar()->value(), 0) << where;
        for (auto *button : face->findChildren<GlassIconButton *>())
            EXPECT_TRUE(withinPanel(*scroll, *button)) << where << " " << button->objectName().toStdString();
    };
    fitsThePanel("chooser");
    EXPECT_TRUE(withinPanel(*scroll, chooser->filter()));
    ChooserList &list = chooser->list();
    const QModelIndex row = list.model()->index(1, 0);
    EXPECT_EQ(row.data().toString(), longTitle);
    EXPECT_LE(list.visualRect(row).right(), list.viewport()->rect().right());
    EXPECT_TRUE(chooserrow::isElided(QRectF(list.visualRect(row)), chooser->model().entryAt(1), false));
    EXPECT_EQ(list.horizontalScrollBar()->maximum(), 0);

    // The keyboard through the panel's controls never scrolls it sideways.
    chooser->filter().setFocus(Qt::TabFocusReason);
    for (int i = 0; i < 8; ++i) {
        key(Qt::Key_Tab);
        EXPECT_EQ(scroll->horizontalScrollBar()->value(), 0);
    }

    // On the deck: the back of its sleeve wraps the title, with 200 tracks.
    deck.turntable.place(keyboard);
    deck.advance(3);
    screen.sleeveBack().rebuildNow();
    ASSERT_EQ(screen.sleeveBack().face(), sleeveback::Face::record);
    fitsThePanel("record");
    // A title of one word longer than the panel is wide is broken where it must be.
    deck.turntable.clear();
    deck.turntable.place(word);
    deck.advance(3);
    screen.sleeveBack().rebuildNow();
    ASSERT_EQ(screen.sleeveBack().face(), sleeveback::Face::record);
    fitsThePanel("record with a long word");
    deck.turntable.clear();
    deck.turntable.place(keyboard);
    deck.advance(3);
    screen.sleeveBack().rebuildNow();
    // And back in the chooser with the record on the deck: one more button in the header.
    screen.sleeveBack().setShowingLibrary(true);
    ASSERT_TRUE(screen.sleeveBack().findChild<GlassIconButton *>(u"back"_s));
    fitsThePanel("chooser with a record");
    chooser = screen.sleeveBack().findChild<RecordChooser *>(u"chooser"_s);
    ASSERT_TRUE(chooser);
    EXPECT_TRUE(chooser->model().isOnDeck(1));
}

// Assistive technology sees the rows as a list of items named as the rows were named before.
TEST_F(ChooserListTest, TheRowsAreAListOfNamedItems)
{
    const Record orchard = sampleRecord(u"orchard"_s, u"Orchard"_s);
    deck.library.add(sampleRecord(u"harbour"_s, u"Harbour Lights"_s));
    deck.library.add(orchard);
    deck.turntable.place(orchard);
    deck.advance(3);
    SleeveBack back(deck.turntable, deck.library, *deck.artwork);
    back.resize(350, 800);
    back.setShowingLibrary(true);
    back.show();
    auto *list = back.findChild<ChooserList *>();
    ASSERT_TRUE(list);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(list);
    ASSERT_TRUE(accessible);
    EXPECT_EQ(accessible->role(), QAccessible::List);
    ASSERT_EQ(accessible->childCount(), 2);
    EXPECT_EQ(accessible->child(0)->role(), QAccessible::ListItem);
    EXPECT_EQ(accessible->child(0)->text(QAccessible::Name), u"Harbour Lights by The Quiet Hours"_s);
    EXPECT_EQ(accessible->child(1)->text(QAccessible::Name), u"Orchard by The Quiet Hours, on the deck"_s);
    auto *chooser = back.findChild<RecordChooser *>(u"chooser"_s);
    ASSERT_TRUE(chooser);
    chooser->filter().setText(u"orch"_s);
    // Filtering tells assistive technology that the list changed (a model reset, sent while
    // one listens); the list read afresh has the one row.
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(accessible));
    accessible = QAccessible::queryAccessibleInterface(list);
    ASSERT_EQ(accessible->childCount(), 1);
    EXPECT_EQ(accessible->child(0)->text(QAccessible::Name), u"Orchard by The Quiet Hours, on the deck"_s);
}
