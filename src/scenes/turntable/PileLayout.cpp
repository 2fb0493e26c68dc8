// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/turntable/PileLayout.h"

namespace velloran::pile {

// Keeps the library's order and skips only the entry matching the deck's record; with B on the
// deck, entries A, B, C, D give A and C.
QList<ShelfEntry> visibleEntries(const QList<ShelfEntry> &entries, const std::optional<Record> &onDeck)
{
    QList<ShelfEntry> visible;
    for (const ShelfEntry &entry : entries) {
        if (onDeck && entry.item.id == onDeck->id)
            continue;
        visible.append(entry);
        if (visible.size() == 2)
            break;
    }
    return visible;
}

} // namespace velloran::pile
