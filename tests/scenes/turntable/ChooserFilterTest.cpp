// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/sleeveback/ChooserFilter.h"
#include "scenes/sleeveback/ChooserModel.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace velloran;
using namespace Qt::StringLiterals;

namespace {

// The titles of the rows the model shows, in order.
QStringList shownTitles(const ChooserModel &model)
{
    QStringList titles;
    for (int row = 0; row < model.rowCount(); ++row)
        titles << model.index(row).data().toString();
    return titles;
}

const QList<ShelfEntry> entries{
    {LibraryItem::album(u"a"_s), u"Harbour Lights"_s, u"Ada Marsh"_s, {}, {}, {}, 0},
    {LibraryItem::album(u"b"_s), u"Lemonade"_s, u"Beyoncé"_s, {}, {}, {}, 1},
    {LibraryItem::playlist(u"c"_s), u"Slow Harbour"_s, u"Robin"_s, {}, {}, {}, 2},
};

} // namespace

// The chooser's filter narrows the model's rows to the entries that match, keeps the list's
// order, and picks the first row shown with Return; emptied, it shows every row again.
TEST(ChooserFilter, NarrowsTheRowsAndPicksTheFirstShown)
{
    ChooserModel model;
    model.setEntries(entries);
    ChooserFilter filter(model);
    EXPECT_EQ(filter.accessibleName(), u"Find"_s);
    EXPECT_EQ(shownTitles(model), (QStringList{u"Harbour Lights"_s, u"Lemonade"_s, u"Slow Harbour"_s}));
    QTest::keyClicks(&filter, u"harb"_s);
    EXPECT_EQ(shownTitles(model), (QStringList{u"Harbour Lights"_s, u"Slow Harbour"_s}));
    QTest::keyClicks(&filter, u" rob"_s);
    EXPECT_EQ(shownTitles(model), QStringList{u"Slow Harbour"_s});

    QSignalSpy submitted(&filter, &ChooserFilter::submitted);
    QTest::keyClick(&filter, Qt::Key_Return);
    ASSERT_EQ(submitted.count(), 1);
    EXPECT_EQ(submitted.at(0).at(0).value<ShelfEntry>().title, u"Slow Harbour"_s);

    filter.setText(u"beyonce"_s);
    EXPECT_EQ(shownTitles(model), QStringList{u"Lemonade"_s});
    filter.setText(u"zebra"_s);
    EXPECT_TRUE(shownTitles(model).isEmpty());
    QTest::keyClick(&filter, Qt::Key_Return);
    EXPECT_EQ(submitted.count(), 1) << "nothing shown, nothing picked";
    filter.clear();
    EXPECT_EQ(shownTitles(model), (QStringList{u"Harbour Lights"_s, u"Lemonade"_s, u"Slow Harbour"_s}));
}

// Rows follow their entry through a filter: a held row (the view's current one) stays on its
// record while it is shown and is dropped when it is not; the row's name for assistive
// technology says which record is on the deck.
TEST(ChooserModel, HeldRowsFollowTheirEntryAndTheDeckIsNamed)
{
    ChooserModel model;
    model.setEntries(entries);
    QPersistentModelIndex slow(model.index(2));
    QPersistentModelIndex lemonade(model.index(1));
    model.setFilter(u"harbour"_s);
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(slow.row(), 1);
    EXPECT_EQ(slow.data().toString(), u"Slow Harbour"_s);
    EXPECT_FALSE(lemonade.isValid());
    EXPECT_EQ(model.entryIndex(1), 2);
    EXPECT_EQ(model.rowOfEntry(1), -1);
    model.setFilter({});
    EXPECT_EQ(slow.row(), 2);

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.setOnDeck(u"b"_s);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(model.isOnDeck(1));
    EXPECT_EQ(model.index(1).data(Qt::AccessibleTextRole).toString(), u"Lemonade by Beyoncé, on the deck"_s);
    EXPECT_EQ(model.index(0).data(Qt::AccessibleTextRole).toString(), u"Harbour Lights by Ada Marsh"_s);
    model.setOnDeck(u"b"_s);
    EXPECT_EQ(changed.count(), 1) << "no change, nothing told";

    // New entries keep the filter and the record on the deck.
    model.setFilter(u"lemon"_s);
    QList<ShelfEntry> more = entries;
    more.prepend({LibraryItem::album(u"d"_s), u"Lemon Grove"_s, u"Dune"_s, {}, {}, {}, 3});
    model.setEntries(more);
    EXPECT_EQ(shownTitles(model), (QStringList{u"Lemon Grove"_s, u"Lemonade"_s}));
    EXPECT_TRUE(model.isOnDeck(1));
}

// The library's index made ahead serves the filter only for the very entries it was made
// from: one made for an older list of the library is not read for the list shown.
TEST(ChooserModel, AnIndexMadeAheadServesOnlyItsOwnEntries)
{
    struct Case {
        const char *name;
        QList<ShelfEntry> indexed;
    };
    const QList<ShelfEntry> older{entries.at(1), entries.at(0)};
    for (const Case &c : {Case{"the same list", entries}, Case{"an older list", older}}) {
        SCOPED_TRACE(c.name);
        const auto index = std::make_shared<const FindIndex>(c.indexed);
        int asked = 0;
        ChooserModel model;
        model.setIndexSource([&] {
            ++asked;
            return index;
        });
        model.setEntries(entries);
        model.setFilter(u"harb"_s);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(shownTitles(model), (QStringList{u"Harbour Lights"_s, u"Slow Harbour"_s}));
        model.setFilter(u"lem"_s);
        EXPECT_EQ(shownTitles(model), QStringList{u"Lemonade"_s});
    }
}
