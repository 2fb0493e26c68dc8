// SPDX-License-Identifier: GPL-3.0-or-later
// A widget that paints its parts, as the program's one accessibility factory reads it: the
// parts as children kept by their keys, then its child widgets; and the order a screen reader
// is told things in when the widget takes the focus or rebuilds its parts.

#include "AccessibleEvents.h"

#include "controls/AccessibleParts.h"
#include "controls/FocusHalo.h"
#include "controls/PillButton.h"

#include <QAccessibleActionInterface>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace velloran;
using namespace velloran::test;
using namespace Qt::StringLiterals;

namespace {

// A row of painted swatches named by their colours, one of them current; pressing one makes
// it current.
class Swatches : public QWidget {
public:
    explicit Swatches(QStringList names, QWidget *parent = nullptr)
        : QWidget(parent)
        , names(std::move(names))
    {
        setFocusPolicy(Qt::StrongFocus);
        new Parts(*this);
    }

    // Numbers the swatches anew, the current one staying on its name.
    void rebuild(QStringList renamed)
    {
        const QString was = current >= 0 ? names[current] : QString();
        names = std::move(renamed);
        current = int(names.indexOf(was));
        ++generation;
    }

    void makeCurrent(int index)
    {
        current = index;
        accessible::announceCurrent(*this);
    }

    QStringList names;
    int current = 0;
    quint64 generation = 0;

private:
    class Parts final : public AccessibleParts {
    public:
        explicit Parts(Swatches &swatches)
            : AccessibleParts(swatches)
            , m_swatches(swatches)
        {
        }
        QAccessible::Role role() const override { return QAccessible::List; }
        std::optional<QString> text(QAccessible::Text t) const override
        {
            return t == QAccessible::Name ? std::optional(u"Swatches"_s) : std::nullopt;
        }
        int partCount() const override { return int(m_swatches.names.size()); }
        QString partKey(int index) const override { return m_swatches.names[index]; }
        int partIndex(const QString &key) const override { return indexByKey(key); }
        quint64 partsGeneration() const override { return m_swatches.generation; }
        QString partText(int index, QAccessible::Text t) const override
        {
            return t == QAccessible::Name ? m_swatches.names[index] : QString();
        }
        QAccessible::Role partRole(int) const override { return QAccessible::ListItem; }
        QRect partRect(int index) const override { return {10 + 30 * index, 10, 20, 20}; }
        QAccessible::State partState(int index) const override
        {
            QAccessible::State s;
            s.focusable = true;
            s.selected = index == m_swatches.current;
            s.focused = s.selected && m_swatches.hasFocus();
            return s;
        }
        int currentPart() const override { return m_swatches.current; }
        int partAt(QPoint at) const override
        {
            for (int i = 0; i < partCount(); ++i)
                if (partRect(i).contains(at))
                    return i;
            return -1;
        }
        QStringList partActions(int) const override { return {QAccessibleActionInterface::pressAction()}; }
        void doPartAction(int index, const QString &) override { m_swatches.makeCurrent(index); }

    private:
        Swatches &m_swatches;
    };
};

struct Window {
    Window()
    {
        window.resize(400, 120);
        field->setGeometry(10, 80, 100, 24);
        swatches->setGeometry(0, 0, 300, 70);
        pill->setGeometry(240, 20, 50, 24);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        field->setFocus();
        QCoreApplication::processEvents();
    }
    QAccessibleInterface *view() const { return QAccessible::queryAccessibleInterface(swatches); }

    QWidget window;
    QLineEdit *field = new QLineEdit(&window);
    Swatches *swatches = new Swatches({u"Red"_s, u"Green"_s, u"Blue"_s}, &window);
    PillButton *pill = new PillButton(u"Mix"_s, PillLook::plate(false), swatches);
};

} // namespace

TEST(AccessibleParts, TheViewReadsItsPartsThenItsWidgetsAndKeepsEachPartByItsKey)
{
    Window w;
    QAccessibleInterface *view = w.view();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->role(), QAccessible::List);
    EXPECT_EQ(view->text(QAccessible::Name), u"Swatches"_s);
    ASSERT_EQ(view->childCount(), 4);
    QStringList read;
    for (int i = 0; i < view->childCount(); ++i) {
        QAccessibleInterface *child = view->child(i);
        ASSERT_TRUE(child);
        EXPECT_EQ(child->parent(), view);
        EXPECT_EQ(view->indexOfChild(child), i);
        read << child->text(QAccessible::Name);
    }
    EXPECT_EQ(read, (QStringList{u"Red"_s, u"Green"_s, u"Blue"_s, u"Mix"_s}));
    EXPECT_EQ(view->child(3)->object(), w.pill);
    // A focus ring lit over the pill is drawing, not a child.
    FocusHalo ring(w.pill, w.swatches, [&] { QPainterPath path; path.addRect(w.pill->rect()); return path; });
    ring.setLit(true);
    EXPECT_EQ(view->childCount(), 4);
    const QRect blue = view->child(2)->rect();
    EXPECT_EQ(blue.topLeft(), w.swatches->mapToGlobal(QPoint(70, 10)));
    EXPECT_EQ(view->childAt(blue.center().x(), blue.center().y()), view->child(2));
    const QPoint onPill = w.pill->mapToGlobal(w.pill->rect().center());
    EXPECT_EQ(view->childAt(onPill.x(), onPill.y())->object(), w.pill) << "a widget over the parts is found first";

    view->child(2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(w.swatches->current, 2);
    EXPECT_TRUE(view->child(2)->state().selected);

    // Numbered anew: Green keeps its interface at its new place, Red's is let go.
    QAccessibleInterface *green = view->child(1);
    const QAccessible::Id red = QAccessible::uniqueId(view->child(0));
    w.swatches->rebuild({u"Amber"_s, u"Blue"_s, u"Green"_s});
    EXPECT_EQ(view->indexOfChild(green), 2);
    EXPECT_EQ(view->child(2), green);
    EXPECT_EQ(green->text(QAccessible::Name), u"Green"_s);
    EXPECT_EQ(view->child(0)->text(QAccessible::Name), u"Amber"_s);
    EXPECT_EQ(QAccessible::accessibleInterface(red), nullptr);
}

// When the view takes the focus a reader hears the view (Qt tells it as the focus moves),
// then the part it is on, never the other way round; a part that moves in a rebuild of the same
// turn is told where it is after it.
TEST(AccessibleParts, TakingTheFocusTellsTheViewFirstThenItsCurrentPart)
{
    Window w;
    w.swatches->current = 1;
    AccessibleEvents events;
    w.swatches->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(w.swatches->hasFocus());
    EXPECT_TRUE(events.events().isEmpty()) << "nothing of the part while the focus moves to the view";
    QCoreApplication::processEvents();
    ASSERT_EQ(events.events().size(), 2);
    EXPECT_EQ(events.events()[0].type, QAccessible::Selection);
    const AccessibleEvents::Event told = events.events()[1];
    EXPECT_EQ(told.type, QAccessible::Focus) << "the part is the last word";
    EXPECT_EQ(told.object, w.swatches);
    EXPECT_EQ(told.child, 1);
    EXPECT_EQ(told.name, u"Green"_s);

    // A move then a rebuild in one turn: one announcement, of the part where it now stands.
    events.clear();
    w.swatches->makeCurrent(0);
    w.swatches->rebuild({u"Amber"_s, u"Blue"_s, u"Red"_s});
    QCoreApplication::processEvents();
    ASSERT_EQ(events.of(QAccessible::Focus).size(), 1);
    const AccessibleEvents::Event moved = events.of(QAccessible::Focus).first();
    EXPECT_EQ(moved.child, 2);
    EXPECT_EQ(moved.name, u"Red"_s);
    EXPECT_TRUE(moved.valid);
    for (const AccessibleEvents::Event &event : events.events())
        EXPECT_TRUE(event.valid && QAccessible::accessibleInterface(event.target)) << "no dead object";

    // Without the focus the current part is selected, not focused.
    w.field->setFocus();
    QCoreApplication::processEvents();
    events.clear();
    w.swatches->makeCurrent(1);
    QCoreApplication::processEvents();
    EXPECT_TRUE(events.of(QAccessible::Focus).isEmpty());
    ASSERT_EQ(events.of(QAccessible::Selection).size(), 1);
    EXPECT_EQ(events.of(QAccessible::Selection).first().name, u"Blue"_s);
}
