// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/shelf/ShelfAccessibility.h"

#include "controls/AccessibleParts.h"
#include "scenes/shelf/ShelfView.h"

#include <QAccessibleActionInterface>

using namespace Qt::StringLiterals;

namespace velloran {

namespace {

// Reports the shelf to assistive technology as one list. Each place of the view is one list item,
// and each item's text, rectangle, state and actions are read live from the view.
class ShelfParts final : public AccessibleParts {
public:
    explicit ShelfParts(ShelfView &view)
        : AccessibleParts(view)
        , m_shelf(view)
    {
        // partsGeneration reports this count. The view emits placesChanged whenever it renumbers
        // its places, so a new value tells a reader that indices held from before may now name
        // other records.
        connect(&view, &ShelfView::placesChanged, this, [this] { ++m_generation; });
    }

    QAccessible::Role role() const override { return QAccessible::List; }

    std::optional<QString> text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name: return u"Record shelf"_s;
        case QAccessible::Description: return m_shelf.lists().caption;
        default: return std::nullopt;
        }
    }

    int partCount() const override { return int(m_shelf.places().count()); }

    // A record by where it stands (the ledge or the shelves) and what it is.
    QString partKey(int place) const override
    {
        // A record can stand both face-out on the ledge and on the shelves, because featured
        // entries are taken from the shown ones. The prefix keeps its two items apart under one
        // id.
        return (m_shelf.places().isOnLedge(place) ? u"ledge:"_s : u"shelf:"_s) + m_shelf.entryAt(place).id();
    }
    int partIndex(const QString &key) const override { return indexByKey(key); }
    quint64 partsGeneration() const override { return m_generation; }

    QString partText(int place, QAccessible::Text t) const override
    {
        const ShelfEntry &entry = m_shelf.entryAt(place);
        switch (t) {
        case QAccessible::Name: return entry.title + u" \u2014 "_s + entry.artist;
        // Where it stands: on the ledge, under its header, or in the collection.
        case QAccessible::Description:
            return m_shelf.places().isOnLedge(place) ? m_shelf.lists().ledgeTitle : u"The collection"_s;
        default: return {};
        }
    }

    QAccessible::Role partRole(int) const override { return QAccessible::ListItem; }
    QRect partRect(int place) const override { return m_shelf.placeRect(place).toAlignedRect(); }

    QAccessible::State partState(int place) const override
    {
        QAccessible::State state;
        state.focusable = true;
        state.selectable = true;
        // Selected follows the current place whether or not the shelf has the keys. Focused needs
        // both.
        const bool current = currentPart() == place;
        state.selected = current;
        state.focused = current && m_shelf.hasFocus();
        // partRect goes through placeRect, which has the scroll taken off, so it lies in the same
        // widget coordinates as rect().
        state.offscreen = !m_shelf.rect().intersects(partRect(place));
        return state;
    }

    // -1 means no place is current.
    int currentPart() const override { return int(m_shelf.currentPlace().value_or(-1)); }

    int partAt(QPoint at) const override
    {
        // A cover's index is its place, since the ledge's covers take the first places. A spine
        // index has to be turned into its place.
        if (const auto cover = m_shelf.coverAt(at))
            return int(*cover);
        if (const auto spine = m_shelf.spineAt(at))
            return int(m_shelf.places().ofSpine(*spine));
        return -1;
    }

    QStringList partActions(int) const override
    {
        return {QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::setFocusAction()};
    }

    // Press pulls the record out over the shelf. Set-focus makes the record current, scrolling it
    // into view, and gives the view the keys.
    void doPartAction(int place, const QString &action) override
    {
        if (action == QAccessibleActionInterface::pressAction()) {
            m_shelf.pullPlace(place);
        } else if (action == QAccessibleActionInterface::setFocusAction()) {
            m_shelf.setCurrentPlace(place);
            m_shelf.setFocus(Qt::OtherFocusReason);
        }
    }

    QStringList partActionKeys(int, const QString &action) const override
    {
        // Return is the key that keyPressEvent turns into a press; Enter does the same there but
        // is not listed.
        return action == QAccessibleActionInterface::pressAction() ? QStringList{u"Return"_s} : QStringList{};
    }

private:
    ShelfView &m_shelf;
    quint64 m_generation = 0;
};

} // namespace

void attachShelfAccessibility(ShelfView &view)
{
    // Builds the parts on the view. The object is not kept here.
    new ShelfParts(view);
}

} // namespace velloran
