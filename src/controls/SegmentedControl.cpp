// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/SegmentedControl.h"

#include "controls/ControlColours.h"
#include "controls/ControlsAccessibility.h"
#include "controls/SegmentButton.h"
#include "paint/Fonts.h"
#include "paint/TextScaleFollowing.h"

#include <QButtonGroup>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace velloran {

// Only the font and colours are set; spacing, padding and radii keep their defaults.
SegmentLook SegmentLook::glassPlate()
{
    SegmentLook look;
    look.font = [] { return fonts::text(fonts::sans(), 12); };
    look.plateFill = QColor(20, 22, 26, 189);
    look.rim = QColor(255, 255, 255, 31);
    look.chosenFill = QColor(255, 255, 255, 31);
    look.hoveredFill = QColor(255, 255, 255, 12);
    look.chosenInk = velloran::panel::bright();
    look.otherInk = velloran::panel::dim();
    return look;
}

SegmentLook SegmentLook::roomSwitch()
{
    SegmentLook look;
    look.font = [] { return fonts::text(fonts::sans(), 12, QFont::Medium); };
    look.platePadding = 3;
    look.spacing = 2;
    look.plateRadius = 10;
    look.rimRadius = 9.5;
    look.segmentRadius = 7;
    // 255 times 0.74 truncates to 188.
    look.plateFill = QColor(20, 22, 26, int(255 * 0.74));
    look.rim = QColor(255, 255, 255, int(255 * 0.12));
    look.chosenFill = QColor(255, 255, 255, int(255 * 0.12));
    look.hoveredFill = QColor(255, 255, 255, 14);
    look.chosenInk = velloran::panel::bright();
    look.otherInk = velloran::panel::dim();
    return look;
}

// Equal widths at a fixed 28 high; segments share the width rather than fitting their titles.
SegmentLook SegmentLook::panel()
{
    SegmentLook look;
    look.font = [] { return fonts::text(fonts::sans(), 12, QFont::Medium); };
    look.equalWidths = true;
    look.fixedHeight = 28;
    look.titlePaddingX = 12;
    look.plateInset = 0.5;
    look.plateRadius = 8;
    look.rimRadius = 8;
    look.segmentRadius = 6;
    look.plateFill = panel::white(0.07);
    look.rim = panel::white(0.1);
    look.chosenFill = panel::white(0.16);
    look.hoveredFill = Qt::transparent;
    look.chosenInk = panel::bright();
    look.otherInk = panel::dim();
    return look;
}

SegmentedControl::Geometry SegmentedControl::layoutFor(const SegmentLook &look, const QList<QString> &titles,
                                                       std::optional<QSizeF> size)
{
    // The font comes from the look's function, so measurements follow the current text scale.
    const QFontMetricsF metrics(look.font());
    Geometry g;
    if (look.equalWidths) {
        double widest = 0;
        for (const QString &title : titles)
            widest = std::max(widest, metrics.horizontalAdvance(title));
        // Natural width is the widest title plus padding, times the count, rounded up, plus 4:
        // widest 40.2 with padding 12 and 3 titles gives 193 + 4 = 197.
        const QSizeF natural(std::ceil((widest + 2 * look.titlePaddingX) * double(titles.size())) + 4, look.fixedHeight);
        // A given size overrides the natural one; resizes and scale changes pass the current size.
        g.size = size.value_or(natural);
        // The inner width is split evenly; the max with 1 keeps an empty list from dividing by
        // zero.
        const double each = (g.size.width() - 2 * look.platePadding) / double(std::max<qsizetype>(titles.size(), 1));
        for (qsizetype i = 0; i < titles.size(); ++i)
            g.segments.append(QRectF(look.platePadding + double(i) * each, look.platePadding, each,
                                     g.size.height() - 2 * look.platePadding));
        return g;
    }
    double x = look.platePadding;
    // Natural segments are as high as the font plus vertical padding, not the fixed height.
    const double height = std::ceil(metrics.height()) + 2 * look.titlePaddingY;
    for (const QString &title : titles) {
        const double width = std::ceil(metrics.horizontalAdvance(title)) + 2 * look.titlePaddingX;
        g.segments.append(QRectF(x, look.platePadding, width, height));
        // Each segment follows the last with spacing between; e.g. roomSwitch with widths 50 and
        // 60 reaches x 117.
        x += width + look.spacing;
    }
    if (!titles.isEmpty())
        x -= look.spacing;
    g.size = QSizeF(std::ceil(x + look.platePadding), std::ceil(height + 2 * look.platePadding));
    return g;
}

SegmentedControl::SegmentedControl(SegmentLook look, QList<Option> options, QWidget *parent)
    : QWidget(parent)
    , m_look(std::move(look))
    , m_options(std::move(options))
    , m_group(new QButtonGroup(this))
{
    installControlsAccessibility();
    fonts::setTextFont(*this, m_look.font);
    // Tracking delivers moves without a pressed button, so hover can be shown.
    setMouseTracking(true);
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::PointingHandCursor);
    m_group->setExclusive(true);
    for (qsizetype i = 0; i < m_options.size(); ++i) {
        // Each button is a child of this control, and its index is its id in the group.
        auto *button = new SegmentButton(*this, i, m_options.at(i).title);
        m_group->addButton(button, int(i));
    }
    // A click on a segment's button (as assistive technology presses it) chooses it.
    connect(m_group, &QButtonGroup::idClicked, this, [this](int id) { choose(id); });
    // The tab stop is set before any choice, so an empty control still gives the first index the
    // stop.
    m_geometry = layoutFor(m_look, titles());
    updateTabStop();
    if (!m_options.isEmpty())
        setSelectedIndex(0);
    resize(sizeHint());
    // Buttons are placed on the segments now; resizeEvent re-places them only for equal widths.
    relayout();
    fonts::onTextScaleChange(*this, [this] {
        // Equal widths keep the current size and only redivide it; natural layouts are measured
        // afresh, and updateGeometry tells layouts the hint changed.
        m_geometry = layoutFor(m_look, titles(), m_look.equalWidths ? std::optional(QSizeF(size())) : std::nullopt);
        relayout();
        updateGeometry();
        update();
    });
}

QList<QString> SegmentedControl::titles() const
{
    QList<QString> list;
    for (const Option &option : m_options)
        list.append(option.title);
    return list;
}

QString SegmentedControl::selection() const
{
    // With nothing chosen, or an index out of range, the selection is an empty string.
    return m_selected >= 0 && m_selected < m_options.size() ? m_options.at(m_selected).value : QString();
}

void SegmentedControl::setSelection(const QString &value)
{
    // The first option with the value wins; an unknown value leaves the selection as it was.
    const auto found = std::find_if(m_options.cbegin(), m_options.cend(),
                                    [&](const Option &option) { return option.value == value; });
    if (found != m_options.cend())
        setSelectedIndex(found - m_options.cbegin());
}

void SegmentedControl::setSelectedIndex(qsizetype index)
{
    // Out of range or already chosen does nothing; unlike choose, this emits no signal.
    if (index < 0 || index >= m_options.size() || index == m_selected)
        return;
    m_selected = index;
    // Checking a button in the exclusive group unchecks the one before.
    m_group->button(int(index))->setChecked(true);
    updateTabStop();
    update();
}

QRectF SegmentedControl::segmentRect(qsizetype index) const
{
    // An index out of range yields an empty rect.
    return m_geometry.segments.value(index);
}

QAbstractButton *SegmentedControl::segmentButton(qsizetype index) const
{
    return m_group->button(int(index));
}

std::optional<qsizetype> SegmentedControl::focusedIndex() const
{
    for (qsizetype i = 0; i < m_options.size(); ++i)
        if (m_group->button(int(i))->hasFocus())
            return i;
    return std::nullopt;
}

void SegmentedControl::moveFocus(qsizetype from, int step)
{
    const qsizetype count = m_options.size();
    if (count == 0)
        return;
    // Wraps both ways: from 0 stepping -1 of 3 gives ((-1 % 3) + 3) % 3, which is 2.
    const qsizetype to = ((from + step) % count + count) % count;
    // The reason follows the direction, backtab when stepping back.
    m_group->button(int(to))->setFocus(step < 0 ? Qt::BacktabFocusReason : Qt::TabFocusReason);
}

// Tab reaches the chosen segment only; the others are reached with the arrows from there.
void SegmentedControl::updateTabStop()
{
    // With nothing chosen the first segment holds the stop.
    const qsizetype stop = std::max<qsizetype>(m_selected, 0);
    for (qsizetype i = 0; i < m_options.size(); ++i)
        m_group->button(int(i))->setFocusPolicy(i == stop ? Qt::TabFocus : Qt::NoFocus);
}

QSize SegmentedControl::sizeHint() const
{
    // The hint is always the natural layout, whatever size the control has now.
    return layoutFor(m_look, titles()).size.toSize();
}

void SegmentedControl::choose(qsizetype index)
{
    // The group is exclusive: pressing the chosen segment again leaves it checked.
    if (index < 0 || index >= m_options.size() || index == m_selected)
        return;
    // Only a real change reaches here, so both signals fire once per choice.
    setSelectedIndex(index);
    Q_EMIT indexChosen(index);
    Q_EMIT selectionChanged(m_options.at(index).value);
}

void SegmentedControl::relayout()
{
    for (qsizetype i = 0; i < m_options.size(); ++i)
        m_group->button(int(i))->setGeometry(m_geometry.segments.value(i).toAlignedRect());
}

void SegmentedControl::resizeEvent(QResizeEvent *)
{
    // Natural segments have fixed sizes, so only equal widths redivide on resize.
    if (m_look.equalWidths) {
        m_geometry = layoutFor(m_look, titles(), QSizeF(size()));
        relayout();
    }
}

// Drawing depends only on its arguments, so any look and geometry can be painted; save and restore
// leave the painter as it was given.
void SegmentedControl::paint(QPainter &painter, const SegmentLook &look, const Geometry &geometry,
                             const QList<QString> &titles, std::optional<qsizetype> chosen,
                             std::optional<qsizetype> hovered)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF plate(QPointF(0, 0), geometry.size);
    QPainterPath fill;
    // The fill may lie inset from the edge, while the rim below is always stroked half a point in.
    fill.addRoundedRect(plate.adjusted(look.plateInset, look.plateInset, -look.plateInset, -look.plateInset),
                        look.plateRadius, look.plateRadius);
    painter.fillPath(fill, look.plateFill);
    // The glass's lit rim, drawn inside its edge.
    QPainterPath rim;
    rim.addRoundedRect(plate.adjusted(0.5, 0.5, -0.5, -0.5), look.rimRadius, look.rimRadius);
    painter.strokePath(rim, QPen(look.rim, 1));

    painter.setFont(look.font());
    // Stops at the shorter of the titles and the segments.
    for (qsizetype i = 0; i < titles.size() && i < geometry.segments.size(); ++i) {
        const QRectF segment = geometry.segments.at(i);
        const bool lit = chosen == i;
        // Chosen wins over hovered; a transparent fill, as the panel look's hover, draws nothing.
        const QColor back = lit ? look.chosenFill : hovered == i ? look.hoveredFill : QColor(Qt::transparent);
        if (back.alpha() > 0) {
            QPainterPath shape;
            shape.addRoundedRect(segment, look.segmentRadius, look.segmentRadius);
            painter.fillPath(shape, back);
        }
        painter.setPen(lit ? look.chosenInk : look.otherInk);
        painter.drawText(segment, Qt::AlignCenter, titles.at(i));
    }
    painter.restore();
}

void SegmentedControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // A negative selection is passed as no chosen segment.
    paint(painter, m_look, m_geometry, titles(), m_selected >= 0 ? std::optional(m_selected) : std::nullopt,
          m_hovered);
}

std::optional<qsizetype> SegmentedControl::segmentAt(QPointF point) const
{
    for (qsizetype i = 0; i < m_geometry.segments.size(); ++i)
        if (m_geometry.segments.at(i).contains(point))
            return i;
    return std::nullopt;
}

void SegmentedControl::mousePressEvent(QMouseEvent *event)
{
    const std::optional<qsizetype> hit = segmentAt(event->position());
    // Other buttons and gaps go to QWidget; a left press chooses at once, without waiting for
    // release.
    if (!hit || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    choose(*hit);
}

void SegmentedControl::mouseMoveEvent(QMouseEvent *event)
{
    const std::optional<qsizetype> hit = segmentAt(event->position());
    // A repaint happens only when the hovered segment changes.
    if (hit != m_hovered) {
        m_hovered = hit;
        update();
    }
}

void SegmentedControl::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    // Leaving clears the hover so no segment stays lit.
    if (m_hovered) {
        m_hovered.reset();
        update();
    }
}

} // namespace velloran
