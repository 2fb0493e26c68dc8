// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

namespace velloran {

class ShelfView;

// Gives every shelf view the accessible interfaces below; idempotent, and the view's
// constructor calls it, so the program and the tests both have them.
void installShelfAccessibility();

namespace shelf {

// The shelf as a screen reader reads it: one list of its records, the ledge's covers first
// (described as the ledge) and then the spines in reading order, the same order the arrow keys
// walk; after the records come the view's own controls.
class ShelfAccessible : public QAccessibleWidget {
public:
    explicit ShelfAccessible(ShelfView *view);
    ~ShelfAccessible() override;

    QString text(QAccessible::Text t) const override;
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;

private:
    ShelfView *view() const;
    int records() const;
    // The records' interfaces are made as they are asked for and dropped when the wall's places
    // are numbered anew.
    void forgetRecords();

    mutable QHash<int, QAccessible::Id> m_records;
    QMetaObject::Connection m_placesChanged;
};

// One record on the wall: a list item named "Title — Artist"; pressing it pulls the record out.
class RecordAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    RecordAccessible(ShelfView *view, int place);

    int place() const { return m_place; }
    const ShelfView *view() const { return m_view; }

    bool isValid() const override;
    QObject *object() const override { return nullptr; }
    QWindow *window() const override;
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    QStringList keyBindingsForAction(const QString &actionName) const override;

private:
    QPointer<ShelfView> m_view;
    int m_place;
};

} // namespace shelf
} // namespace velloran
