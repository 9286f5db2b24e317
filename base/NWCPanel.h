#pragma once
// A panel that keeps its width: it stays as wide as it was when its window was created, whatever
// the layout around it does (the position, volume and rate panels of a tool-bar area). Nothing at
// run time changes that width.

#include "base/KeptWidth.h"

#include <QFrame>

class TNoWidthChangePanel : public QFrame {
    Q_OBJECT
public:
    explicit TNoWidthChangePanel(QWidget* Parent = nullptr);

    // The width held, -1 until the panel's window is created.
    int KeptWidthValue() const { return FKeptWidth.Value(); }

protected:
    bool event(QEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    KeptWidth FKeptWidth;
};
