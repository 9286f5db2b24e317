#include "base/PopupSB.h"

#include <QContextMenuEvent>

TPopupSpeedButton::TPopupSpeedButton(QWidget* Parent) : SpeedButton(Parent) {}

void TPopupSpeedButton::mousePressEvent(QMouseEvent* Event) {
    PressWithMenu(Event, FPopupMenu);
}

void TPopupSpeedButton::contextMenuEvent(QContextMenuEvent* Event) {
    // Every mouse button drops the menu down, so the right one must not also open the parent's
    // context menu; a button without a menu leaves the parent's to it.
    if (FPopupMenu)
        Event->accept();
    else
        Event->ignore();
}
