#pragma once
// Where the program's own windows first stand, and the placements they keep between runs.

class QWidget;
class QString;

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

// --- Placements kept in the settings ------------------------------------------------------------
// Each window keeps its placement in a section of its own below PlacementKey(): "Left", "Top",
// "Width" and "Height" as decimal numbers.

// The registry key below which the program's windows keep their placement.
QString PlacementKey();
// The screen areas a window may use now: every connected screen less the desktop's panels.
QList<QRect> AvailableScreenAreas();
// A stored number of Section; a missing value, or one that is not a number, gives Default.
int ReadPlacementValue(const QString& Section, const QString& Name, int Default);
// Stores Value unless it is stored already, so that a run that changed nothing leaves the
// settings file as it was.
void WritePlacementValue(const QString& Section, const QString& Name, int Value);
// The placement stored in Section, each value missing or not a number taken from Defaults, fitted
// onto the screens connected now: screens come and go between runs, and a window must open where
// it can be seen.
QRect ReadPlacement(const QString& Section, const QRect& Defaults);
// Stores Bounds in Section (only the values that changed).
void WritePlacement(const QString& Section, const QRect& Bounds);
