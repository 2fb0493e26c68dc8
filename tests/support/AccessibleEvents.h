// SPDX-License-Identifier: GPL-3.0-or-later
// What the program's accessibility bridge tells a screen reader, in order: every announcement
// made while a recorder lives, with the object it names as it stood when it was sent. (Qt
// itself tells nothing while no reader listens, as in the tests; the bridge tells the
// recorder instead.)
#pragma once

#include "controls/AccessibleParts.h"

#include <QAccessible>
#include <QList>
#include <QString>

namespace velloran::test {

class AccessibleEvents {
public:
    struct Event {
        QAccessible::Event type = QAccessible::Focus;
        // The interface the event names (the child's when it names a child), as a reader
        // would ask for it on receipt.
        QAccessible::Id target = 0;
        QObject *object = nullptr;
        int child = -1;
        bool valid = false;
        QString name;
    };

    AccessibleEvents()
    {
        accessible::setListener([this](QAccessibleEvent &event) { record(event); });
    }
    ~AccessibleEvents() { accessible::setListener({}); }
    AccessibleEvents(const AccessibleEvents &) = delete;
    AccessibleEvents &operator=(const AccessibleEvents &) = delete;

    const QList<Event> &events() const { return m_events; }
    void clear() { m_events.clear(); }

    // The events of one type, in order.
    QList<Event> of(QAccessible::Event type) const
    {
        QList<Event> found;
        for (const Event &event : m_events)
            if (event.type == type)
                found.append(event);
        return found;
    }

private:
    void record(QAccessibleEvent &event)
    {
        Event seen;
        seen.type = event.type();
        seen.object = event.object();
        seen.child = event.child();
        if (QAccessibleInterface *target = event.accessibleInterface()) {
            seen.target = QAccessible::uniqueId(target);
            seen.valid = target->isValid();
            seen.name = target->text(QAccessible::Name);
        }
        m_events.append(seen);
    }

    QList<Event> m_events;
};

} // namespace velloran::test
