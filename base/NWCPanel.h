#pragma once
// A panel that keeps its width: it stays as wide as it was when its window was created, whatever
// the layout around it does (the position, volume and rate panels of a tool-bar area). Nothing at
// run time changes that width.

#include "base/KeptWidth.h"

#include <QFrame>

class TNoWidthChangePanel : public WidthKeeping<QFrame> {
    Q_OBJECT
public:
    explicit TNoWidthChangePanel(QWidget* Parent = nullptr);
};
