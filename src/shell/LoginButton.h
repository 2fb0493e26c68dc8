// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/ControlButton.h"

#include <QVariantAnimation>

namespace velloran {

// A button of the login card: it shrinks to 97 % and darkens slightly while pressed, easing
// out over 0.12 s. Subclasses paint their face in paintFace(), with the focus ring where
// showsFocusRing() says, so that the ring is pressed with the face; the press is applied
// around it.
class LoginButton : public ControlButton {
    Q_OBJECT

public:
    explicit LoginButton(QWidget *parent = nullptr);

    // 0 at rest, 1 fully pressed.
    qreal pressAmount() const { return m_press; }

protected:
    virtual void paintFace(QPainter &painter, const QRectF &face) = 0;
    void paintEvent(QPaintEvent *event) override;
    QWidget *focusHost() const override { return nullptr; }

private:
    void animateTo(qreal target);

    QVariantAnimation m_animation;
    qreal m_press = 0;
};

} // namespace velloran
