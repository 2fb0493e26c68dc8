// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/sleeveback/FlowRow.h"

#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>

namespace velloran {

FlowRowPlan FlowRowPlan::make(const QList<QSizeF> &sizes, std::optional<double> width, double spacing)
{
    // Without a width the limit is infinite, so every item lands on one row.
    const double available = width.value_or(std::numeric_limits<double>::infinity());
    struct Row {
        QList<qsizetype> items;
        double width = 0;
        double height = 0;
    };
    QList<Row> rows;
    Row row;
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        const QSizeF size = sizes[i];
        // A new row starts only once the current row holds something. Example: width 100, spacing
        // 8, sizes 40, 40, 40 gives 40, then 40+8+40 = 88, then 88+8+40 = 136 > 100, so the third
        // item opens row two.
        if (!row.items.isEmpty() && row.width + spacing + size.width() > available) {
            rows.append(row);
            // The new row already holds item i, so continue skips the append below.
            row = Row{{i}, size.width(), size.height()};
            continue;
        }
        // Spacing goes between items only, never before the first item of a row.
        row.width = row.items.isEmpty() ? size.width() : row.width + spacing + size.width();
        row.height = std::max(row.height, size.height());
        row.items.append(i);
    }
    if (!row.items.isEmpty())
        rows.append(row);

    FlowRowPlan plan;
    // Frames are indexed like sizes, one per item.
    plan.frames.resize(sizes.size());
    double y = 0;
    double widest = 0;
    for (const Row &r : rows) {
        double x = 0;
        for (const qsizetype i : r.items) {
            plan.frames[i] = QRectF(QPointF(x, y), sizes[i]);
            x += sizes[i].width() + spacing;
        }
        // Spacing is added after every row, and the last one is taken off below. Two rows 20 high
        // with spacing 8 give y = 56 and a height of 48.
        y += r.height + spacing;
        widest = std::max(widest, r.width);
    }
    const double height = rows.isEmpty() ? 0 : y - spacing;
    // With a width the plan reports that width; without one it reports the widest row.
    plan.size = QSizeF(width.value_or(widest), height);
    return plan;
}

FlowRowLayout::FlowRowLayout(double spacing, QWidget *parent)
    : QLayout(parent)
    , m_spacing(spacing)
{
    // With no margins, the plan's frames start at the rect's top-left corner.
    setContentsMargins(0, 0, 0, 0);
}

FlowRowLayout::~FlowRowLayout()
{
    // The layout owns its items and deletes them with itself.
    qDeleteAll(m_items);
}

void FlowRowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
    invalidate();
}

QLayoutItem *FlowRowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    QLayoutItem *item = m_items.takeAt(index);
    // The caller now owns the taken item; invalidate makes the layout be worked out again without
    // it.
    invalidate();
    return item;
}

FlowRowPlan FlowRowLayout::plan(std::optional<double> width) const
{
    QList<QSizeF> sizes;
    for (QLayoutItem *item : m_items)
        sizes.append(item->isEmpty() ? QSizeF(0, 0) : QSizeF(item->sizeHint()));
    // Hidden items take no place.
    QList<QSizeF> shown;
    QList<qsizetype> index;
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        if (!m_items[i]->isEmpty()) {
            shown.append(sizes[i]);
            index.append(i);
        }
    }
    FlowRowPlan compact = FlowRowPlan::make(shown, width, m_spacing);
    FlowRowPlan plan;
    plan.size = compact.size;
    plan.frames.resize(sizes.size());
    // Hidden items keep the empty default rectangle from resize.
    for (qsizetype i = 0; i < index.size(); ++i)
        plan.frames[index[i]] = compact.frames[i];
    return plan;
}

QSize FlowRowLayout::sizeHint() const
{
    const QSizeF size = plan(std::nullopt).size;
    // Rounded up so fractional sizes are not cut off.
    return {int(std::ceil(size.width())), int(std::ceil(size.height()))};
}

QSize FlowRowLayout::minimumSize() const
{
    // One item may sit alone on a row, so the smallest size is the largest minimum among the shown
    // items.
    QSize smallest;
    for (QLayoutItem *item : m_items)
        if (!item->isEmpty())
            smallest = smallest.expandedTo(item->minimumSize());
    return smallest;
}

int FlowRowLayout::heightForWidth(int width) const
{
    return int(std::ceil(plan(double(width)).size.height()));
}

void FlowRowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    const FlowRowPlan p = plan(double(rect.width()));
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (m_items[i]->isEmpty())
            continue;
        // Frames are planned from (0, 0) and moved to the rect's corner.
        m_items[i]->setGeometry(p.frames[i].translated(rect.topLeft()).toRect());
    }
}

} // namespace velloran
