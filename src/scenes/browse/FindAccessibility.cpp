// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/browse/FindAccessibility.h"

#include "controls/AccessibleParts.h"
#include "scenes/browse/FindMatchList.h"

using namespace Qt::StringLiterals;

namespace velloran {

namespace {

// Presents the match list to assistive technology as one list whose parts are its rows. Row
// indexes are positions in matches().
class FindParts final : public AccessibleParts {
public:
    explicit FindParts(FindMatchList &list)
        : AccessibleParts(list)
        , m_list(list)
    {
    }

    QAccessible::Role role() const override { return QAccessible::List; }

    std::optional<QString> text(QAccessible::Text t) const override
    {
        // The fallback name applies only when the list has no accessible name set. Other texts
        // return nullopt.
        if (t == QAccessible::Name && m_list.accessibleName().isEmpty())
            return u"Matches"_s;
        return std::nullopt;
    }

    bool readsWidget(const QWidget *) const override { return false; }

    int partCount() const override { return int(m_list.matches().size()); }

    QString partText(int row, QAccessible::Text t) const override
    {
        if (t != QAccessible::Name)
            return {};
        const ShelfEntry &entry = m_list.matches().at(row);
        const QString detail = findMatchDetail(entry);
        // With an empty detail the item reads as the title alone, otherwise as "title, detail".
        return detail.isEmpty() ? entry.title : entry.title + u", "_s + detail;
    }

    QAccessible::Role partRole(int) const override { return QAccessible::ListItem; }
    QRect partRect(int row) const override { return m_list.rowRect(row); }

    QAccessible::State partState(int row) const override
    {
        QAccessible::State s;
        s.selectable = true;
        s.focusable = true;
        // While the list is hidden, every row is reported invisible and none is selected. While it
        // shows, only the chosen row is selected and focused.
        if (!m_list.isVisible())
            s.invisible = true;
        else if (m_list.chosen() == row) {
            s.selected = true;
            s.focused = true;
        }
        return s;
    }

    int currentPart() const override { return m_list.chosen(); }
    // The field keeps the keyboard; while the list shows, the row it chose is what it is on.
    bool partHasFocus() const override { return m_list.isVisible(); }
    int partAt(QPoint at) const override { return m_list.rowAt(at); }

private:
    FindMatchList &m_list;
};

} // namespace

void attachFindAccessibility(FindMatchList &list)
{
    // The returned pointer is not kept here.
    new FindParts(list);
}

} // namespace velloran
