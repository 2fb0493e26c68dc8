// SPDX-License-Identifier: GPL-3.0-or-later
#include "paint/LiveResize.h"

#include "paint/DevicePixelCopy.h"

#include <QPaintEvent>
#include <QPainter>

namespace velloran {

LiveResize::LiveResize(const Clock &clock, QWidget &parent)
    : QWidget(&parent)
    , m_clock(clock)
{
    // Opaque: the window leaves what lies under it unpainted.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

bool LiveResize::step(Scene scene)
{
    QWidget *parent = parentWidget();
    if (!isCovering()) {
        QWidget *widget = scene.widget;
        if (!widget || !widget->isVisible() || widget->size().isEmpty() || widget->size() == parent->size())
            return false;
        // The scene's frame as it stands, children and all, in the window's pixels.
        const qreal dpr = widget->devicePixelRatioF();
        m_frame = QImage(widget->size() * dpr, QImage::Format_RGB32);
        m_frame.setDevicePixelRatio(dpr);
        widget->render(&m_frame);
        m_scene = std::move(scene);
        show();
    }
    // A step after the scene was fitted (its drawings still coming) has it fitted again once
    // the size is still; the frame kept meanwhile is the one stretched.
    m_fitted = false;
    setGeometry(parent->rect());
    m_lastStep = m_clock.now();
    m_frames.start();
    update();
    return true;
}

void LiveResize::cancel()
{
    if (isCovering())
        uncover();
}

void LiveResize::advanceFrame()
{
    m_frames.next();
    if (!isCovering()) {
        m_frames.stop();
        return;
    }
    if (!m_fitted) {
        if (secondsBetween(m_lastStep, m_clock.now()) < stillSeconds)
            return;
        m_fitted = true;
        m_scene.fit();
    }
    if (!m_scene.ready || m_scene.ready())
        uncover();
}

void LiveResize::uncover()
{
    m_scene = {};
    m_fitted = false;
    m_frame = QImage();
    m_frames.stop();
    hide();
    Q_EMIT uncovered();
}

void LiveResize::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    if (m_frame.isNull()) {
        painter.fillRect(event->rect(), Qt::black);
        return;
    }
    // Stretched without smoothing: each pixel is taken from the nearest one kept.
    if (!stretchDevicePixels(painter, QRectF(rect()), m_frame))
        painter.drawImage(QRectF(rect()), m_frame);
}

} // namespace velloran
