#include "model/EntryFilter.h"

namespace velloran {

EntryFilter::EntryFilter(QList<ShelfEntry> entries)
    : m_index(std::move(entries))
{
}

const std::vector<bool> &EntryFilter::keep(const QString &typed)
{
    m_search.search(typed);
    const bool typedNothing = typed.trimmed().isEmpty();
    m_keep.assign(std::size_t(m_index.size()), typedNothing);
    if (!typedNothing) {
        for (const FindIndex::EntryId id : m_search.candidates())
            m_keep[id] = true;
    }
    return m_keep;
}

} // namespace velloran
