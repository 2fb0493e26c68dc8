// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/FocusHalo.h"

#include "paint/FocusRing.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QPainter>

namespace velloran {

namespace {

// A scroll area's viewport clips what scrolls in it: the ring stays inside, as its control does.
bool isViewport(const QWidget &widget)
{
    // A widget counts as a viewport only when its parent scroll area names it as its viewport, not
    // for any other child of the area.
    const auto *area = qobject_cast<const QAbstractScrollArea *>(widget.parentWidget());
    return area && area->viewport() == &widget;
}

} // namespace

FocusHalo::FocusHalo(QWidget *target, QWidget *host, Shape shape)
    : QFocusFrame(host)
    , m_target(target)
    , m_host(host)
    , m_shape(std::move(shape))
{
    // The ring lets the pointer through to what lies under it, never takes the focus, and stays
    // hidden until setLit lights it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
    // The target and each ancestor up to its window are watched, so moving, resizing, showing or
    // hiding any of them moves the ring.
    for (QWidget *w = target; w; w = w->parentWidget()) {
        w->installEventFilter(this);
        if (w->isWindow())
            break;
    }
    connect(target, &QObject::destroyed, this, &QObject::deleteLater);
}

void FocusHalo::setLit(bool lit)
{
    m_lit = lit;
    follow();
}

QWidget *FocusHalo::roomyHost(const QRectF &ring) const
{
    // The first host, or the nearest ancestor of it that holds the whole ring.
    QWidget *host = m_host;
    // A target filling a 100 by 30 host, with a ring bounds of (-3, -3, 106, 36), does not fit, so
    // the parent is tried; the climb stops at a window, a viewport or the top.
    while (host) {
        const QRectF there = ring.translated(m_target->mapTo(host, QPoint(0, 0)));
        QWidget *up = host->parentWidget();
        if (QRectF(host->rect()).contains(there) || host->isWindow() || isViewport(*host) || !up)
            return host;
        host = up;
    }
    return host;
}

void FocusHalo::follow()
{
    if (!m_lit || !m_target || !m_target->isVisible() || !m_host) {
        hide();
        return;
    }
    const QPainterPath shape = m_shape();
    QWidget *host = roomyHost(FocusRing::bounds(shape.boundingRect()));
    // The ring is moved to whichever host can now hold it.
    if (parentWidget() != host)
        setParent(host);
    const QPainterPath path = shape.translated(m_target->mapTo(host, QPoint(0, 0)));
    const QRect area = FocusRing::bounds(path.boundingRect()).toAlignedRect();
    // The path is kept relative to the ring's own corner: a ring whose bounds start at (7, 17) in
    // the host is shifted by (-7, -17).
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
        // A ring that is not lit ignores moves, and events of the ring itself never start another
        // follow, whose own setGeometry would make them.
        if (m_lit && watched != this)
            follow();
        break;
    default:
        break;
    }
    // The ring only watches: every event goes on to its widget.
    return QObject::eventFilter(watched, event);
}

void FocusHalo::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    FocusRing::paint(painter, m_path);
}

} // namespace velloran
