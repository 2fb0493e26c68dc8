#pragma once

#include "controls/ControlButton.h"

namespace velloran {

// A rounded text button on dark glass; the primary one is printed in cream.
class PillButton : public ControlButton {
    Q_OBJECT

public:
    PillButton(const QString &title, bool primary, QWidget *parent = nullptr);
    bool isPrimary() const { return m_primary; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    QPainterPath focusShape() const override;

private:
    bool m_primary;
};

} // namespace velloran
