/*
 * Evaluates one shared cubic Bézier easing, built on the first call, with 0 and 1 returned
 * directly at and beyond the ends.
 */
#include "CourbeDouce.h"

#include <QtCore/QEasingCurve>
#include <QtCore/QPointF>

double Courbes::douce(double t) {
    static const QEasingCurve courbe = [] {
        QEasingCurve c(QEasingCurve::BezierSpline);
        c.addCubicBezierSegment(QPointF(0.2, 0.8), QPointF(0.2, 1.0), QPointF(1, 1));
        return c;
    }();
    return t <= 0 ? 0 : t >= 1 ? 1 : courbe.valueForProgress(t);
}
