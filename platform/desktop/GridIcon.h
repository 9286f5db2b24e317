#pragma once
// Pictures drawn with a painter on a 16 by 16 grid, made into an icon at the sizes the lists, menus
// and tool bars use (16, 24, 32 and 48 pixels), each drawn afresh at its size rather than scaled.

#include <QColor>
#include <QIcon>
#include <QPainterPath>
#include <QPointF>
#include <functional>
#include <initializer_list>

class QPainter;

QIcon GridIcon(const std::function<void(QPainter&)>& Draw);

// Strokes and shapes in grid units, as the pictures use them: a closed polygon; a path filled and
// edged (round joins); a straight line.
QPainterPath Polygon(std::initializer_list<QPointF> Points);
void Shape(QPainter& P, const QPainterPath& Path, const QColor& Fill, const QColor& Edge,
           qreal Width = 1);
void Line(QPainter& P, QPointF From, QPointF To, const QColor& Colour, qreal Width = 1,
          Qt::PenCapStyle Cap = Qt::FlatCap);
