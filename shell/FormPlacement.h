#pragma once
// Where the program's own windows first stand.

class QWidget;

// Moves Form to the middle of the primary screen's work area (the screen less the desktop's
// panels); nothing without a screen.
void CentreOnScreen(QWidget* Form);
