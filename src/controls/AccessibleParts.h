// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAccessible>
#include <QHash>
#include <QObject>
#include <QRect>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

namespace velloran {

// What a widget tells assistive technology about itself and about the parts it paints, which
// have no widget of their own: a record on the shelf, a card in the crate, a control of the
// deck. The widget makes one as its child (a second replaces the first); the program's one
// accessibility factory reads it, and the parts are read before the widget's child widgets.
// Parts are asked for by their index in reading order; a key says which part an index holds,
// so that an interface handed out stays with its part when the parts are numbered anew.
class AccessibleParts : public QObject {
    Q_OBJECT

public:
    explicit AccessibleParts(QWidget &view);
    ~AccessibleParts() override;

    QWidget &view() const { return m_view; }
    // The parts a widget has told of; none for a widget without.
    static AccessibleParts *of(const QObject *object);

    // The widget itself: its role, a text where it has its own (nothing: what Qt reads from the
    // widget), its state over the widget's own, and whether a child widget is read.
    virtual QAccessible::Role role() const = 0;
    virtual std::optional<QString> text(QAccessible::Text) const { return std::nullopt; }
    virtual void adjustState(QAccessible::State &) const {}
    // Where the widget is for a reader, in its coordinates (nothing: its rectangle); an empty
    // area hides it from readers and from their hit-testing, as for an overlay at rest.
    virtual std::optional<QRect> area() const { return std::nullopt; }
    virtual bool readsWidget(const QWidget *) const { return true; }

    // The painted parts, in reading order.
    virtual int partCount() const { return 0; }
    // Which part an index holds, and where a part stands now (-1 once it has gone). By default
    // a part is its index.
    virtual QString partKey(int index) const { return QString::number(index); }
    virtual int partIndex(const QString &key) const;
    // Counts the times the parts were numbered anew; the interfaces of parts that went are let
    // go when it moves on.
    virtual quint64 partsGeneration() const { return 0; }

    virtual QString partText(int, QAccessible::Text) const { return {}; }
    virtual QAccessible::Role partRole(int) const { return QAccessible::NoRole; }
    // In the widget's coordinates.
    virtual QRect partRect(int) const { return {}; }
    virtual QAccessible::State partState(int) const { return {}; }
    // The part the keys are on, whether or not the widget has the focus (-1: none), and
    // whether it has the focus now.
    virtual int currentPart() const { return -1; }
    virtual bool partHasFocus() const;
    // The part under a point of the widget (-1: none).
    virtual int partAt(QPoint) const { return -1; }

    virtual QStringList partActions(int) const { return {}; }
    virtual void doPartAction(int, const QString &) {}
    virtual QStringList partActionKeys(int, const QString &) const { return {}; }

    // A part that carries a value (a slider): its range and step; nothing for other parts.
    struct Range {
        double minimum = 0;
        double maximum = 0;
        double step = 0;
    };
    virtual std::optional<Range> partRange(int) const { return std::nullopt; }
    virtual double partValue(int) const { return 0; }
    virtual void setPartValue(int, double) {}

protected:
    // For parts known by key: the index of a key through a table made again at each
    // generation.
    int indexByKey(const QString &key) const;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget &m_view;
    mutable QHash<QString, int> m_indexes;
    mutable std::optional<quint64> m_indexedGeneration;
};

namespace accessible {

// Reads a widget as `role`, a point on it finding the child widget drawn there (the topmost,
// and not one that lets the pointer through), where Qt's reading takes the first child whose
// rectangle holds the point.
void readByStacking(QWidget &widget, QAccessible::Role role);

// Reads a widget that paints one line of text as a label whose name is that line.
void readAsLabel(QWidget &widget, std::function<QString()> text);

// Tells assistive technology which part is current: selected, and focused while the widget has
// the focus. Sent once the event loop comes round, so that when the widget has just taken the
// focus the widget is told before its part, and a part the widget is rebuilding is told as it
// is once the rebuild is over; several calls in one turn send one announcement.
void announceCurrent(QWidget &view);

// Tells assistive technology that a part's state or value changed, or one of its texts
// (`QAccessible::NameChanged`, `DescriptionChanged`).
void partStateChanged(QWidget &view, int index, QAccessible::State changed);
void partValueChanged(QWidget &view, int index);
void partTextChanged(QWidget &view, int index, QAccessible::Event change);

// Where the announcements above go: to Qt, and through it to the desktop's screen reader
// while one listens; to `listener` instead while one is set (a test's record of what a reader
// would be told, since Qt drops every event while no reader listens).
using Listener = std::function<void(QAccessibleEvent &)>;
void setListener(Listener listener);

// The interface of a widget that has told of its parts (the factory's answer for it); none for
// another object.
QAccessibleInterface *viewInterface(QObject *object);

} // namespace accessible

} // namespace velloran
