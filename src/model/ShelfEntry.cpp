// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/ShelfEntry.h"

namespace velloran {

ShelfEntry ShelfEntry::fromRecord(const Record &record)
{
    // A record gives no date added and order 0, since it need not be on a shelf.
    return {LibraryItem::of(record), record.title, record.artist, record.artworkURL, record.year, std::nullopt, 0};
}

} // namespace velloran
