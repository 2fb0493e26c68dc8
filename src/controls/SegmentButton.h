// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/ControlButton.h"

namespace velloran {

class SegmentedControl;

// A segment of a segmented control as a button: named by its title, checked when chosen. It
// leaves its look and the pointer to the control, which paints every segment; it takes the
// keys while it has the focus (the arrows move along the segments) and draws the focus ring,
// in the control's parent so that it may reach past the plate.
class SegmentButton final : public ControlButton {
    Q_OBJECT

public:
    SegmentButton(SegmentedControl &control, qsizetype index, const QString &title);

    SegmentedControl &control() const { return m_control; }
    qsizetype index() const { return m_index; }

protected:
    void paintEvent(QPaintEvent *) override {}
    void keyPressEvent(QKeyEvent *event) override;
    QPainterPath focusShape() const override;
    QWidget *focusHost() const override;

private:
    SegmentedControl &m_control;
    qsizetype m_index;
};

} // namespace velloran
