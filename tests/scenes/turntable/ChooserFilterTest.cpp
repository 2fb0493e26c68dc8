#include "scenes/sleeveback/ChooserFilter.h"

#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using namespace velloran;
using namespace Qt::StringLiterals;

// The chooser's filter hides the rows that do not match, keeps the list's order, and picks the
// first row shown with Return; emptied, it shows every row again.
TEST(ChooserFilter, HidesRowsThatDoNotMatchAndPicksTheFirstShown)
{
    const QList<ShelfEntry> entries{
        {LibraryItem::album(u"a"_s), u"Harbour Lights"_s, u"Ada Marsh"_s, {}, {}, {}, 0},
        {LibraryItem::album(u"b"_s), u"Lemonade"_s, u"Beyoncé"_s, {}, {}, {}, 1},
        {LibraryItem::playlist(u"c"_s), u"Slow Harbour"_s, u"Robin"_s, {}, {}, {}, 2},
    };
    QWidget list;
    ChooserFilter filter(entries, &list);
    QList<QWidget *> rows;
    for (int i = 0; i < entries.size(); ++i) {
        rows.append(new QWidget(&list));
        filter.addRow(rows.last());
    }
    list.show();
    const auto shown = [&] {
        QList<int> out;
        for (int i = 0; i < rows.size(); ++i)
            if (!rows[i]->isHidden())
                out.append(i);
        return out;
    };
    EXPECT_EQ(filter.accessibleName(), u"Find"_s);
    EXPECT_EQ(shown(), (QList<int>{0, 1, 2}));
    QTest::keyClicks(&filter, u"harb"_s);
    EXPECT_EQ(shown(), (QList<int>{0, 2}));
    QTest::keyClicks(&filter, u" rob"_s);
    EXPECT_EQ(shown(), QList<int>{2});

    QSignalSpy submitted(&filter, &ChooserFilter::submitted);
    QTest::keyClick(&filter, Qt::Key_Return);
    ASSERT_EQ(submitted.count(), 1);
    EXPECT_EQ(submitted.at(0).at(0).value<ShelfEntry>().title, u"Slow Harbour"_s);

    filter.setText(u"beyonce"_s);
    EXPECT_EQ(shown(), QList<int>{1});
    filter.setText(u"zebra"_s);
    EXPECT_TRUE(shown().isEmpty());
    QTest::keyClick(&filter, Qt::Key_Return);
    EXPECT_EQ(submitted.count(), 1) << "nothing shown, nothing picked";
    filter.clear();
    EXPECT_EQ(shown(), (QList<int>{0, 1, 2}));
}
