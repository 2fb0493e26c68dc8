// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/sleeveback/SleeveBackParts.h"

#include "controls/AccessibleParts.h"
#include "paint/Fonts.h"
#include "paint/FractionText.h"
#include "scenes/sleeveback/PanelColours.h"
#include "scenes/sleeveback/SleeveBackRules.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>

#include <cmath>

namespace velloran {

// Mouse events pass through to whatever lies beneath, and the text is plain, so any markup in a
// title shows as typed.
QLabel *panelLabel(const QString &text, const QFont &font, const QColor &colour, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->setTextFormat(Qt::PlainText);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A screen reader is given the sentence-case form only when it differs from the displayed
    // text; otherwise the label is read as shown.
    if (const QString said = sleeveback::sentenceCase(text); said != text)
        label->setAccessibleName(said);
    return label;
}

namespace {

// The text laid out in lines of `width`, as a word-wrapping label sets them: the font's
// leading between lines, each line on a whole pixel. Gives the height the lines take.
qreal layOutLines(QTextLayout &layout, qreal width)
{
    QTextOption option;
    // Breaking inside a word is allowed, so a word longer than the line is split rather than
    // widening the label.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    const qreal leading = QFontMetricsF(layout.font()).leading();
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // A width of zero or less still lays out, one unit per line, instead of failing.
        line.setLineWidth(std::max<qreal>(1, width));
        // Leading goes between lines only, then each top is rounded up to a whole pixel: with line
        // height 17.3 and leading 1, the second line starts at ceil(18.3) = 19.
        if (line.lineNumber() > 0)
            height += leading;
        height = std::ceil(height);
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    return height;
}

} // namespace

WrappingLabel::WrappingLabel(const QString &text, const QFont &font, const QColor &colour, QWidget *parent)
    : QLabel(text, parent)
{
    setFont(font);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, colour);
    setPalette(palette);
    setTextFormat(Qt::PlainText);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setWordWrap(true);
}

int WrappingLabel::heightForWidth(int width) const
{
    QTextLayout layout(text(), font());
    // Same layout as the painting uses, so the height asked for matches the lines drawn.
    return int(std::ceil(layOutLines(layout, width)));
}

QSize WrappingLabel::sizeHint() const
{
    // The text on one line where it fits the panel, else at the panel's width.
    const int natural = int(std::ceil(QFontMetricsF(font()).horizontalAdvance(text())));
    // A text wider than 300 asks for 300 and the height it wraps to there; e.g. natural 450 gives
    // width 300.
    const int width = std::min(natural, 300);
    return {width, heightForWidth(width)};
}

QSize WrappingLabel::minimumSizeHint() const
{
    const QFontMetrics metrics(font());
    // The label may shrink to four average characters (or less for shorter text), one line high,
    // since it can wrap.
    return {std::min(metrics.horizontalAdvance(text()), 4 * metrics.averageCharWidth()), metrics.height()};
}

void WrappingLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(palette().color(QPalette::WindowText));
    QTextLayout layout(text(), font());
    const qreal height = layOutLines(layout, width());
    // Centred only when the alignment asks for it; overflowing text is clamped to start at the
    // top.
    const qreal top = alignment() & Qt::AlignVCenter ? std::max<qreal>(0, (this->height() - height) / 2) : 0;
    layout.draw(&p, QPointF(0, top));
}

FractionLabel::FractionLabel(const QString &text, const QFont &font, const QColor &colour, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_colour(colour)
{
    setFont(font);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    accessible::readAsLabel(*this, [this] { return m_text; });
}

QSize FractionLabel::sizeHint() const
{
    // The width comes from the same fraction measure used to draw, so the drawn text fits the
    // hint.
    return {int(std::ceil(fractions::width(m_text, font()))), int(std::ceil(QFontMetricsF(font()).height()))};
}

void FractionLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(m_colour);
    // The baseline sits at the font's ascent, putting the text's top at the widget's top.
    fractions::draw(p, {0, QFontMetricsF(font()).ascent()}, m_text, font());
}

// Notice.

Notice::Notice(const QString &text, const QString &button, QWidget *parent)
    : QFrame(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 10, 10);
    row->setSpacing(10);
    m_label = new WrappingLabel(text, fonts::text(fonts::sans(), 13), panel::bright(), this);
    row->addWidget(m_label, 1);
    // With no button text there is no button, and button() returns null.
    if (!button.isEmpty()) {
        m_button = new PillButton(button, true, this);
        connect(m_button, &QAbstractButton::clicked, this, &Notice::performed);
        row->addWidget(m_button, 0, Qt::AlignVCenter);
    }
}

QString Notice::text() const
{
    return m_label->text();
}

void Notice::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // Inset by half a pixel so the one-pixel edge falls on whole pixels.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    p.fillPath(shape, panel::ember(30));
    p.strokePath(shape, QPen(panel::ember(90), 1));
}

} // namespace velloran
