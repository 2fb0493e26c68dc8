// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/pullout/PullOutAccessibility.h"

#include "controls/AccessibleParts.h"
#include "scenes/pullout/PullOut.h"

#include <array>

namespace velloran {

namespace {

// The pull-out's painted lines of text, in reading order.
enum class Line { title, artist, facts };
// The array's order is the part index: 0 is the title, 1 the artist, 2 the facts; factsChanged
// relies on Line::facts converting to that same index.
constexpr std::array lines{Line::title, Line::artist, Line::facts};

// Reads each part's words and rectangle from the pull-out afresh on every query, so nothing here
// goes stale when the record arrives or the layout moves.
class PullOutParts final : public AccessibleParts {
public:
    explicit PullOutParts(PullOut &pullOut)
        : AccessibleParts(pullOut)
        , m_pullOut(pullOut)
    {
    }

    QAccessible::Role role() const override { return QAccessible::Dialog; }

    std::optional<QString> text(QAccessible::Text t) const override
    {
        // A name set on the widget wins; the title names the dialog only while that name is empty.
        if (t == QAccessible::Name && m_pullOut.accessibleName().isEmpty())
            return m_pullOut.titleText();
        return std::nullopt;
    }

    // Nothing under it takes a key while it is out.
    void adjustState(QAccessible::State &s) const override { s.modal = true; }

    int partCount() const override { return int(lines.size()); }

    QString partText(int index, QAccessible::Text t) const override
    {
        if (t != QAccessible::Name)
            return {};
        // The index is not checked here; it is expected to lie in 0 to partCount() - 1.
        switch (lines[size_t(index)]) {
        case Line::title: return m_pullOut.titleText();
        case Line::artist: return m_pullOut.artistText();
        case Line::facts: return m_pullOut.factsOrNoticeText();
        }
        return {};
    }

    QAccessible::Role partRole(int) const override { return QAccessible::StaticText; }

    QRect partRect(int index) const override
    {
        QRectF local;
        switch (lines[size_t(index)]) {
        case Line::title: local = m_pullOut.titleRect(); break;
        case Line::artist: local = m_pullOut.artistRect(); break;
        case Line::facts: local = m_pullOut.factsRect(); break;
        }
        // Position and size are rounded separately: a line at (10.6, 4.2) sized 99.5 by 20.4
        // becomes (11, 4) sized 100 by 20.
        return QRect(local.topLeft().toPoint(), local.size().toSize());
    }

    QAccessible::State partState(int) const override
    {
        QAccessible::State s;
        s.readOnly = true;
        // The texts count as hidden whenever the pull-out widget itself is not visible.
        s.invisible = !m_pullOut.isVisible();
        return s;
    }

private:
    PullOut &m_pullOut;
};

} // namespace

void attachPullOutAccessibility(PullOut &pullOut)
{
    new PullOutParts(pullOut);
}

namespace pulloutAccessibility {

void factsChanged(PullOut &pullOut)
{
    // The part index is the facts line's enum value, which matches its place in lines.
    accessible::partTextChanged(pullOut, int(Line::facts), QAccessible::NameChanged);
}

} // namespace pulloutAccessibility

} // namespace velloran
