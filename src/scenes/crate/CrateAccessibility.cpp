// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/crate/CrateAccessibility.h"

#include "controls/AccessibleParts.h"
#include "scenes/crate/CratesView.h"

#include <QAccessibleActionInterface>

namespace velloran {

using namespace Qt::StringLiterals;

namespace {

class CrateParts final : public AccessibleParts {
public:
    explicit CrateParts(CratesView &view)
        : AccessibleParts(view)
        , m_crate(view)
    {
    }

    QAccessible::Role role() const override { return QAccessible::List; }

    std::optional<QString> text(QAccessible::Text t) const override
    {
        // Only the name falls back, and only when the view has none of its own. Every other text
        // returns nothing, leaving the base class's answer.
        if (t == QAccessible::Name && m_crate.accessibleName().isEmpty())
            return u"Crate"_s;
        return std::nullopt;
    }

    int partCount() const override { return int(m_crate.items().size()); }
    // The key is the item's identity rather than its index, so a card keeps its key when the list
    // is rebuilt, and `partIndex` maps it back.
    QString partKey(int index) const override { return m_crate.items()[index].identity(); }
    int partIndex(const QString &key) const override { return indexByKey(key); }
    quint64 partsGeneration() const override { return m_crate.itemsGeneration(); }

    QString partText(int index, QAccessible::Text t) const override
    {
        const crate::CrateItem &item = m_crate.items()[index];
        switch (t) {
        case QAccessible::Name:
            // Dividers are named by their section, and records are named "Title — Artist".
            return item.isDivider() ? item.section : item.entry.title + u" — "_s + item.entry.artist;
        case QAccessible::Description:
            // Only records get a description, from `counterWords`, or an empty string when that
            // gives none.
            if (!item.isDivider())
                return crate::counterWords(m_crate.items(), index).value_or(QString());
            return {};
        default:
            return {};
        }
    }

    QAccessible::Role partRole(int index) const override
    {
        return m_crate.items()[index].isDivider() ? QAccessible::Heading : QAccessible::ListItem;
    }

    QRect partRect(int index) const override
    {
        const std::optional<QRectF> bounds = m_crate.cardBounds(index);
        // The bounds are truncated to whole points. A card with no bounds gives an empty
        // rectangle.
        return bounds ? QRect(bounds->topLeft().toPoint(), bounds->size().toSize()) : QRect();
    }

    QAccessible::State partState(int index) const override
    {
        QAccessible::State s;
        const bool current = currentPart() == index;
        // Dividers are neither focusable nor selectable, yet a divider that is current is still
        // reported as selected.
        if (!m_crate.items()[index].isDivider()) {
            s.focusable = true;
            s.selectable = true;
        }
        s.selected = current;
        s.focused = current && m_crate.hasFocus();
        // A card with no bounds is reported as both invisible and offscreen.
        if (!m_crate.cardBounds(index)) {
            s.invisible = true;
            s.offscreen = true;
        }
        return s;
    }

    int currentPart() const override
    {
        const qsizetype current = m_crate.current();
        // A current index outside the items, including a negative one, reports no current part.
        return current >= 0 && current < m_crate.items().size() ? int(current) : -1;
    }

    int partAt(QPoint at) const override { return int(m_crate.cardAt(at).value_or(-1)); }

    QStringList partActions(int index) const override
    {
        // Dividers offer no action. A record offers press, which pulls that item.
        if (m_crate.items()[index].isDivider())
            return {};
        return {QAccessibleActionInterface::pressAction()};
    }

    void doPartAction(int index, const QString &action) override
    {
        if (action == QAccessibleActionInterface::pressAction())
            m_crate.pullItem(index);
    }

private:
    CratesView &m_crate;
};

} // namespace

void attachCrateAccessibility(CratesView &view)
{
    new CrateParts(view);
}

} // namespace velloran
