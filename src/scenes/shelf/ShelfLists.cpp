// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/shelf/ShelfLists.h"

#include <algorithm>
#include <cmath>

namespace velloran::shelf {

ShelfLists ShelfLists::build(const QList<ShelfEntry> &entries, ShelfKind kind, ShelfSort sort,
                             const KnownColour &knownColour, const QList<LibraryItem> &history)
{
    ShelfLists lists;
    // The entries are filtered by kind first, then sorted, so thickness[i] below belongs to
    // shown[i]. The featured entries are picked from the shown ones, so the ledge only ever holds
    // records that the current kind lets through.
    lists.shown = sorted(sort, filtered(kind, entries), knownColour);
    lists.thickness.reserve(lists.shown.size());
    for (const ShelfEntry &entry : lists.shown)
        lists.thickness.append(spineThickness(entry));
    lists.featured = featuredEntries(lists.shown, history);
    lists.caption = collectionCaption(lists.shown);
    // The function needs the namespace here because the member being set has the same name.
    lists.ledgeTitle = shelf::ledgeTitle(!history.isEmpty());
    return lists;
}

WallLayout WallLayout::make(double viewWidth, qsizetype featuredCount, const QList<int> &thickness)
{
    WallLayout l;
    l.thickness = thickness;
    l.setWidth(viewWidth, featuredCount);
    return l;
}

// Stacks the wall from the top: the ledge's header, the ledge with its covers, the board under
// them, the collection's header, and then the rows of spines.
void WallLayout::setWidth(double width, qsizetype featuredCount)
{
    viewWidth = width;
    double y = topPadding;
    ledgeHeader = QRectF(margin, y, contentWidth(width), headerHeight);
    y += headerHeight + headerGap - ledgePullUp;
    ledgeBaseline = y + ledgePaddingTop + ledgeHeight;
    covers.clear();
    // As many covers as the ledge has room for; a narrow window shows the first few.
    const auto room = qsizetype(std::floor((contentWidth(width) - 2 * ledgePaddingX + coverSpacing) / (coverSide + coverSpacing)));
    // A window too narrow for one cover gets none, and no more covers are laid out than there are
    // featured records.
    const qsizetype shownCovers = std::clamp<qsizetype>(room, 0, featuredCount);
    for (qsizetype i = 0; i < shownCovers; ++i)
        covers.append(QRectF(margin + ledgePaddingX + i * (coverSide + coverSpacing), ledgeBaseline - coverSide,
                             coverSide, coverSide));
    y = ledgeBaseline + ledgePaddingBottom + boardThickness;
    y += collectionGap;
    collectionHeader = QRectF(margin, y, contentWidth(width), headerHeight);
    y += headerHeight + headerGap;
    shelvesTop = y;

    rows = shelfRows(thickness, contentWidth(width));
    // spineLeft is indexed by shown entry, not by row. Each row restarts at the left margin plus
    // its padding.
    spineLeft.resize(thickness.size());
    for (const ShelfRow &row : rows) {
        double x = margin + rowPaddingX;
        for (qsizetype i = row.first; i < row.first + row.count; ++i) {
            spineLeft[i] = x;
            x += thickness.at(i);
        }
    }
    bookEnd.reset();
    if (!rows.isEmpty()) {
        const ShelfRow &last = rows.last();
        // The book end stands just after the last row's spines, on that row's base.
        bookEnd = QPointF(margin + rowPaddingX + last.width + bookEndGap, rowBase(rows.size() - 1));
    }
    // contentHeight is what scrolling is clamped against.
    contentHeight = shelvesTop + rows.size() * rowPitch + bottomPadding;
}

QRectF WallLayout::spineRect(qsizetype row, qsizetype index) const
{
    return {spineLeft.at(index), rowBase(row) - spineHeight, double(thickness.at(index)), spineHeight};
}

std::pair<qsizetype, qsizetype> WallLayout::rowsBetween(double top, double bottom) const
{
    if (rows.isEmpty())
        return {0, 0};
    // With rowPitch 320, top = shelvesTop + 100 and bottom = shelvesTop + 700 give first 0 and
    // last 2 + 1 = 3, so rows 0 to 2. Both ends are clamped, so a band wholly above or below the
    // rows gives an empty range.
    const auto first = qsizetype(std::floor((top - shelvesTop) / rowPitch));
    const auto last = qsizetype(std::floor((bottom - shelvesTop) / rowPitch)) + 1;
    return {std::clamp<qsizetype>(first, 0, rows.size()), std::clamp<qsizetype>(last, 0, rows.size())};
}

qsizetype WallLayout::rowOf(qsizetype index) const
{
    // Rows are in shown order, so the first row starting after `index` follows the one that holds
    // it.
    const auto it = std::upper_bound(rows.begin(), rows.end(), index,
                                     [](qsizetype i, const ShelfRow &row) { return i < row.first; });
    return it == rows.begin() ? 0 : qsizetype(it - rows.begin()) - 1;
}

std::optional<qsizetype> WallLayout::spineAt(QPointF point) const
{
    if (point.y() < shelvesTop)
        return std::nullopt;
    const auto r = qsizetype(std::floor((point.y() - shelvesTop) / rowPitch));
    // This also rejects points in the gap over a row's spines and in the padding between rows.
    if (r < 0 || r >= rows.size() || point.y() < rowBase(r) - spineHeight || point.y() > rowBase(r))
        return std::nullopt;
    const ShelfRow &row = rows.at(r);
    const auto begin = spineLeft.begin() + row.first;
    const auto end = begin + row.count;
    // Within a row the left edges only grow, so upper_bound finds the first spine starting to the
    // right of the point; the one before it is the candidate.
    const auto it = std::upper_bound(begin, end, point.x());
    if (it == begin)
        return std::nullopt;
    const qsizetype index = qsizetype(it - spineLeft.begin()) - 1;
    // The point lies past the candidate's right edge, in the space after the row's last spine.
    if (point.x() >= spineLeft.at(index) + thickness.at(index))
        return std::nullopt;
    return index;
}

std::optional<qsizetype> WallLayout::coverAt(QPointF point) const
{
    for (qsizetype i = 0; i < covers.size(); ++i)
        if (covers.at(i).contains(point))
            return i;
    return std::nullopt;
}

} // namespace velloran::shelf
