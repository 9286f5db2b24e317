#pragma once
// Where the program's own windows first stand.

class QWidget;

// Moves Form to the middle of the primary screen's work area (the screen less the desktop's
// panels); nothing without a screen.
void CentreOnScreen(QWidget* Form);

#include <QList>
#include <QRect>

// Where a window stored at Stored may stand among the screen areas Available (the screens
// connected now, less the desktop's panels): on the screen it overlaps most, shrunk to that
// screen and moved fully onto it when larger, and moved onto the nearest screen when it would show
// on none. Without
// screens it stays as stored.
QRect FitOnScreens(QRect Stored, const QList<QRect>& Available);
