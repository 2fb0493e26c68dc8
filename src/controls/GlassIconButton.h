// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/ControlButton.h"

namespace velloran {

// A small round glass button with a drawn icon, for the headers of panels. Its tip names it
// to assistive technology unless its creator names it otherwise.
class GlassIconButton : public ControlButton {
    Q_OBJECT

public:
    enum class Icon { pin, pinFill, chevronLeft, chevronRight, reload };

    GlassIconButton(Icon icon, bool on, const QString &tip, QWidget *parent = nullptr);
    Icon icon() const { return m_icon; }
    QSize sizeHint() const override { return {28, 28}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    QPainterPath focusShape() const override;

private:
    Icon m_icon;
    bool m_on;
};

} // namespace velloran
