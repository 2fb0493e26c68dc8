// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/ControlButton.h"

namespace velloran {

// A list row: a button whose label is laid out inside it; it shows a background when
// highlighted, hovered or pressed. Assistive technology reads it by the texts inside it
// unless its creator names it.
class RowButton : public ControlButton {
    Q_OBJECT

public:
    explicit RowButton(bool highlighted, QWidget *parent = nullptr);
    bool isHighlighted() const { return m_highlighted; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    QPainterPath focusShape() const override;

private:
    bool m_highlighted;
};

} // namespace velloran
