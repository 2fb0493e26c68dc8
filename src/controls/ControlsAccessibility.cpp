// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/ControlsAccessibility.h"

#include "controls/AccessibleParts.h"

#include "controls/RowButton.h"
#include "controls/SegmentButton.h"
#include "controls/SegmentedControl.h"

#include <QAccessibleWidget>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace velloran {

namespace {

class SegmentAccessible final : public QAccessibleWidget {
public:
    // The role handed to the base here is only a default: role() asks the control's kind on every
    // read.
    explicit SegmentAccessible(SegmentButton *segment)
        : QAccessibleWidget(segment, QAccessible::RadioButton)
    {
    }

    SegmentButton *segment() const { return static_cast<SegmentButton *>(widget()); }
    bool isTab() const { return segment()->control().kind() == SegmentedControl::Kind::tabs; }

    QAccessible::Role role() const override { return isTab() ? QAccessible::PageTab : QAccessible::RadioButton; }

    QString text(QAccessible::Text t) const override
    {
        // A name set on the segment wins; without one, a reader hears the segment's visible text.
        if (t == QAccessible::Name && segment()->accessibleName().isEmpty())
            return segment()->text();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // Every segment can hold the focus: the arrows bring it there from the one Tab reaches.
        s.focusable = segment()->isEnabled();
        s.checkable = true;
        s.checked = segment()->isChecked();
        // Only a tab is reported selectable and selected, since a tab list speaks of the selected
        // tab while a group of radio buttons speaks of the checked one.
        if (isTab()) {
            s.selectable = true;
            s.selected = segment()->isChecked();
        }
        return s;
    }

    QStringList actionNames() const override
    {
        // A disabled segment offers no action at all, rather than one that does nothing.
        return segment()->isEnabled() ? QStringList{pressAction()} : QStringList{};
    }

    void doAction(const QString &name) override
    {
        // The enabled check is made again, as a reader may call with a name it was given before
        // the segment was disabled.
        if (name == pressAction() && segment()->isEnabled())
            segment()->click();
    }

    // No key is named for pressing a segment.
    QStringList keyBindingsForAction(const QString &) const override { return {}; }
};

class SegmentedControlAccessible final : public QAccessibleWidget {
public:
    explicit SegmentedControlAccessible(SegmentedControl *control)
        : QAccessibleWidget(control, QAccessible::Grouping)
    {
    }

    QAccessible::Role role() const override
    {
        // The factory makes this only for a SegmentedControl, so the cast holds; the kind is read
        // on every call.
        return static_cast<SegmentedControl *>(widget())->kind() == SegmentedControl::Kind::tabs
            ? QAccessible::PageTabList
            : QAccessible::Grouping;
    }
};

// Every button of the controls: read by its name, else its title; pressed while down; the
// dialog's default; pressed by assistive technology while enabled.
class ButtonAccessible : public QAccessibleWidget {
public:
    explicit ButtonAccessible(ControlButton *button)
        : QAccessibleWidget(button, QAccessible::Button)
    {
    }

    ControlButton *button() const { return static_cast<ControlButton *>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && button()->accessibleName().isEmpty())
            return button()->text();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // Pressed follows isDown, so it is set only while the button is held down, not while it is
        // checked.
        s.pressed = button()->isDown();
        s.defaultButton = button()->isDefault();
        return s;
    }

    QStringList actionNames() const override
    {
        return button()->isEnabled() ? QStringList{pressAction()} : QStringList{};
    }

    // As for a segment, a press by assistive technology is refused once the button is disabled.
    void doAction(const QString &name) override
    {
        if (name == pressAction() && button()->isEnabled())
            button()->click();
    }

    QStringList keyBindingsForAction(const QString &) const override { return {}; }
};

// A row is read by what it says: its name, else the texts of its labels in order.
class RowAccessible final : public ButtonAccessible {
public:
    using ButtonAccessible::ButtonAccessible;

    QString text(QAccessible::Text t) const override
    {
        // Only the name is built from the labels; an explicit name and every other text go through
        // Qt as usual.
        if (t != QAccessible::Name || !button()->accessibleName().isEmpty())
            return QAccessibleWidget::text(t);
        QStringList parts;
        // findChildren also searches below direct children, so nested labels count, and empty ones
        // are skipped: labels "Side A", "" and "12 tracks" give "Side A, 12 tracks".
        for (const QLabel *label : button()->findChildren<QLabel *>())
            if (!label->text().isEmpty())
                parts.append(label->text());
        return parts.join(u", "_s);
    }

    // Its labels are what its name says: a reader is not given them again as its children.
    int childCount() const override { return 0; }
    // With no children, a point on a row finds the row itself.
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
};

// The program's one factory: a widget that tells of its parts, else a control by its class.
QAccessibleInterface *factory(const QString &, QObject *object)
{
    // Parts come first, so a widget that tells of its parts is read through them even if it is
    // also one of the controls below.
    if (QAccessibleInterface *view = accessible::viewInterface(object))
        return view;
    if (auto *segment = qobject_cast<SegmentButton *>(object))
        return new SegmentAccessible(segment);
    if (auto *control = qobject_cast<SegmentedControl *>(object))
        return new SegmentedControlAccessible(control);
    // A RowButton is a ControlButton (RowAccessible takes one), so it is tested before the plain
    // button case, which would otherwise read it without its labels.
    if (auto *row = qobject_cast<RowButton *>(object))
        return new RowAccessible(row);
    if (auto *button = qobject_cast<ControlButton *>(object))
        return new ButtonAccessible(button);
    // Any other object gets nothing from here, so Qt goes on to its other factories.
    return nullptr;
}

} // namespace

void installControlsAccessibility()
{
    // The static is initialised once, on the first call, so the factory is installed a single time
    // however many controls are built.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace velloran
