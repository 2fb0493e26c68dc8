// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/browse/FindAccessibility.h"

#include "scenes/browse/FindMatchList.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace velloran {

namespace {

// One match of the list, by its row; it reads the list each time it is asked, so it stays
// right while the matches change under it.
class FindMatchAccessible : public QAccessibleInterface {
public:
    FindMatchAccessible(FindMatchList *list, int row)
        : m_list(list)
        , m_row(row)
    {
    }

    bool isValid() const override { return m_list && m_row < m_list->matches().size(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_list ? m_list->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_list.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *focusChild() const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    void setText(QAccessible::Text, const QString &) override {}

    QString text(QAccessible::Text t) const override
    {
        if (!isValid() || t != QAccessible::Name)
            return {};
        const ShelfEntry &entry = m_list->matches().at(m_row);
        const QString detail = findMatchDetail(entry);
        return detail.isEmpty() ? entry.title : entry.title + u", "_s + detail;
    }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect row = m_list->rowRect(m_row);
        return QRect(m_list->mapToGlobal(row.topLeft()), row.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.selectable = true;
        s.focusable = true;
        if (!isValid() || !m_list->isVisible())
            s.invisible = true;
        else if (m_list->chosen() == m_row) {
            s.selected = true;
            s.focused = true;
        }
        return s;
    }

private:
    QPointer<FindMatchList> m_list;
    int m_row;
};

class FindMatchListAccessible : public QAccessibleWidget {
public:
    explicit FindMatchListAccessible(FindMatchList *list)
        : QAccessibleWidget(list, QAccessible::List, u"Matches"_s)
    {
    }

    ~FindMatchListAccessible() override
    {
        for (const QAccessible::Id id : std::as_const(m_items))
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return int(list()->matches().size()); }

    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        auto known = m_items.constFind(index);
        if (known != m_items.constEnd())
            return QAccessible::accessibleInterface(*known);
        auto *item = new FindMatchAccessible(list(), index);
        m_items.insert(index, QAccessible::registerAccessibleInterface(item));
        return item;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        for (auto it = m_items.constBegin(); it != m_items.constEnd(); ++it) {
            if (QAccessible::accessibleInterface(it.value()) == child)
                return it.key() < childCount() ? it.key() : -1;
        }
        return -1;
    }

    QAccessibleInterface *focusChild() const override { return child(list()->chosen()); }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        return child(list()->rowAt(list()->mapFromGlobal(QPoint(x, y))));
    }

private:
    FindMatchList *list() const { return static_cast<FindMatchList *>(widget()); }

    mutable QHash<int, QAccessible::Id> m_items;
};

QAccessibleInterface *findFactory(const QString &, QObject *object)
{
    if (auto *list = qobject_cast<FindMatchList *>(object))
        return new FindMatchListAccessible(list);
    return nullptr;
}

} // namespace

void installFindAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(findFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace velloran
