// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/crate/CrateAccessibility.h"

#include "scenes/crate/CratesView.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QWindow>

namespace velloran {

using namespace Qt::StringLiterals;

namespace {

class CrateAccessible;

// One card of the crate, found by its item's identity so that it stays the same card when the
// list is rebuilt around it (and is no longer valid once its item has gone).
class CardAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    CardAccessible(CrateAccessible &crate, QString identity)
        : m_crate(crate)
        , m_identity(std::move(identity))
    {
    }

    const QString &identity() const { return m_identity; }
    qsizetype index() const;
    CratesView *view() const;

    bool isValid() const override { return index() >= 0; }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override;
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int) const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }

    QStringList actionNames() const override;
    void doAction(const QString &name) override;
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    CrateAccessible &m_crate;
    QString m_identity;
};

// The crate as a list: its cards in order, then its child widgets (the kind control, the pull
// button, the library's plate, a record pulled out).
class CrateAccessible final : public QAccessibleWidget {
public:
    explicit CrateAccessible(CratesView *view)
        : QAccessibleWidget(view, QAccessible::List)
    {
    }

    ~CrateAccessible() override
    {
        for (const QAccessible::Id id : std::as_const(m_cards))
            QAccessible::deleteAccessibleInterface(id);
    }

    CratesView *view() const { return static_cast<CratesView *>(widget()); }

    // The card's index in the list now, -1 once it has gone.
    qsizetype indexOf(const QString &identity) const
    {
        refresh();
        return m_indexes.value(identity, -1);
    }

    int childCount() const override { return int(view()->items().size()) + QAccessibleWidget::childCount(); }

    QAccessibleInterface *child(int index) const override
    {
        const qsizetype cards = view()->items().size();
        if (index < 0)
            return nullptr;
        if (index >= cards)
            return QAccessibleWidget::child(int(index - cards));
        return card(view()->items()[index].identity());
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (const auto *card = dynamic_cast<const CardAccessible *>(child))
            return int(indexOf(card->identity()));
        const int widgetIndex = QAccessibleWidget::indexOfChild(child);
        return widgetIndex < 0 ? -1 : widgetIndex + int(view()->items().size());
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        const QPoint at = view()->mapFromGlobal(QPoint(x, y));
        if (QWidget *inside = view()->childAt(at)) {
            while (inside->parentWidget() != view())
                inside = inside->parentWidget();
            return QAccessible::queryAccessibleInterface(inside);
        }
        if (const std::optional<qsizetype> index = view()->cardAt(at))
            return child(int(*index));
        return nullptr;
    }

    QAccessibleInterface *focusChild() const override
    {
        if (!view()->hasFocus())
            return QAccessibleWidget::focusChild();
        const qsizetype current = view()->current();
        return current >= 0 && current < view()->items().size() ? child(int(current)) : nullptr;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && view()->accessibleName().isEmpty())
            return u"Crate"_s;
        return QAccessibleWidget::text(t);
    }

private:
    QAccessibleInterface *card(const QString &identity) const
    {
        if (const QAccessible::Id id = m_cards.value(identity))
            return QAccessible::accessibleInterface(id);
        auto *card = new CardAccessible(*const_cast<CrateAccessible *>(this), identity);
        m_cards.insert(identity, QAccessible::registerAccessibleInterface(card));
        return card;
    }

    // After the list has been rebuilt: the cards' places again, and the cards that went let go.
    void refresh() const
    {
        if (m_generation == view()->itemsGeneration() && !m_indexes.isEmpty())
            return;
        m_generation = view()->itemsGeneration();
        m_indexes.clear();
        const QList<crate::CrateItem> &items = view()->items();
        m_indexes.reserve(items.size());
        for (qsizetype i = 0; i < items.size(); ++i)
            m_indexes.insert(items[i].identity(), i);
        for (auto it = m_cards.begin(); it != m_cards.end();) {
            if (m_indexes.contains(it.key())) {
                ++it;
            } else {
                QAccessible::deleteAccessibleInterface(it.value());
                it = m_cards.erase(it);
            }
        }
    }

    mutable QHash<QString, QAccessible::Id> m_cards;
    mutable QHash<QString, qsizetype> m_indexes;
    mutable quint64 m_generation = 0;
};

qsizetype CardAccessible::index() const
{
    return m_crate.indexOf(m_identity);
}

CratesView *CardAccessible::view() const
{
    return m_crate.view();
}

QWindow *CardAccessible::window() const
{
    return m_crate.window();
}

QAccessibleInterface *CardAccessible::parent() const
{
    return &m_crate;
}

QString CardAccessible::text(QAccessible::Text t) const
{
    const qsizetype i = index();
    if (i < 0)
        return {};
    const crate::CrateItem &item = view()->items()[i];
    switch (t) {
    case QAccessible::Name:
        return item.isDivider() ? item.section : item.entry.title + u" — "_s + item.entry.artist;
    case QAccessible::Description:
        if (!item.isDivider())
            return crate::counterWords(view()->items(), i).value_or(QString());
        return {};
    default:
        return {};
    }
}

QRect CardAccessible::rect() const
{
    const qsizetype i = index();
    if (i < 0)
        return {};
    const std::optional<QRectF> bounds = view()->cardBounds(i);
    if (!bounds)
        return {};
    return QRect(view()->mapToGlobal(bounds->topLeft().toPoint()), bounds->size().toSize());
}

QAccessible::Role CardAccessible::role() const
{
    const qsizetype i = index();
    return i >= 0 && view()->items()[i].isDivider() ? QAccessible::Heading : QAccessible::ListItem;
}

QAccessible::State CardAccessible::state() const
{
    QAccessible::State s;
    const qsizetype i = index();
    if (i < 0) {
        s.invalid = true;
        return s;
    }
    const bool current = view()->current() == i;
    if (!view()->items()[i].isDivider()) {
        s.focusable = true;
        s.selectable = true;
    }
    s.selected = current;
    s.focused = current && view()->hasFocus();
    if (!view()->cardBounds(i)) {
        s.invisible = true;
        s.offscreen = true;
    }
    return s;
}

QStringList CardAccessible::actionNames() const
{
    const qsizetype i = index();
    if (i < 0 || view()->items()[i].isDivider())
        return {};
    return {pressAction()};
}

void CardAccessible::doAction(const QString &name)
{
    const qsizetype i = index();
    if (name == pressAction() && i >= 0)
        view()->pullItem(i);
}

QAccessibleInterface *crateFactory(const QString &className, QObject *object)
{
    if (className == u"velloran::CratesView"_s && object && object->isWidgetType())
        return new CrateAccessible(static_cast<CratesView *>(object));
    return nullptr;
}

} // namespace

void installCrateAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(crateFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace velloran
