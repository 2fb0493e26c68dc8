// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

namespace velloran {

class AppModel;
class ArtworkStore;

// What the window shows once the user is connected: the rooms (shelf, crate, turntable),
// fed by the program's model, their covers from `store`; a record sent to the turntable
// goes through the model.
QWidget *makeConnectedContent(AppModel &model, ArtworkStore &store, QWidget *parent);

// Opens the find field over the connected content's shelf or crate (the window's Find
// command); nothing when `content` is not the connected content.
void openFind(QWidget *content);

} // namespace velloran
