// SPDX-License-Identifier: GPL-3.0-or-later
// The browsing rooms' words follow the desktop's font, also when it changes while they are
// shown: the plates' controls, the find field and its rows, and the crate's caption row make
// room for the larger text.

#include "DesktopFontSize.h"
#include "RoomsFixture.h"

#include "controls/SearchField.h"
#include "controls/SegmentedControl.h"
#include "paint/Fonts.h"
#include "scenes/browse/FindField.h"
#include "scenes/browse/FindMatchList.h"
#include "scenes/crate/CratesView.h"
#include "scenes/rooms/RoomSwitch.h"
#include "scenes/rooms/RoomsFind.h"
#include "scenes/shelf/ShelfView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontInfo>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace velloran;
using namespace velloran::test;
using namespace Qt::StringLiterals;

namespace {

QRect inWindow(const QWidget *widget)
{
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

// The plates' segmented controls of a room: each as large as its titles need, none over another.
void expectControlsMakeRoom(QWidget &room, qreal scale)
{
    const QList<SegmentedControl *> controls = room.findChildren<SegmentedControl *>();
    ASSERT_FALSE(controls.isEmpty());
    for (const SegmentedControl *control : controls) {
        EXPECT_EQ(QFontInfo(control->font()).pixelSize(), qRound(12 * scale));
        EXPECT_EQ(control->size(), control->sizeHint());
    }
    for (qsizetype i = 0; i + 1 < controls.size(); ++i)
        EXPECT_FALSE(inWindow(controls[i]).intersects(inWindow(controls[i + 1])));
}

} // namespace

TEST(DesktopFont, TheRoomsFollowAChangeOfTheDesktopsFont)
{
    const QFont desktop = QApplication::font();
    if (desktop.pointSizeF() > fonts::designPointSize)
        GTEST_SKIP() << "this desktop's own font is larger than the design's";
    RoomsFixture f(QSize(1200, 800));
    auto *shelf = qobject_cast<ShelfView *>(f.rooms->room());
    ASSERT_TRUE(shelf);
    FindField &field = f.rooms->find().field();
    QTest::keyClick(shelf, 'H');
    QTest::keyClicks(&field.edit(), u"arbour"_s);
    ASSERT_EQ(field.matches().size(), 2);
    const int fieldAtDefault = field.height();

    for (const qreal points : {18.0, desktop.pointSizeF()}) {
        SCOPED_TRACE(points);
        setDesktopFontSize(desktop, points);
        const qreal scale = fonts::textScale();

        expectControlsMakeRoom(*shelf, scale);
        // The find field: what is typed and its rows of matches, each row as tall as its two lines.
        EXPECT_EQ(QFontInfo(field.edit().font()).pixelSize(), qRound(16 * scale));
        EXPECT_GE(field.edit().height(), QFontMetrics(field.edit().font()).height());
        const auto *list = field.findChild<FindMatchList *>();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->height(), 2 * FindMatchList::rowHeight());
        EXPECT_GE(FindMatchList::rowHeight(), 2 * QFontMetrics(fonts::text(fonts::sans(), 14)).height());
        if (scale > 1) {
            EXPECT_GT(field.height(), fieldAtDefault);
        } else {
            EXPECT_EQ(field.height(), fieldAtDefault);
        }
    }

    // The crate, made at the large size's time and shown after: its pill makes room for its title.
    QFont large = desktop;
    large.setPointSizeF(18);
    QApplication::setFont(large);
    f.navigation.setScreen(Navigation::Screen::crates);
    QCoreApplication::processEvents();
    auto *crate = qobject_cast<CratesView *>(f.rooms->room());
    ASSERT_TRUE(crate);
    expectControlsMakeRoom(*crate, 1.5);
    for (const QAbstractButton *button : crate->findChildren<QAbstractButton *>()) {
        if (button->isVisible() && button->text() == u"Pull it out"_s) {
            EXPECT_GE(button->height(), QFontMetrics(button->font()).height() + 8);
        }
    }
    QApplication::setFont(desktop);
}

// In a narrow window with large text the shelf's controls no longer fit beside the room
// switch: what is shown goes under the order, clear of the switch; at the design's size they
// share one row.
TEST(DesktopFont, TheShelfsControlsKeepClearOfTheRoomSwitch)
{
    const QFont desktop = QApplication::font();
    if (desktop.pointSizeF() > fonts::designPointSize)
        GTEST_SKIP() << "this desktop's own font is larger than the design's";
    RoomsFixture f(QSize(820, 560));
    auto *shelf = qobject_cast<ShelfView *>(f.rooms->room());
    ASSERT_TRUE(shelf);
    const QRect roomSwitch = inWindow(&f.rooms->roomSwitch());
    const QList<SegmentedControl *> controls = shelf->findChildren<SegmentedControl *>();
    ASSERT_EQ(controls.size(), 2);
    EXPECT_EQ(controls[0]->y(), controls[1]->y()) << "one row at the design's size";

    QFont font = desktop;
    font.setPointSizeF(18);
    QApplication::setFont(font);
    QTest::qWait(50);
    const QRect grownSwitch = inWindow(&f.rooms->roomSwitch());
    EXPECT_GT(grownSwitch.width(), roomSwitch.width());
    for (const SegmentedControl *control : controls) {
        EXPECT_FALSE(inWindow(control).intersects(grownSwitch));
        EXPECT_LE(inWindow(control).right(), inWindow(shelf).right());
    }
    EXPECT_FALSE(inWindow(controls[0]).intersects(inWindow(controls[1])));
    QApplication::setFont(desktop);
    QCoreApplication::processEvents();
}
