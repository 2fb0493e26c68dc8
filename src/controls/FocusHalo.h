// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPainterPath>
#include <QPointer>
#include <QFocusFrame>

#include <functional>

namespace velloran {

// A control's focus ring, drawn in a widget of its own that lies over the control in one of
// its ancestors, so the ring may reach past the control's edges: the host given, or the
// nearest ancestor above it with room for the whole ring (never past a scroll area's
// viewport, which clips the ring as it clips the control). It follows the control as the
// control or any ancestor moves, and takes no input. A focus frame, so assistive technology
// leaves it out.
class FocusHalo : public QFocusFrame {
public:
    // The outline the ring goes around, in the target's points.
    using Shape = std::function<QPainterPath()>;

    FocusHalo(QWidget *target, QWidget *host, Shape shape);

    // Shows the ring while `lit`; called again when the shape changed.
    void setLit(bool lit);
    bool isLit() const { return m_lit; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void follow();
    QWidget *roomyHost(const QRectF &ring) const;

    QPointer<QWidget> m_target;
    QPointer<QWidget> m_host;
    Shape m_shape;
    QPainterPath m_path;
    bool m_lit = false;
};

} // namespace velloran
