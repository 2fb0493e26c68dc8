// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/EntryFilter.h"

namespace velloran {

EntryFilter::EntryFilter(QList<ShelfEntry> entries)
    : EntryFilter(std::make_shared<const FindIndex>(std::move(entries)))
{
}

EntryFilter::EntryFilter(std::shared_ptr<const FindIndex> index)
    : m_index(std::move(index))
{
}

const std::vector<bool> &EntryFilter::keep(const QString &typed)
{
    // The search runs even for blank text, so its remembered query is reset before the next
    // keystroke.
    m_search.search(typed);
    const bool typedNothing = typed.trimmed().isEmpty();
    // Blank text keeps every entry; otherwise all start dropped and only the candidates are
    // switched back on, in the entries' own order.
    m_keep.assign(std::size_t(m_index->size()), typedNothing);
    if (!typedNothing) {
        for (const FindIndex::EntryId id : m_search.candidates())
            m_keep[id] = true;
    }
    return m_keep;
}

} // namespace velloran
