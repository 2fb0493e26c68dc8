// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/sleeveback/PanelHeader.h"

#include "controls/GlassIconButton.h"

#include <QHBoxLayout>
#include <QWidget>

namespace velloran {

using namespace Qt::StringLiterals;

QWidget *panelHeader(QWidget *titles, const QList<QWidget *> &buttons)
{
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(10);
    // The titles and buttons are reparented to the row, so deleting the row deletes them too.
    titles->setParent(row);
    // Stretch 1 gives the titles all the spare width and pushes the buttons to the right.
    line->addWidget(titles, 1, Qt::AlignTop);
    auto *group = new QHBoxLayout;
    group->setSpacing(6);
    for (QWidget *button : buttons) {
        button->setParent(row);
        group->addWidget(button, 0, Qt::AlignTop);
    }
    line->addLayout(group);
    // Keeps the button group at the top when the titles are taller than the buttons.
    line->setAlignment(group, Qt::AlignTop);
    return row;
}

DrawerButtons drawerButtons(bool pinned)
{
    auto *pin = new GlassIconButton(pinned ? GlassIconButton::Icon::pinFill : GlassIconButton::Icon::pin, pinned,
                                    pinned ? u"Let the drawer close"_s : u"Keep the drawer open"_s);
    // The object names let a rebuilt header find the button that had the keyboard.
    pin->setObjectName(u"pin"_s);
    // The accessible name repeats the tooltip, so sighted users and screen readers get the same
    // words.
    pin->setAccessibleName(pin->toolTip());
    auto *hide = new GlassIconButton(GlassIconButton::Icon::chevronRight, false, u"Hide"_s);
    hide->setObjectName(u"hide"_s);
    hide->setAccessibleName(hide->toolTip());
    return {pin, hide};
}

} // namespace velloran
