// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/EntryFilter.h"
#include "model/ShelfEntry.h"

#include <QAbstractListModel>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace velloran {

// The rows of the drawer's chooser: the library's entries in their order, narrowed by what
// the filter holds (as the find field matches, see EntryFilter), with the record on the deck
// marked. A row is a position among the entries shown; filtering changes which entries are
// shown, never the entries, and keeps the rows the view holds on to (its current row) on
// their entry while it stays shown. The entries are shared with the library; the model holds
// one index per shown entry while a filter narrows them, and the find index of the entries
// (the library's, made ahead, when it is for these entries) from the first typed key.
class ChooserModel : public QAbstractListModel {
    Q_OBJECT

public:
    // Qt::DisplayRole is the title and Qt::AccessibleTextRole the row's name
    // (sleeveback::chooserRowName); these give the rest.
    enum Role { artistRole = Qt::UserRole + 1, onDeckRole, entryIndexRole };

    explicit ChooserModel(QObject *parent = nullptr);
    ~ChooserModel() override;

    // New entries: the rows are made again (a reset), under the same filter.
    void setEntries(QList<ShelfEntry> entries);
    const QList<ShelfEntry> &entries() const { return m_entries; }
    // Where an index made ahead for the entries may be had (the library's); without one, or
    // while it is not ready, the first key that narrows the rows makes it.
    void setIndexSource(std::function<std::shared_ptr<const FindIndex>()> source) { m_indexSource = std::move(source); }
    // The id of the record on the deck (LibraryItem::id), or none.
    void setOnDeck(const std::optional<QString> &itemID);
    // What is typed into the filter; nothing typed shows every entry.
    void setFilter(const QString &typed);
    const QString &filter() const { return m_typed; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // The position among the entries of a shown row, and back: -1 when the entry is not shown.
    int entryIndex(int row) const;
    int rowOfEntry(int entryIndex) const;
    // The entry of a shown row (which must be valid).
    const ShelfEntry &entryAt(int row) const { return m_entries.at(entryIndex(row)); }
    bool isOnDeck(int row) const { return entryIndex(row) == m_onDeck; }

private:
    // The entries shown for what is typed, in the entries' order; nothing when every entry is.
    std::optional<std::vector<int>> shownFor(const QString &typed);

    QList<ShelfEntry> m_entries;
    QString m_typed;
    // The entries shown while a filter narrows them.
    std::optional<std::vector<int>> m_shown;
    // Made at the first key that narrows the rows, for the entries of the time.
    std::optional<EntryFilter> m_filter;
    std::function<std::shared_ptr<const FindIndex>()> m_indexSource;
    int m_onDeck = -1;
    std::optional<QString> m_onDeckID;
};

} // namespace velloran
