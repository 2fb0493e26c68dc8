// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/FindIndex.h"

#include <memory>
#include <vector>

namespace velloran {

// A list of entries narrowed by what is typed into a filter, for a list that shows the whole
// library (the drawer's chooser): the entries whose words begin with every typed word, as the
// find field matches them, in the list's own order and without a limit.
class EntryFilter {
public:
    explicit EntryFilter(QList<ShelfEntry> entries);
    // Over an index made already (FindIndexAhead).
    explicit EntryFilter(std::shared_ptr<const FindIndex> index);

    // For each entry, in order, whether it stays; every entry when nothing is typed.
    const std::vector<bool> &keep(const QString &typed);
    const QList<ShelfEntry> &entries() const { return m_index->entries(); }

private:
    std::shared_ptr<const FindIndex> m_index;
    FindSearch m_search{*m_index};
    std::vector<bool> m_keep;
};

} // namespace velloran
