#pragma once

#include "controls/SearchField.h"
#include "model/EntryFilter.h"

#include <QPointer>

#include <optional>

namespace velloran {

// The filter over a list of the whole library (the drawer's "Pick a record"): a search field
// that hides the rows whose record does not match what is typed, as the find field matches
// (word prefixes of title and artist, any case, no accents needed, no leading "the"), and
// with Return picks the first row still shown. The library is indexed at the first key.
class ChooserFilter : public SearchField {
    Q_OBJECT

public:
    explicit ChooserFilter(QList<ShelfEntry> entries, QWidget *parent = nullptr);

    // The row of the next entry, in the order of the entries given.
    void addRow(QWidget *row);
    // The first entry whose row is shown.
    std::optional<ShelfEntry> firstShown() const;

Q_SIGNALS:
    // Return, with a row shown.
    void submitted(const velloran::ShelfEntry &entry);

private:
    void apply();

    QList<ShelfEntry> m_entries;
    std::optional<EntryFilter> m_filter;
    QList<QPointer<QWidget>> m_rows;
};

} // namespace velloran
