// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>

class QWidget;

namespace velloran {

class GlassIconButton;

// The top of a face of the drawer's panel: its titles on the left, its round buttons on the
// right, both at the top.
QWidget *panelHeader(QWidget *titles, const QList<QWidget *> &buttons);

// The two buttons every face ends its header with: pin (the drawer stays open) and hide.
struct DrawerButtons {
    GlassIconButton *pin;
    GlassIconButton *hide;
};
DrawerButtons drawerButtons(bool pinned);

} // namespace velloran
