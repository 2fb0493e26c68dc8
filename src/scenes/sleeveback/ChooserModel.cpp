// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/sleeveback/ChooserModel.h"

#include "model/FindIndexAhead.h"
#include "scenes/sleeveback/SleeveBackRules.h"

#include <algorithm>

namespace velloran {

ChooserModel::ChooserModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

ChooserModel::~ChooserModel() = default;

void ChooserModel::setEntries(QList<ShelfEntry> entries)
{
    // The library hands out the list it holds: the same list is usually the same data.
    if (entries == m_entries)
        return;
    // Every row may change, so the view resets; the filter index built for the old list is dropped
    // and the typed text applied again to the new entries.
    beginResetModel();
    m_entries = std::move(entries);
    m_filter.reset();
    m_shown = shownFor(m_typed);
    // The ID is cleared before `setOnDeck` runs again, since an unchanged ID would make it return
    // early and keep the old position.
    const std::optional<QString> onDeck = std::exchange(m_onDeckID, std::nullopt);
    m_onDeck = -1;
    endResetModel();
    setOnDeck(onDeck);
}

void ChooserModel::setOnDeck(const std::optional<QString> &itemID)
{
    // Looks up the first entry whose item ID matches; no match leaves no record on deck (-1).
    if (itemID == m_onDeckID)
        return;
    m_onDeckID = itemID;
    const int before = m_onDeck;
    m_onDeck = -1;
    if (itemID) {
        const auto found = std::find_if(m_entries.cbegin(), m_entries.cend(),
                                        [&](const ShelfEntry &entry) { return entry.item.id == *itemID; });
        if (found != m_entries.cend())
            m_onDeck = int(found - m_entries.cbegin());
    }
    // The old and the new on-deck row are each repainted only when the current filter shows them.
    for (const int entry : {before, m_onDeck}) {
        if (const int row = rowOfEntry(entry); row >= 0)
            Q_EMIT dataChanged(index(row), index(row), {onDeckRole, Qt::AccessibleTextRole});
    }
}

std::optional<std::vector<int>> ChooserModel::shownFor(const QString &typed)
{
    // Blank or spaces-only text means no filter: every entry is shown.
    if (typed.trimmed().isEmpty())
        return std::nullopt;
    // The filter is made once per entry list, from the index built ahead when it covers the same
    // list, else from the entries themselves.
    if (!m_filter) {
        std::shared_ptr<const FindIndex> ahead = m_indexSource ? m_indexSource() : nullptr;
        if (ahead && sameList(ahead->entries(), m_entries))
            m_filter.emplace(std::move(ahead));
        else
            m_filter.emplace(m_entries);
    }
    const std::vector<bool> &keep = m_filter->keep(typed);
    // One answer per entry, so the shown indices are in range and ascending, as `data` and
    // the binary search in `rowOfEntry` take them to be.
    Q_ASSERT(keep.size() == std::size_t(m_entries.size()));
    std::vector<int> shown;
    shown.reserve(std::size_t(std::count(keep.begin(), keep.end(), true)));
    // Keeps the indices answered true; {true, false, true} shows entries 0 and 2.
    for (std::size_t i = 0; i < keep.size(); ++i)
        if (keep[i])
            shown.push_back(int(i));
    return shown;
}

void ChooserModel::setFilter(const QString &typed)
{
    if (typed == m_typed)
        return;
    m_typed = typed;
    std::optional<std::vector<int>> shown = shownFor(typed);
    // Text that shows the same rows as before signals nothing.
    if (shown == m_shown)
        return;
    // A change of layout, not a reset: the rows the view holds on to (its current row, the
    // row under the pointer) follow their entry, or are dropped when it is no longer shown.
    Q_EMIT layoutAboutToBeChanged();
    const QModelIndexList held = persistentIndexList();
    std::vector<int> heldEntries;
    heldEntries.reserve(std::size_t(held.size()));
    // The held rows are turned into entries before `m_shown` changes, since `entryIndex` reads it.
    for (const QModelIndex &index : held)
        heldEntries.push_back(entryIndex(index.row()));
    m_shown = std::move(shown);
    QModelIndexList moved;
    moved.reserve(held.size());
    for (qsizetype i = 0; i < held.size(); ++i) {
        const int row = rowOfEntry(heldEntries[std::size_t(i)]);
        // An entry no longer shown leaves its persistent index invalid.
        moved.append(row >= 0 ? index(row, held[i].column()) : QModelIndex());
    }
    changePersistentIndexList(held, moved);
    Q_EMIT layoutChanged();
}

int ChooserModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    // With no filter, rows are the entries one to one.
    return m_shown ? int(m_shown->size()) : int(m_entries.size());
}

int ChooserModel::entryIndex(int row) const
{
    // Out of range gives -1, as does a negative row.
    if (row < 0 || row >= rowCount())
        return -1;
    return m_shown ? (*m_shown)[std::size_t(row)] : row;
}

int ChooserModel::rowOfEntry(int entryIndex) const
{
    if (entryIndex < 0 || entryIndex >= m_entries.size())
        return -1;
    if (!m_shown)
        return entryIndex;
    // The shown entries keep the entries' order.
    const auto found = std::lower_bound(m_shown->begin(), m_shown->end(), entryIndex);
    // Shown {0, 2, 5}: entry 5 is row 2, while entry 3 lands on 5 and is not shown (-1).
    return found != m_shown->end() && *found == entryIndex ? int(found - m_shown->begin()) : -1;
}

QVariant ChooserModel::data(const QModelIndex &index, int role) const
{
    // Rows past the end, left over by a view, answer with an empty value.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int entry = entryIndex(index.row());
    const ShelfEntry &shown = m_entries.at(entry);
    switch (role) {
    case Qt::DisplayRole:
        return shown.title;
    case Qt::AccessibleTextRole:
        return sleeveback::chooserRowName(shown, entry == m_onDeck);
    case artistRole:
        return shown.artist;
    case onDeckRole:
        return entry == m_onDeck;
    case entryIndexRole:
        return entry;
    default:
        return {};
    }
}

Qt::ItemFlags ChooserModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Every row is enabled and selectable and has no children.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

} // namespace velloran
