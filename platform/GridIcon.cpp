/*
 * Builds an icon by running one drawing callback on a fresh transparent pixmap for each size,
 * scaled so the callback's 16-unit grid fills it. The file also has helpers for closed polygons
 * and round-jointed strokes.
 */
#include "platform/GridIcon.h"

#include <QPainter>
#include <QPixmap>

QIcon GridIcon(const std::function<void(QPainter&)>& Draw) {
    QIcon icon;
    for (const int size : {16, 24, 32, 48}) {
        QPixmap picture(size, size);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        // For example, at 48 pixels the factor is 3, so the grid point (8, 8) lands on (24, 24).
        painter.scale(size / 16.0, size / 16.0);
        Draw(painter);
        // The painter is ended before the pixmap is handed to the icon.
        painter.end();
        icon.addPixmap(picture);
    }
    return icon;
}

QPainterPath Polygon(std::initializer_list<QPointF> Points) {
    QPainterPath path;
    bool first = true;
    for (const QPointF& point : Points) {
        if (first)
            path.moveTo(point);
        else
            path.lineTo(point);
        first = false;
    }
    // Joins the last point back to the first. No points gives an empty path.
    path.closeSubpath();
    return path;
}

void Shape(QPainter& P, const QPainterPath& Path, const QColor& Fill, const QColor& Edge,
           qreal Width) {
    // Pen and brush stay set on the caller's painter afterwards.
    P.setPen(QPen(Edge, Width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    P.setBrush(Fill);
    P.drawPath(Path);
}

void Line(QPainter& P, QPointF From, QPointF To, const QColor& Colour, qreal Width,
          Qt::PenCapStyle Cap) {
    P.setPen(QPen(Colour, Width, Qt::SolidLine, Cap, Qt::RoundJoin));
    P.drawLine(From, To);
}
