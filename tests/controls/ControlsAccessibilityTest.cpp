// SPDX-License-Identifier: GPL-3.0-or-later
// What assistive technology reads of the controls: segments as radio buttons or page tabs
// with their checked state and a press action that chooses, icon buttons by their tips, list
// rows by their texts.

#include "controls/GlassIconButton.h"
#include "controls/RowButton.h"
#include "controls/SegmentedControl.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QHBoxLayout>
#include <QLabel>

#include <gtest/gtest.h>

using namespace velloran;
using namespace Qt::StringLiterals;

namespace {

// The first string of each option is the text that the test expects back as the segment's
// accessible name; the second string is never read in these tests.
QList<SegmentedControl::Option> sortOptions()
{
    return {{u"Recent"_s, u"recent"_s}, {u"A–Z"_s, u"alpha"_s}, {u"Colour"_s, u"colour"_s}};
}

} // namespace

TEST(ControlsAccessibility, SegmentsAreRadioButtonsOrPageTabsWithTheirCheckedState)
{
    // Each case pairs a kind with the role the whole control reports and the role each segment
    // reports, so one loop body checks both kinds.
    struct Case {
        SegmentedControl::Kind kind;
        QAccessible::Role control;
        QAccessible::Role segment;
    };
    for (const Case &c : {Case{SegmentedControl::Kind::choice, QAccessible::Grouping, QAccessible::RadioButton},
                          Case{SegmentedControl::Kind::tabs, QAccessible::PageTabList, QAccessible::PageTab}}) {
        QWidget window;
        auto *control = new SegmentedControl(SegmentLook::glassPlate(), sortOptions(), &window);
        control->setKind(c.kind);
        // Index 1 is chosen before the window shows, so only the second segment, "A–Z", may report
        // checked, and in tabs mode also selected.
        control->setSelectedIndex(1);
        window.show();
        QAccessibleInterface *group = QAccessible::queryAccessibleInterface(control);
        ASSERT_TRUE(group);
        EXPECT_EQ(group->role(), c.control);
        // Each option gives one accessible child, so three options give three children, and the
        // loop below can take children 0 to 2 without further checks.
        ASSERT_EQ(group->childCount(), 3);
        QStringList names;
        for (int i = 0; i < 3; ++i) {
            QAccessibleInterface *segment = group->child(i);
            EXPECT_EQ(segment->role(), c.segment);
            EXPECT_TRUE(segment->state().checkable);
            EXPECT_EQ(bool(segment->state().checked), i == 1);
            EXPECT_TRUE(segment->state().focusable) << "the arrows bring the focus to every segment";
            // Only page tabs are checked for the selected state; radio buttons mark the choice by
            // the checked state alone.
            if (c.kind == SegmentedControl::Kind::tabs) {
                EXPECT_EQ(bool(segment->state().selected), i == 1);
            }
            names << segment->text(QAccessible::Name);
        }
        EXPECT_EQ(names, (QStringList{u"Recent"_s, u"A–Z"_s, u"Colour"_s}));

        // Pressing a segment chooses it, as a click would.
        QAccessibleActionInterface *actions = group->child(2)->actionInterface();
        // This is an assert rather than an expect because the calls below go through this pointer.
        ASSERT_TRUE(actions);
        EXPECT_EQ(actions->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
        // Pressing segment 2 must move the choice from 1 to 2, and the checked state with it; the
        // lines below read that back through fresh child interfaces.
        actions->doAction(QAccessibleActionInterface::pressAction());
        EXPECT_EQ(control->selectedIndex(), 2);
        EXPECT_TRUE(group->child(2)->state().checked);
        EXPECT_FALSE(group->child(1)->state().checked);
    }
}

TEST(ControlsAccessibility, IconButtonsAndRowsHaveNames)
{
    QWidget window;
    // No accessible name is set on this button, so its name must come from the text passed at
    // construction.
    auto *reload = new GlassIconButton(GlassIconButton::Icon::reload, false, u"Reload your library"_s, &window);
    auto *named = new GlassIconButton(GlassIconButton::Icon::pin, false, u"Keep the drawer open"_s, &window);
    // A name set explicitly must win over the construction text "Keep the drawer open".
    named->setAccessibleName(u"Pin the drawer"_s);
    auto *row = new RowButton(false, &window);
    auto *line = new QHBoxLayout(row);
    line->addWidget(new QLabel(u"3"_s, row));
    line->addWidget(new QLabel(u"Harbour Lights"_s, row));
    line->addWidget(new QLabel(u"4:05"_s, row));
    window.show();

    EXPECT_EQ(QAccessible::queryAccessibleInterface(reload)->text(QAccessible::Name), u"Reload your library"_s);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(named)->text(QAccessible::Name), u"Pin the drawer"_s);
    QAccessibleInterface *rowFace = QAccessible::queryAccessibleInterface(row);
    EXPECT_EQ(rowFace->role(), QAccessible::Button);
    // The row's name joins its labels' texts in layout order with ", ": "3", "Harbour Lights" and
    // "4:05" give "3, Harbour Lights, 4:05".
    EXPECT_EQ(rowFace->text(QAccessible::Name), u"3, Harbour Lights, 4:05"_s);
    EXPECT_EQ(rowFace->childCount(), 0) << "its labels are not read a second time";
    bool pressed = false;
    // The press action must reach the same clicked signal that a mouse click emits.
    QObject::connect(row, &QAbstractButton::clicked, [&] { pressed = true; });
    rowFace->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(pressed);
}
