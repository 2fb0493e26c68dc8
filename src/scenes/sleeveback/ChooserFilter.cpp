#include "scenes/sleeveback/ChooserFilter.h"

using namespace Qt::StringLiterals;

namespace velloran {

ChooserFilter::ChooserFilter(QList<ShelfEntry> entries, QWidget *parent)
    : SearchField(SearchField::Look::pill, u"Filter your records"_s, parent)
    , m_entries(std::move(entries))
{
    setObjectName(u"chooser-filter"_s);
    connect(this, &QLineEdit::textChanged, this, &ChooserFilter::apply);
    connect(this, &QLineEdit::returnPressed, this, [this] {
        if (const std::optional<ShelfEntry> first = firstShown())
            Q_EMIT submitted(*first);
    });
}

void ChooserFilter::addRow(QWidget *row)
{
    m_rows.append(row);
    if (!text().isEmpty())
        apply();
}

void ChooserFilter::apply()
{
    if (!m_filter && text().trimmed().isEmpty()) {
        for (QWidget *row : std::as_const(m_rows))
            if (row)
                row->setVisible(true);
        return;
    }
    if (!m_filter)
        m_filter.emplace(m_entries);
    const std::vector<bool> &keep = m_filter->keep(text());
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i])
            m_rows[i]->setVisible(std::size_t(i) < keep.size() && keep[std::size_t(i)]);
    }
}

std::optional<ShelfEntry> ChooserFilter::firstShown() const
{
    for (qsizetype i = 0; i < m_rows.size() && i < m_entries.size(); ++i) {
        if (m_rows[i] && !m_rows[i]->isHidden())
            return m_entries.at(i);
    }
    return std::nullopt;
}

} // namespace velloran
