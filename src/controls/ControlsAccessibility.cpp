// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/ControlsAccessibility.h"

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
    explicit SegmentAccessible(SegmentButton *segment)
        : QAccessibleWidget(segment, QAccessible::RadioButton)
    {
    }

    SegmentButton *segment() const { return static_cast<SegmentButton *>(widget()); }
    bool isTab() const { return segment()->control().kind() == SegmentedControl::Kind::tabs; }

    QAccessible::Role role() const override { return isTab() ? QAccessible::PageTab : QAccessible::RadioButton; }

    QString text(QAccessible::Text t) const override
    {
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
        if (isTab()) {
            s.selectable = true;
            s.selected = segment()->isChecked();
        }
        return s;
    }

    QStringList actionNames() const override
    {
        return segment()->isEnabled() ? QStringList{pressAction()} : QStringList{};
    }

    void doAction(const QString &name) override
    {
        if (name == pressAction() && segment()->isEnabled())
            segment()->click();
    }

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
        s.pressed = button()->isDown();
        s.defaultButton = button()->isDefault();
        return s;
    }

    QStringList actionNames() const override
    {
        return button()->isEnabled() ? QStringList{pressAction()} : QStringList{};
    }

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
        if (t != QAccessible::Name || !button()->accessibleName().isEmpty())
            return QAccessibleWidget::text(t);
        QStringList parts;
        for (const QLabel *label : button()->findChildren<QLabel *>())
            if (!label->text().isEmpty())
                parts.append(label->text());
        return parts.join(u", "_s);
    }
};

QAccessibleInterface *controlsFactory(const QString &className, QObject *object)
{
    if (className == u"velloran::SegmentButton"_s)
        return new SegmentAccessible(static_cast<SegmentButton *>(object));
    if (className == u"velloran::SegmentedControl"_s)
        return new SegmentedControlAccessible(static_cast<SegmentedControl *>(object));
    if (className == u"velloran::RowButton"_s)
        return new RowAccessible(static_cast<RowButton *>(object));
    if (className == u"velloran::ControlButton"_s)
        return new ButtonAccessible(static_cast<ControlButton *>(object));
    return nullptr;
}

} // namespace

void installControlsAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(controlsFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace velloran
