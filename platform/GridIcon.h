#pragma once
// Pictures drawn with a painter on a 16 by 16 grid, made into an icon at the sizes the lists, menus
// and tool bars use (16, 24, 32 and 48 pixels), each drawn afresh at its size rather than scaled.

#include <QIcon>
#include <functional>

class QPainter;

QIcon GridIcon(const std::function<void(QPainter&)>& Draw);
