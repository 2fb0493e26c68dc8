// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/shelf/ShelfAccessibility.h"

#include "scenes/shelf/ShelfView.h"

using namespace Qt::StringLiterals;

namespace velloran {

namespace {

QAccessibleInterface *shelfFactory(const QString &, QObject *object)
{
    if (auto *view = qobject_cast<ShelfView *>(object))
        return new shelf::ShelfAccessible(view);
    return nullptr;
}

} // namespace

void installShelfAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(shelfFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

namespace shelf {

ShelfAccessible::ShelfAccessible(ShelfView *view)
    : QAccessibleWidget(view, QAccessible::List)
{
    m_placesChanged = QObject::connect(view, &ShelfView::placesChanged, view, [this] { forgetRecords(); });
}

ShelfAccessible::~ShelfAccessible()
{
    QObject::disconnect(m_placesChanged);
    forgetRecords();
}

ShelfView *ShelfAccessible::view() const
{
    return static_cast<ShelfView *>(widget());
}

int ShelfAccessible::records() const
{
    return int(view()->places().count());
}

void ShelfAccessible::forgetRecords()
{
    for (const QAccessible::Id id : std::as_const(m_records))
        QAccessible::deleteAccessibleInterface(id);
    m_records.clear();
}

QString ShelfAccessible::text(QAccessible::Text t) const
{
    switch (t) {
    case QAccessible::Name: return u"Record shelf"_s;
    case QAccessible::Description: return view()->lists().caption;
    default: return QAccessibleWidget::text(t);
    }
}

int ShelfAccessible::childCount() const
{
    return records() + QAccessibleWidget::childCount();
}

QAccessibleInterface *ShelfAccessible::child(int index) const
{
    if (index < 0)
        return nullptr;
    if (index >= records())
        return QAccessibleWidget::child(index - records());
    if (const auto it = m_records.constFind(index); it != m_records.constEnd())
        return QAccessible::accessibleInterface(*it);
    auto *record = new RecordAccessible(view(), index);
    m_records.insert(index, QAccessible::registerAccessibleInterface(record));
    return record;
}

int ShelfAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    if (const auto *record = dynamic_cast<const RecordAccessible *>(child))
        return record->view() == view() && record->isValid() ? record->place() : -1;
    const int index = QAccessibleWidget::indexOfChild(child);
    return index < 0 ? -1 : records() + index;
}

QAccessibleInterface *ShelfAccessible::childAt(int x, int y) const
{
    const QPointF at = view()->mapFromGlobal(QPoint(x, y));
    if (const auto cover = view()->coverAt(at))
        return child(int(*cover));
    if (const auto spine = view()->spineAt(at))
        return child(int(view()->places().ofSpine(*spine)));
    return QAccessibleWidget::childAt(x, y);
}

QAccessibleInterface *ShelfAccessible::focusChild() const
{
    if (view()->hasFocus() && view()->currentPlace())
        return child(int(*view()->currentPlace()));
    return QAccessibleWidget::focusChild();
}

RecordAccessible::RecordAccessible(ShelfView *view, int place)
    : m_view(view)
    , m_place(place)
{
}

bool RecordAccessible::isValid() const
{
    return m_view && m_place < m_view->places().count();
}

QWindow *RecordAccessible::window() const
{
    return m_view ? m_view->window()->windowHandle() : nullptr;
}

QAccessibleInterface *RecordAccessible::parent() const
{
    return m_view ? QAccessible::queryAccessibleInterface(m_view.data()) : nullptr;
}

QString RecordAccessible::text(QAccessible::Text t) const
{
    if (!isValid())
        return {};
    const ShelfEntry &entry = m_view->entryAt(m_place);
    switch (t) {
    case QAccessible::Name: return entry.title + u" \u2014 "_s + entry.artist;
    // Where it stands: on the ledge, under its header, or in the collection.
    case QAccessible::Description:
        return m_view->places().isOnLedge(m_place) ? m_view->lists().ledgeTitle : u"The collection"_s;
    default: return {};
    }
}

QRect RecordAccessible::rect() const
{
    if (!isValid())
        return {};
    const QRect local = m_view->placeRect(m_place).toAlignedRect();
    return QRect(m_view->mapToGlobal(local.topLeft()), local.size());
}

QAccessible::State RecordAccessible::state() const
{
    QAccessible::State state;
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    state.focusable = true;
    state.selectable = true;
    const bool current = m_view->currentPlace() == m_place;
    state.selected = current;
    state.focused = current && m_view->hasFocus();
    state.offscreen = !m_view->rect().intersects(m_view->placeRect(m_place).toAlignedRect());
    return state;
}

void *RecordAccessible::interface_cast(QAccessible::InterfaceType type)
{
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
}

QStringList RecordAccessible::actionNames() const
{
    return {pressAction(), setFocusAction()};
}

void RecordAccessible::doAction(const QString &actionName)
{
    if (!isValid())
        return;
    if (actionName == pressAction()) {
        m_view->pullPlace(m_place);
    } else if (actionName == setFocusAction()) {
        m_view->setCurrentPlace(m_place);
        m_view->setFocus(Qt::OtherFocusReason);
    }
}

QStringList RecordAccessible::keyBindingsForAction(const QString &actionName) const
{
    return actionName == pressAction() ? QStringList{u"Return"_s} : QStringList{};
}

} // namespace shelf
} // namespace velloran
