// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/ConnectedContent.h"

#include "appmodel/AppModel.h"
#include "model/LibraryAdapter.h"
#include "scenes/rooms/Rooms.h"

#include <QPointer>

namespace velloran {

QWidget *makeConnectedContent(AppModel &model, ArtworkStore &store, QWidget *parent)
{
    // The adapter is created without a parent and is reparented to the rooms below, so it is
    // deleted along with them.
    auto *library = new LibraryAdapter(model.library(), &model.auth());
    // The QPointer lets the callback skip putOnTurntable once the model has been destroyed,
    // instead of calling through a dangling reference.
    QPointer<AppModel> guarded(&model);
    auto *rooms = new Rooms({*library, model.history(), model.settings(), model.clock(), store, model.navigation(),
                             [guarded](const ShelfEntry &entry, const Record &record, const QRectF &from) {
                                 if (guarded)
                                     guarded->putOnTurntable(entry, record, from);
                             }},
                            model.turntable(), &model.outputs(), parent);
    // The rooms let their room go first; the adapter goes with them.
    library->setParent(rooms);
    return rooms;
}

void openFind(QWidget *content)
{
    // qobject_cast returns null for any widget that is not Rooms, so other content is left alone.
    if (auto *rooms = qobject_cast<Rooms *>(content))
        rooms->openFind();
}

} // namespace velloran
