// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/AccessibleParts.h"

#include "controls/ControlsAccessibility.h"

#include <QAccessibleWidget>
#include <QEvent>
#include <QFocusFrame>
#include <QMenu>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace velloran {

namespace {

// One painted part, known by its key: it asks the widget's parts where it stands at every
// question, and is no longer valid once its part has gone.
class PartAccessible final : public QAccessibleInterface,
                             public QAccessibleActionInterface,
                             public QAccessibleValueInterface {
public:
    // It keeps the part's key, not its index, so after the parts are reordered it finds the part's
    // new place. The QPointer turns null once the parts object is deleted.
    PartAccessible(AccessibleParts &parts, QString key)
        : m_parts(&parts)
        , m_key(std::move(key))
    {
    }

    const AccessibleParts *parts() const { return m_parts; }
    // -1 once the parts object is gone or its key is no longer among the parts. Each query below
    // starts from this.
    int index() const { return m_parts ? m_parts->partIndex(m_key) : -1; }

    bool isValid() const override { return index() >= 0; }
    QObject *object() const override { return nullptr; }
    // The handle of the view's top-level window.
    QWindow *window() const override { return m_parts ? m_parts->view().window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override
    {
        return m_parts ? QAccessible::queryAccessibleInterface(&m_parts->view()) : nullptr;
    }
    // A part is a leaf, so it has no children to give.
    QAccessibleInterface *child(int) const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }

    QString text(QAccessible::Text t) const override
    {
        const int i = index();
        return i < 0 ? QString() : m_parts->partText(i, t);
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        const int i = index();
        if (i < 0)
            return {};
        // A null local rect gives an empty rect. Otherwise it is moved to screen space: a part at
        // (10,4) sized 20x8, in a view whose origin is at (100,200) on screen, gives (110,204)
        // sized 20x8.
        const QRect local = m_parts->partRect(i);
        if (local.isNull())
            return {};
        return QRect(m_parts->view().mapToGlobal(local.topLeft()), local.size());
    }

    QAccessible::Role role() const override
    {
        const int i = index();
        return i < 0 ? QAccessible::NoRole : m_parts->partRole(i);
    }

    QAccessible::State state() const override
    {
        const int i = index();
        // A part that is gone reports only invalid, so a reader drops it.
        if (i < 0) {
            QAccessible::State gone;
            gone.invalid = true;
            return gone;
        }
        return m_parts->partState(i);
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface *>(this);
        // The value interface is offered only while the part has a range, so a part without one
        // shows as plain.
        if (type == QAccessible::ValueInterface && range())
            return static_cast<QAccessibleValueInterface *>(this);
        return nullptr;
    }

    QStringList actionNames() const override
    {
        const int i = index();
        return i < 0 ? QStringList() : m_parts->partActions(i);
    }
    void doAction(const QString &name) override
    {
        const int i = index();
        // Only names the part lists now are run.
        if (i >= 0 && m_parts->partActions(i).contains(name))
            m_parts->doPartAction(i, name);
    }
    QStringList keyBindingsForAction(const QString &name) const override
    {
        const int i = index();
        return i < 0 ? QStringList() : m_parts->partActionKeys(i, name);
    }

    QVariant currentValue() const override
    {
        const int i = index();
        return i < 0 || !range() ? QVariant() : QVariant(m_parts->partValue(i));
    }
    void setCurrentValue(const QVariant &value) override
    {
        const int i = index();
        if (i >= 0 && range())
            m_parts->setPartValue(i, value.toDouble());
    }
    QVariant maximumValue() const override { return range() ? QVariant(range()->maximum) : QVariant(); }
    QVariant minimumValue() const override { return range() ? QVariant(range()->minimum) : QVariant(); }
    QVariant minimumStepSize() const override { return range() ? QVariant(range()->step) : QVariant(); }

private:
    std::optional<AccessibleParts::Range> range() const
    {
        const int i = index();
        return i < 0 ? std::nullopt : m_parts->partRange(i);
    }

    QPointer<AccessibleParts> m_parts;
    QString m_key;
};

// A widget with painted parts: the parts in reading order, then the child widgets it reads.
class ViewAccessible final : public QAccessibleWidget {
public:
    // It wraps the view, with the role its parts give.
    explicit ViewAccessible(AccessibleParts &parts)
        : QAccessibleWidget(&parts.view(), parts.role())
        , m_parts(&parts)
    {
    }

    ~ViewAccessible() override
    {
        // Every part interface it registered is deleted with the view's interface, so none
        // outlives it in Qt's registry.
        for (const QAccessible::Id id : std::as_const(m_handedOut))
            QAccessible::deleteAccessibleInterface(id);
    }

    QAccessible::Role role() const override { return m_parts ? m_parts->role() : QAccessibleWidget::role(); }

    QString text(QAccessible::Text t) const override
    {
        // The parts may answer a text, and if they give none the widget's own text is used.
        if (m_parts)
            if (std::optional<QString> own = m_parts->text(t))
                return *own;
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (!m_parts)
            return s;
        m_parts->adjustState(s);
        // A view whose parts give an empty area is reported invisible and offscreen.
        if (const std::optional<QRect> area = m_parts->area(); area && area->isEmpty()) {
            s.invisible = true;
            s.offscreen = true;
        }
        return s;
    }

    QRect rect() const override
    {
        // No area means the whole widget. An empty area, or a hidden widget, gives an empty rect.
        const std::optional<QRect> area = m_parts ? m_parts->area() : std::nullopt;
        if (!area)
            return QAccessibleWidget::rect();
        if (area->isEmpty() || !widget()->isVisible())
            return {};
        return QRect(widget()->mapToGlobal(area->topLeft()), area->size());
    }

    // With 3 parts and 2 widgets the count is 5, and child(4) is the second widget.
    int childCount() const override { return parts() + int(widgets().size()); }

    QAccessibleInterface *child(int index) const override
    {
        const int painted = parts();
        if (index < 0)
            return nullptr;
        if (index < painted)
            return part(m_parts->partKey(index));
        const QList<QWidget *> children = widgets();
        index -= painted;
        return index < children.size() ? QAccessible::queryAccessibleInterface(children[index]) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child)
            return -1;
        // A part of another view, or one whose key is gone, gives -1.
        if (const auto *painted = dynamic_cast<const PartAccessible *>(child))
            return painted->parts() == m_parts ? painted->index() : -1;
        const int at = int(widgets().indexOf(qobject_cast<QWidget *>(child->object())));
        return at < 0 ? -1 : parts() + at;
    }

    // A child widget drawn over the parts is found first.
    QAccessibleInterface *childAt(int x, int y) const override
    {
        const QPoint at = widget()->mapFromGlobal(QPoint(x, y));
        const QList<QWidget *> children = widgets();
        if (QWidget *inside = widget()->childAt(at)) {
            // It climbs from the deepest widget at the point up to the view's direct child, since
            // only direct children are listed.
            while (inside->parentWidget() != widget())
                inside = inside->parentWidget();
            if (children.contains(inside))
                return QAccessible::queryAccessibleInterface(inside);
        }
        const int index = m_parts ? m_parts->partAt(at) : -1;
        return index >= 0 ? child(index) : nullptr;
    }

    QAccessibleInterface *focusChild() const override
    {
        // The current part counts only while the view has focus and the index is in range;
        // otherwise the widget's own focus child is used.
        if (m_parts && m_parts->partHasFocus()) {
            const int current = m_parts->currentPart();
            if (current >= 0 && current < parts())
                return child(current);
        }
        return QAccessibleWidget::focusChild();
    }

private:
    // The number of parts; first the interfaces of parts that went are let go.
    int parts() const
    {
        if (!m_parts)
            return 0;
        if (const quint64 generation = m_parts->partsGeneration(); generation != m_generation) {
            m_generation = generation;
            for (auto it = m_handedOut.begin(); it != m_handedOut.end();) {
                if (m_parts->partIndex(it.key()) >= 0) {
                    ++it;
                } else {
                    QAccessible::deleteAccessibleInterface(it.value());
                    it = m_handedOut.erase(it);
                }
            }
        }
        return m_parts->partCount();
    }

    // It hands out one interface per key and registers it for an id, so a reader sees the same
    // object for the same part across asks.
    QAccessibleInterface *part(const QString &key) const
    {
        if (const auto it = m_handedOut.constFind(key); it != m_handedOut.cend())
            return QAccessible::accessibleInterface(*it);
        auto *made = new PartAccessible(*m_parts, key);
        m_handedOut.insert(key, QAccessible::registerAccessibleInterface(made));
        return made;
    }

    QList<QWidget *> widgets() const
    {
        // Left out as Qt leaves them out of a plain widget's children: windows, menus and focus
        // rings.
        QList<QWidget *> read;
        // A child also stays out when the parts say they do not read it.
        for (QObject *object : widget()->children()) {
            auto *child = qobject_cast<QWidget *>(object);
            if (child && !child->isWindow() && !qobject_cast<QMenu *>(child) && !qobject_cast<QFocusFrame *>(child)
                && (!m_parts || m_parts->readsWidget(child)))
                read.append(child);
        }
        return read;
    }

    QPointer<AccessibleParts> m_parts;
    // Mutable because const queries create and prune the interfaces.
    mutable QHash<QString, QAccessible::Id> m_handedOut;
    mutable quint64 m_generation = 0;
};

accessible::Listener &listener()
{
    // When set, events go to it in place of Qt.
    static accessible::Listener listening;
    return listening;
}

bool heard()
{
    // Events are built only when Qt's accessibility is active or a listener is set.
    return QAccessible::isActive() || listener();
}

void tell(QAccessibleEvent &event)
{
    if (listener())
        listener()(event);
    else
        QAccessible::updateAccessibility(&event);
}

// It gives the widget a role and leaves every other answer to the base.
class StackedParts final : public AccessibleParts {
public:
    StackedParts(QWidget &widget, QAccessible::Role role)
        : AccessibleParts(widget)
        , m_role(role)
    {
    }
    QAccessible::Role role() const override { return m_role; }

private:
    QAccessible::Role m_role;
};

class LabelParts final : public AccessibleParts {
public:
    LabelParts(QWidget &widget, std::function<QString()> text)
        : AccessibleParts(widget)
        , m_text(std::move(text))
    {
    }
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    // Only the name is given, and only while the view has no accessibleName. The text is asked
    // anew each time.
    std::optional<QString> text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && view().accessibleName().isEmpty())
            return m_text();
        return std::nullopt;
    }

private:
    std::function<QString()> m_text;
};

// The announcements waiting for the event loop, one per widget.
QList<QPointer<QWidget>> &pendingAnnouncements()
{
    static QList<QPointer<QWidget>> pending;
    return pending;
}

void sendAnnouncement(QWidget *view)
{
    AccessibleParts *parts = AccessibleParts::of(view);
    // The view may be hidden or have lost its parts since the announcement was queued, so both are
    // checked again.
    if (!parts || !view->isVisible())
        return;
    const int current = parts->currentPart();
    if (current < 0 || current >= parts->partCount())
        return;
    QAccessibleEvent selection(view, QAccessible::Selection);
    selection.setChild(current);
    tell(selection);
    // Selection goes out for any valid current part, and focus only while the view has focus.
    if (!parts->partHasFocus())
        return;
    QAccessibleEvent focus(view, QAccessible::Focus);
    focus.setChild(current);
    tell(focus);
}

} // namespace

AccessibleParts::AccessibleParts(QWidget &view)
    : QObject(&view)
    , m_view(view)
{
    installControlsAccessibility();
    // An earlier parts object of the same view is deleted, because `of` finds only one direct
    // child.
    for (AccessibleParts *earlier : view.findChildren<AccessibleParts *>(QString(), Qt::FindDirectChildrenOnly))
        if (earlier != this)
            delete earlier;
    view.installEventFilter(this);
}

AccessibleParts::~AccessibleParts() = default;

AccessibleParts *AccessibleParts::of(const QObject *object)
{
    return object ? object->findChild<AccessibleParts *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

// By default the key is the index written as a number: with 3 parts, "2" gives 2, while "3" and
// "x" give -1.
int AccessibleParts::partIndex(const QString &key) const
{
    bool number = false;
    const int index = key.toInt(&number);
    return number && index >= 0 && index < partCount() ? index : -1;
}

bool AccessibleParts::partHasFocus() const
{
    return m_view.hasFocus();
}

int AccessibleParts::indexByKey(const QString &key) const
{
    // The key map is rebuilt only when the parts' generation changes, so lookups between changes
    // cost one hash find.
    if (m_indexedGeneration != partsGeneration()) {
        m_indexedGeneration = partsGeneration();
        m_indexes.clear();
        const int count = partCount();
        m_indexes.reserve(count);
        for (int i = 0; i < count; ++i)
            m_indexes.insert(partKey(i), i);
    }
    return m_indexes.value(key, -1);
}

bool AccessibleParts::eventFilter(QObject *watched, QEvent *event)
{
    // The event still goes on to the view, since the base filter lets it pass.
    if (watched == &m_view && event->type() == QEvent::FocusIn)
        accessible::announceCurrent(m_view);
    return QObject::eventFilter(watched, event);
}

namespace accessible {

void readByStacking(QWidget &widget, QAccessible::Role role)
{
    // The view becomes the parent of the new object, which replaces any parts it had.
    new StackedParts(widget, role);
}

void readAsLabel(QWidget &widget, std::function<QString()> text)
{
    new LabelParts(widget, std::move(text));
}

QAccessibleInterface *viewInterface(QObject *object)
{
    AccessibleParts *parts = AccessibleParts::of(object);
    // Null when the object carries no parts.
    return parts ? new ViewAccessible(*parts) : nullptr;
}

void setListener(Listener listening)
{
    listener() = std::move(listening);
}

void announceCurrent(QWidget &view)
{
    if (!heard())
        return;
    QList<QPointer<QWidget>> &pending = pendingAnnouncements();
    // A view already waiting is not queued twice, so changes made in one turn of the event loop
    // give one announcement.
    if (pending.contains(&view))
        return;
    pending.append(&view);
    QMetaObject::invokeMethod(
        &view,
        [target = QPointer<QWidget>(&view)] {
            // Entries of deleted views are swept out here too.
            pendingAnnouncements().removeIf([&](const QPointer<QWidget> &waiting) {
                return waiting.isNull() || waiting == target;
            });
            if (target)
                sendAnnouncement(target);
        },
        Qt::QueuedConnection);
}

void partStateChanged(QWidget &view, int index, QAccessible::State changed)
{
    if (!heard())
        return;
    QAccessibleStateChangeEvent event(&view, changed);
    event.setChild(index);
    tell(event);
}

void partValueChanged(QWidget &view, int index)
{
    // An index outside the parts gives no event, and is checked before the value is read.
    AccessibleParts *parts = AccessibleParts::of(&view);
    if (!parts || index < 0 || index >= parts->partCount())
        return;
    if (!heard())
        return;
    QAccessibleValueChangeEvent event(&view, parts->partValue(index));
    event.setChild(index);
    tell(event);
}

void partTextChanged(QWidget &view, int index, QAccessible::Event change)
{
    if (!heard())
        return;
    // `change` is the event type to send, set on the part's index.
    QAccessibleEvent event(&view, change);
    event.setChild(index);
    tell(event);
}

} // namespace accessible

} // namespace velloran
