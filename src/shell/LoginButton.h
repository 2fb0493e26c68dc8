// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/ControlButton.h"
#include "paint/FrameClock.h"

namespace velloran {

// A button of the login card: it shrinks to 97 % and darkens slightly while pressed, easing
// out over 0.12 s on the window's frame clock. Subclasses paint their face in paintFace(), with the focus ring where
// showsFocusRing() says, so that the ring is pressed with the face; the press is applied
// around it.
class LoginButton : public ControlButton {
    Q_OBJECT

public:
    explicit LoginButton(const Clock &clock, QWidget *parent = nullptr);

    // 0 at rest, 1 fully pressed.
    qreal pressAmount() const { return m_press.value(); }

protected:
    virtual void paintFace(QPainter &painter, const QRectF &face) = 0;
    void paintEvent(QPaintEvent *event) override;
    QWidget *focusHost() const override { return nullptr; }
    FrameSubscription &frames() { return m_frames; }

private:
    FrameSubscription m_frames;
    FrameTween m_press;
};

} // namespace velloran
