#pragma once
// A tool bar that keeps its width. A main window's tool-bar area sizes its bars itself (the
// last bar of a line reaches to the line's end); this bar stays as wide as it was when its
// window was created, unless the program opens a width change with BeginWidthChange and closes
// it with EndWidthChange: the width it has then is kept from then on. Inside the change the
// width is set with its limits, as FitToolBarWidth does (setFixedWidth): a plain resize would
// leave the bar to the tool-bar area, which lays it out again at once.
//
// The width is kept whatever the orientation, so the bar belongs in a horizontal tool-bar area.

#include "base/KeptWidth.h"

#include <QToolBar>

class TNoWidthChangeToolBar : public WidthKeeping<QToolBar> {
    Q_OBJECT
public:
    explicit TNoWidthChangeToolBar(QWidget* Parent = nullptr);
    TNoWidthChangeToolBar(const QString& Title, QWidget* Parent = nullptr);

    // Between the two the bar takes the width it is given; EndWidthChange keeps the last one.
    void BeginWidthChange();
    void EndWidthChange();
};
