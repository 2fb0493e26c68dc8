// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/shelf/WallPlaces.h"

#include <gtest/gtest.h>

using namespace velloran;
using namespace velloran::shelf;

namespace {

// A wall 640 points wide: three covers on the ledge (centres 136, 320, 504) and shelves of
// 494 points, which these spines fill as
//   row 0: spines 0-3 (centres 108, 208, 308, 408)
//   row 1: spines 4-5 (centres 158, 358)
//   row 2: spines 6-9 (centres 108, 208, 308, 408)
//   row 3: spine 10 (centre 108)
// Places 0-2 are the covers, spine s is place 3 + s.
WallLayout sampleWall()
{
    return WallLayout::make(640, 3, {100, 100, 100, 100, 200, 200, 100, 100, 100, 100, 100});
}

// Covers take the first places, so spine s is place 3 + s; spine 5, for example, is place 8.
constexpr qsizetype spine(qsizetype s) { return 3 + s; }

} // namespace

// Checks the layout that the move cases below rely on, so that a failing move can be told apart
// from an unexpected layout.
TEST(WallPlaces, SampleWallIsLaidOutAsTheMovesExpect)
{
    const WallLayout wall = sampleWall();
    ASSERT_EQ(wall.covers.size(), 3);
    ASSERT_EQ(wall.rows.size(), 4);
    // Row 1 begins at spine 4 and holds the two 200-point spines, 400 points in all; adding spine
    // 6 would pass 494, so it starts row 2.
    EXPECT_EQ(wall.rows.at(1), (ShelfRow{4, 2, 400}));
    EXPECT_EQ(wall.rows.at(3), (ShelfRow{10, 1, 100}));
    const WallPlaces places{wall};
    // 3 covers plus 11 spines.
    EXPECT_EQ(places.count(), 14);
    EXPECT_EQ(places.rect(1).center().x(), 320);
    EXPECT_EQ(places.rect(spine(5)).center().x(), 358);
    // A spine's place rests on its row's base.
    EXPECT_EQ(places.rect(spine(5)).bottom(), wall.rowBase(1));
}

TEST(WallPlaces, Moves)
{
    const WallLayout wall = sampleWall();
    // Each case starts at a place, takes one key and names the place expected; a `from` of -1
    // means no current place. Ties are worked from centres: spine 5 at 358 lies 50 from both 308
    // and 408 in row 0, so Up goes to spine 2, the left one.
    const struct {
        const char *name;
        qsizetype from;
        PlaceMove move;
        qsizetype to;
    } cases[] = {
        {"right from the last cover to the first spine", 2, PlaceMove::right, spine(0)},
        {"left from the first spine to the last cover", spine(0), PlaceMove::left, 2},
        {"right from the end of a row to the start of the next", spine(3), PlaceMove::right, spine(4)},
        {"left from the start of a row to the end of the one before", spine(4), PlaceMove::left, spine(3)},
        {"right stops at the last record", spine(10), PlaceMove::right, spine(10)},
        {"left stops at the first record", 0, PlaceMove::left, 0},
        {"down from a cover to the nearest spine", 0, PlaceMove::down, spine(0)},
        {"down from a cover past the row's end to its last spine", 2, PlaceMove::down, spine(3)},
        {"up from a spine to the nearest cover", spine(1), PlaceMove::up, 0},
        {"up from another spine to the nearest cover", spine(2), PlaceMove::up, 1},
        {"up from the ledge stays", 1, PlaceMove::up, 1},
        {"down to a shorter row, nearest by centre", spine(3), PlaceMove::down, spine(5)},
        {"down to a shorter row, from further left", spine(1), PlaceMove::down, spine(4)},
        {"down to a row of one", spine(9), PlaceMove::down, spine(10)},
        {"down from the last row stays", spine(10), PlaceMove::down, spine(10)},
        {"up from a row of one", spine(10), PlaceMove::up, spine(6)},
        {"up from a short row to a longer one, a tie going left", spine(5), PlaceMove::up, spine(2)},
        {"home", spine(7), PlaceMove::home, 0},
        {"end", 1, PlaceMove::end, spine(10)},
        {"a page down is two rows here", 1, PlaceMove::pageDown, spine(5)},
        {"a page down stops at the last row", spine(6), PlaceMove::pageDown, spine(10)},
        {"a page down on the last row goes to the last record", spine(10), PlaceMove::pageDown, spine(10)},
        {"a page up reaches the ledge", spine(4), PlaceMove::pageUp, 0},
        {"a page up on the ledge goes to the first record", 2, PlaceMove::pageUp, 0},
        {"no current record: any key goes to the first", -1, PlaceMove::down, 0},
    };
    // The last argument is the rows in a page: two rows down from cover 1 is row 1, where spine 5
    // at 358 is nearest to 320.
    for (const auto &c : cases)
        EXPECT_EQ(movedPlace(wall, c.from, c.move, 2), c.to) << c.name;
}

TEST(WallPlaces, WallsWithoutALedgeOrWithoutSpines)
{
    // Too narrow for a cover: the first shelf is the top row.
    const WallLayout narrow = WallLayout::make(250, 3, {100, 100, 100});
    // 250 points leave no room for a cover, so places 0-2 are the three spines, all on one row.
    ASSERT_TRUE(narrow.covers.isEmpty());
    EXPECT_EQ(movedPlace(narrow, 2, PlaceMove::up, 2), 0);
    EXPECT_EQ(movedPlace(narrow, 0, PlaceMove::right, 2), 1);

    // Two covers and no spines: Down has no row to reach, and End goes to the last cover.
    const WallLayout ledgeOnly = WallLayout::make(640, 2, {});
    EXPECT_EQ(movedPlace(ledgeOnly, 0, PlaceMove::down, 2), 0);
    EXPECT_EQ(movedPlace(ledgeOnly, 0, PlaceMove::end, 2), 1);

    // With no places at all, a missing current place stays missing.
    const WallLayout empty = WallLayout::make(640, 0, {});
    EXPECT_EQ(movedPlace(empty, -1, PlaceMove::down, 2), -1);
}

// A screenful too short for a whole row still pages by one row.
TEST(WallPlaces, APageIsTheRowsAScreenfulHolds)
{
    EXPECT_EQ(rowsPerPage(1000), 3);
    EXPECT_EQ(rowsPerPage(560), 1);
    EXPECT_EQ(rowsPerPage(100), 1);
}
