// SPDX-License-Identifier: GPL-3.0-or-later
// The controls by keyboard: each button is one Tab stop that Return and Space press, a click
// leaves the focus where it was, and the focus ring shows only while the keyboard brought
// the focus, or the program moved it after a key. A segmented control is one stop whose arrows move the focus and whose Return
// or Space chooses.

#include "Probes.h"

#include "controls/GlassIconButton.h"
#include "controls/PillButton.h"
#include "controls/RowButton.h"
#include "controls/SegmentedControl.h"
#include "paint/FocusRing.h"

#include <QApplication>
#include <QFocusFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

using namespace velloran;
using namespace Qt::StringLiterals;

namespace {

// A window with a plain focusable widget first (where the keyboard starts), then the controls.
struct Window {
    Window()
    {
        window.resize(600, 200);
        auto *row = new QHBoxLayout(&window);
        row->setContentsMargins(20, 20, 20, 20);
        row->setSpacing(20);
        start->setFocusPolicy(Qt::StrongFocus);
        start->setFixedSize(40, 30);
        row->addWidget(start);
        row->addWidget(pill);
        row->addWidget(icon);
        auto *label = new QLabel(u"Side A"_s, rowButton);
        auto *inside = new QHBoxLayout(rowButton);
        inside->addWidget(label);
        row->addWidget(rowButton);
        row->addWidget(segments);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        start->setFocus(Qt::OtherFocusReason);
    }

    void key(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }

    QWidget window;
    QWidget *start = new QWidget(&window);
    PillButton *pill = new PillButton(u"Try again"_s, false, &window);
    GlassIconButton *icon = new GlassIconButton(GlassIconButton::Icon::reload, false, u"Reload your library"_s, &window);
    RowButton *rowButton = new RowButton(false, &window);
    SegmentedControl *segments = new SegmentedControl(
        SegmentLook::glassPlate(), {{u"Albums"_s, u"albums"_s}, {u"Playlists"_s, u"playlists"_s}, {u"All"_s, u"all"_s}},
        &window);
};

// The control's focus ring, if one is shown: the focus frame drawn in its parent.
QFocusFrame *shownRing(const QWidget *host)
{
    for (QFocusFrame *frame : host->findChildren<QFocusFrame *>())
        if (frame->isVisible())
            return frame;
    return nullptr;
}

} // namespace

TEST(ControlsKeyboard, TabVisitsEachControlOnceAndReturnOrSpacePressesIt)
{
    Window w;
    w.segments->setSelectedIndex(1);
    const QList<QWidget *> stops{w.pill, w.icon, w.rowButton, w.segments->segmentButton(1), w.start};
    for (QWidget *expected : stops) {
        w.key(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), expected);
    }
    w.key(Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), w.segments->segmentButton(1)) << "Backtab enters at the chosen segment";

    for (QAbstractButton *button : std::initializer_list<QAbstractButton *>{w.pill, w.icon, w.rowButton}) {
        QSignalSpy clicks(button, &QAbstractButton::clicked);
        button->setFocus(Qt::TabFocusReason);
        w.key(Qt::Key_Return);
        w.key(Qt::Key_Enter);
        w.key(Qt::Key_Space);
        EXPECT_EQ(clicks.count(), 3) << button->metaObject()->className();
    }
}

TEST(ControlsKeyboard, AClickLeavesTheFocusWhereItWas)
{
    Window w;
    QSignalSpy clicks(w.pill, &QAbstractButton::clicked);
    QTest::mouseClick(w.pill, Qt::LeftButton);
    QTest::mouseClick(w.segments, Qt::LeftButton, {}, w.segments->segmentRect(2).center().toPoint());
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(w.segments->selectedIndex(), 2);
    EXPECT_EQ(QApplication::focusWidget(), w.start);
}

TEST(ControlsKeyboard, TheArrowsMoveAlongTheSegmentsAndReturnOrSpaceChooses)
{
    Window w;
    QSignalSpy chosen(w.segments, &SegmentedControl::indexChosen);
    w.segments->segmentButton(0)->setFocus(Qt::TabFocusReason);
    w.key(Qt::Key_Right);
    EXPECT_EQ(w.segments->focusedIndex(), 1);
    EXPECT_EQ(w.segments->selectedIndex(), 0) << "moving the focus chooses nothing";
    EXPECT_TRUE(chosen.isEmpty());
    w.key(Qt::Key_Right);
    w.key(Qt::Key_Right);
    EXPECT_EQ(w.segments->focusedIndex(), 0) << "round the end";
    w.key(Qt::Key_Left);
    EXPECT_EQ(w.segments->focusedIndex(), 2);
    w.key(Qt::Key_Return);
    EXPECT_EQ(w.segments->selectedIndex(), 2);
    w.key(Qt::Key_Left);
    w.key(Qt::Key_Space);
    EXPECT_EQ(w.segments->selectedIndex(), 1);
    ASSERT_EQ(chosen.count(), 2);
    EXPECT_EQ(chosen.at(1).at(0).value<qsizetype>(), 1);
    w.key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w.start) << "the control is one stop";
}

TEST(ControlsKeyboard, TheRingShowsOnlyForTheKeyboardsFocus)
{
    Window w;
    w.pill->setFocus(Qt::MouseFocusReason);
    EXPECT_FALSE(w.pill->showsFocusRing());
    EXPECT_FALSE(shownRing(&w.window));
    w.start->setFocus(Qt::OtherFocusReason);
    w.key(Qt::Key_Tab);
    ASSERT_TRUE(w.pill->showsFocusRing());
    QFocusFrame *ring = shownRing(&w.window);
    ASSERT_TRUE(ring);
    // The ring reaches past the pill's edges, in the lamp's light.
    EXPECT_TRUE(ring->geometry().contains(w.pill->geometry()));
    EXPECT_GT(ring->width(), w.pill->width());
    const QImage picture = w.window.grab().toImage();
    const QPointF left(w.pill->geometry().left() - FocusRing::gap, w.pill->geometry().center().y());
    EXPECT_TRUE(velloran::testing::near(velloran::testing::pixelAt(picture, left), FocusRing::light(), 40))
        << velloran::testing::pixelAt(picture, left).name().toStdString();
    w.key(Qt::Key_Tab);
    ASSERT_TRUE(shownRing(&w.window));
    EXPECT_EQ(shownRing(&w.window)->geometry().center(), w.icon->geometry().center()) << "the ring moves on";
    w.start->setFocus(Qt::OtherFocusReason);
    EXPECT_FALSE(shownRing(&w.window));

    // A segment's ring goes round the segment the arrows reached.
    w.segments->segmentButton(0)->setFocus(Qt::TabFocusReason);
    w.key(Qt::Key_Right);
    QFocusFrame *segmentRing = shownRing(&w.window);
    ASSERT_TRUE(segmentRing);
    const QRectF second = w.segments->segmentRect(1).translated(w.segments->pos());
    EXPECT_EQ(QRectF(segmentRing->geometry()).center().toPoint(), second.center().toPoint());
}

// The one rule for the ring, as each reason for a focus leaves it: shown, gone, or as it was
// before a window came back to the front or a menu closed; a focus the program moved itself
// shows it after a key and not after a click.
TEST(ControlsKeyboard, EachFocusReasonShowsHidesOrKeepsTheRing)
{
    struct Case {
        Qt::FocusReason reason;
        std::optional<bool> afterKey;
        std::optional<bool> afterClick;
    };
    for (const Case c : {Case{Qt::TabFocusReason, true, true}, Case{Qt::BacktabFocusReason, true, true},
                         Case{Qt::ShortcutFocusReason, true, true}, Case{Qt::MouseFocusReason, false, false},
                         Case{Qt::OtherFocusReason, true, false},
                         Case{Qt::ActiveWindowFocusReason, std::nullopt, std::nullopt},
                         Case{Qt::PopupFocusReason, std::nullopt, std::nullopt}}) {
        for (const bool key : {true, false}) {
            for (const Qt::FocusReason before : {Qt::TabFocusReason, Qt::MouseFocusReason}) {
                Window w;
                w.pill->setFocus(before);
                w.start->setFocus(Qt::OtherFocusReason);
                if (key)
                    QTest::keyClick(w.start, Qt::Key_A);
                else
                    QTest::mouseClick(w.start, Qt::LeftButton);
                const std::optional<bool> shows = key ? c.afterKey : c.afterClick;
                EXPECT_EQ(focusByKeyboard(c.reason), shows) << "reason " << c.reason << (key ? " after a key" : " after a click");
                w.pill->setFocus(c.reason);
                EXPECT_EQ(w.pill->showsFocusRing(), shows.value_or(before == Qt::TabFocusReason))
                    << "reason " << c.reason << " after " << before << (key ? " and a key" : " and a click");
            }
        }
    }
    // A first focus that comes with the window follows the last input.
    for (const bool key : {true, false}) {
        Window w;
        if (key)
            QTest::keyClick(w.start, Qt::Key_A);
        else
            QTest::mouseClick(w.start, Qt::LeftButton);
        w.pill->setFocus(Qt::ActiveWindowFocusReason);
        EXPECT_EQ(w.pill->showsFocusRing(), key);
    }
    // A button pressed from the keyboard shows the ring, however the focus came to it.
    Window w;
    w.pill->setFocus(Qt::MouseFocusReason);
    QSignalSpy clicks(w.pill, &QAbstractButton::clicked);
    w.key(Qt::Key_Space);
    EXPECT_EQ(clicks.size(), 1);
    EXPECT_TRUE(w.pill->showsFocusRing());
}

// A control in a parent as tight as itself still shows its whole ring, drawn in the nearest
// ancestor with room for it; in a scroll area the ring stays in the viewport, which clips it
// as it clips the control.
TEST(ControlsKeyboard, TheRingIsDrawnWhereItHasRoom)
{
    QWidget window;
    window.resize(400, 300);
    auto *tight = new QWidget(&window);
    tight->setGeometry(40, 40, 120, 30);
    auto *pill = new PillButton(u"Put it on"_s, true, tight);
    pill->setGeometry(tight->rect());
    auto *area = new QScrollArea(&window);
    area->setGeometry(200, 40, 150, 100);
    auto *content = new QWidget;
    content->resize(120, 30);
    auto *scrolled = new PillButton(u"Flip"_s, false, content);
    scrolled->setGeometry(content->rect());
    area->setWidget(content);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    scrolled->setFocus(Qt::TabFocusReason);
    QFocusFrame *ring = shownRing(&window);
    ASSERT_TRUE(ring);
    EXPECT_EQ(ring->parentWidget(), area->viewport());

    pill->setFocus(Qt::TabFocusReason);
    ring = shownRing(&window);
    ASSERT_TRUE(ring);
    EXPECT_EQ(ring->parentWidget(), &window);
    const QRect margin = QRect(pill->mapTo(&window, QPoint(0, 0)), pill->size())
                             .adjusted(-int(FocusRing::gap), -int(FocusRing::gap), int(FocusRing::gap), int(FocusRing::gap));
    EXPECT_TRUE(ring->geometry().contains(margin));
}
