#include "scenes/sleeveback/SleeveBackParts.h"

#include "paint/Fonts.h"
#include "paint/FractionText.h"
#include "scenes/sleeveback/PanelColours.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace velloran {

QLabel *panelLabel(const QString &text, const QFont &font, const QColor &colour, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->setTextFormat(Qt::PlainText);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

FractionLabel::FractionLabel(const QString &text, const QFont &font, const QColor &colour, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_colour(colour)
{
    setFont(font);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize FractionLabel::sizeHint() const
{
    return {int(std::ceil(fractions::width(m_text, font()))), int(std::ceil(QFontMetricsF(font()).height()))};
}

void FractionLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(m_colour);
    fractions::draw(p, {0, QFontMetricsF(font()).ascent()}, m_text, font());
}

// Notice.

Notice::Notice(const QString &text, const QString &button, QWidget *parent)
    : QFrame(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 10, 10);
    row->setSpacing(10);
    m_label = panelLabel(text, fonts::font(fonts::sans(), 13), panel::bright(), this);
    m_label->setWordWrap(true);
    row->addWidget(m_label, 1);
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
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    p.fillPath(shape, panel::ember(30));
    p.strokePath(shape, QPen(panel::ember(90), 1));
}

} // namespace velloran
