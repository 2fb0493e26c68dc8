// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/sleeveback/ChooserFilter.h"

#include "scenes/sleeveback/ChooserModel.h"

using namespace Qt::StringLiterals;

namespace velloran {

ChooserFilter::ChooserFilter(ChooserModel &model, QWidget *parent)
    : SearchField(SearchField::Look::pill, u"Filter your records"_s, parent)
    , m_model(model)
{
    setObjectName(u"chooser-filter"_s);
    // Starts from the model's current filter so the field and the rows agree; from here every edit
    // goes straight to `setFilter`.
    setText(model.filter());
    connect(this, &QLineEdit::textChanged, &model, &ChooserModel::setFilter);
    connect(this, &QLineEdit::returnPressed, this, [this] {
        // With no row shown, Return emits nothing.
        if (const std::optional<ShelfEntry> first = firstShown())
            Q_EMIT submitted(*first);
    });
}

std::optional<ShelfEntry> ChooserFilter::firstShown() const
{
    if (m_model.rowCount() == 0)
        return std::nullopt;
    return m_model.entryAt(0);
}

} // namespace velloran
