// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/ControlButton.h"

#include <QColor>
#include <QFont>

#include <functional>
#include <optional>

namespace velloran {

// How a pill looks, as data: its type, its size, its corners and the colours of each state.
struct PillLook {
    // The colours of one state: the fill from top to bottom, the rim (transparent for none)
    // and the ink of the title.
    struct Face {
        QColor top;
        QColor bottom;
        QColor rim;
        QColor ink;
    };

    // The title's font, made anew when the desktop's font changes.
    std::function<QFont()> font;
    double height = 30;
    // Room beside the title on either side.
    double padding = 14;
    // The corners' radius on the button's edge; none for round ends.
    std::optional<double> radius;
    // How far inside the button's edge the fill lies (the rim always lies half a point in).
    double fillInset = 0.5;
    // Pressed, the face shrinks to 97 % about its centre.
    bool shrinksWhenPressed = false;
    Face rest;
    Face hovered;
    Face pressed;
    // Disabled, the rest face at this opacity.
    double disabledOpacity = 1;

    // The rounded text button on dark glass; the primary one printed in cream.
    static PillLook glass(bool primary);
    // The larger plate of a dialog over a browsing scene; the prominent one lit cream.
    static PillLook plate(bool prominent);
};

// A rounded text button, painted by its look.
class PillButton : public ControlButton {
    Q_OBJECT

public:
    PillButton(const QString &title, bool primary, QWidget *parent = nullptr);
    PillButton(const QString &title, PillLook look, QWidget *parent = nullptr);

    const PillLook &look() const { return m_look; }
    QSize sizeHint() const override;
    // The size the pill takes, before it is rounded to whole points.
    QSizeF faceSize() const;

    // Places the face exactly on `face`, which may start between two pixels (a pair of pills
    // centred in a scene); the button covers the whole points around it.
    void placeFace(const QRectF &face);
    // The button painted at this opacity, as the scene it lies on fades.
    void setOpacity(double opacity);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    QPainterPath focusShape() const override;

private:
    QRectF faceRect() const;
    QPainterPath outline(const QRectF &face, double inset) const;

    PillLook m_look;
    QPointF m_faceOffset;
    double m_opacity = 1;
};

} // namespace velloran
