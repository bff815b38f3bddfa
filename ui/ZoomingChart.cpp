#include "lumavex/ui/ZoomingChart.h"

#include <QKeyEvent>
#include <QWheelEvent>
#include <cmath>

namespace lumavex::ui {

void ZoomingChart::wheelEvent(QWheelEvent* event) {
    const double notches = event->angleDelta().y() / 120.0;
    if (notches == 0.0 || !zoomable()) {
        QChartView::wheelEvent(event);
        return;
    }
    zoomAbout(std::pow(kZoomStep, notches), event->position());
    event->accept();
}

bool ZoomingChart::zoomKey(const QKeyEvent& event) {
    const QRectF area = chart()->plotArea();
    const QPointF middle = mapFromScene(chart()->mapToScene(area.center()));
    const bool shift = (event.modifiers() & Qt::ShiftModifier) != 0;
    bool used = (event.modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) == 0;
    switch (event.key()) {
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            zoomAbout(kZoomStep, middle);
            break;
        case Qt::Key_Minus:
            zoomAbout(1.0 / kZoomStep, middle);
            break;
        case Qt::Key_Home:
            if (used && shift) {
                fitWholeSweep();
            } else if (used) {
                fit();
            }
            break;
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down: {
            used = used && shift;
            if (used) {
                const double dx = area.width() * kPanKeyFraction;
                const double dy = area.height() * kPanKeyFraction;
                const int key = event.key();
                panByPixels(QPointF(key == Qt::Key_Left    ? -dx
                                    : key == Qt::Key_Right ? dx
                                                           : 0.0,
                                    key == Qt::Key_Down ? -dy
                                    : key == Qt::Key_Up ? dy
                                                        : 0.0));
            }
            break;
        }
        default:
            used = false;
    }
    return used;
}

QPointF ZoomingChart::plotPointAt(QPointF viewPosition) const {
    const QChart& shown = *chart();
    const QPointF at = shown.mapFromScene(mapToScene(viewPosition.toPoint()));
    return shown.plotArea().contains(at) ? at : shown.plotArea().center();
}

std::optional<QRectF> ZoomingChart::plotBoxOf(const QRectF& viewRect) const {
    const QChart& shown = *chart();
    const QRectF box = QRectF(shown.mapFromScene(mapToScene(viewRect.topLeft().toPoint())),
                              shown.mapFromScene(mapToScene(viewRect.bottomRight().toPoint())))
                           .normalized()
                           .intersected(shown.plotArea());
    if (box.width() < 2.0 || box.height() < 2.0) {
        return std::nullopt;
    }
    return box;
}

}  // namespace lumavex::ui
