// SPDX-License-Identifier: GPL-3.0-or-later
#include "paint/TimingCurves.h"

#include <QPointF>

namespace velloran::timing {

QEasingCurve cubic(qreal x1, qreal y1, qreal x2, qreal y2)
{
    // The spline starts at (0, 0), and this single segment ends at (1, 1), so only the two control
    // points shape the curve.
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1.0, 1.0));
    return curve;
}

// These use the same control points as CSS's ease-in-out, ease-in and ease-out.
QEasingCurve easeInOut() { return cubic(0.42, 0.0, 0.58, 1.0); }
QEasingCurve easeIn() { return cubic(0.42, 0.0, 1.0, 1.0); }
QEasingCurve easeOut() { return cubic(0.0, 0.0, 0.58, 1.0); }
QEasingCurve linear() { return QEasingCurve(QEasingCurve::Linear); }

} // namespace velloran::timing
