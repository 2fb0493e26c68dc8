// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/SearchField.h"
#include "model/ShelfEntry.h"

#include <optional>

namespace velloran {

class ChooserModel;

// The filter over the drawer's list of the whole library ("Pick a record"): a search field
// whose text narrows the rows of the chooser's model, as the find field matches (word
// prefixes of title and artist, any case, no accents needed, no leading "the"), and which with
// Return picks the first row shown. The library is indexed at the first key.
class ChooserFilter : public SearchField {
    Q_OBJECT

public:
    explicit ChooserFilter(ChooserModel &model, QWidget *parent = nullptr);

    // The entry of the first row shown.
    std::optional<ShelfEntry> firstShown() const;

Q_SIGNALS:
    // Return, with a row shown.
    void submitted(const velloran::ShelfEntry &entry);

private:
    ChooserModel &m_model;
};

} // namespace velloran
