#include "controls/FocusHalo.h"

#include "paint/FocusRing.h"

#include <QEvent>
#include <QPainter>

namespace velloran {

FocusHalo::FocusHalo(QWidget *target, QWidget *host, Shape shape)
    : QFocusFrame(host)
    , m_target(target)
    , m_shape(std::move(shape))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
    for (QWidget *w = target; w && w != host; w = w->parentWidget())
        w->installEventFilter(this);
    connect(target, &QObject::destroyed, this, &QObject::deleteLater);
}

void FocusHalo::setLit(bool lit)
{
    m_lit = lit;
    follow();
}

void FocusHalo::follow()
{
    if (!m_lit || !m_target || !m_target->isVisible() || !parentWidget()) {
        hide();
        return;
    }
    const QPoint origin = m_target->mapTo(parentWidget(), QPoint(0, 0));
    const QPainterPath path = m_shape().translated(origin);
    const QRect area = FocusRing::bounds(path.boundingRect()).toAlignedRect();
    m_path = path.translated(-area.topLeft());
    setGeometry(area);
    show();
    raise();
    update();
}

bool FocusHalo::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        if (m_lit)
            follow();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void FocusHalo::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    FocusRing::paint(painter, m_path);
}

} // namespace velloran
