#include "base/NWCPanel.h"

#include <QEvent>

TNoWidthChangePanel::TNoWidthChangePanel(QWidget* Parent) : QFrame(Parent) {}

bool TNoWidthChangePanel::event(QEvent* Event) {
    const bool handled = QFrame::event(Event);
    if (Event->type() == QEvent::Polish) FKeptWidth.Create(this);
    return handled;
}

void TNoWidthChangePanel::resizeEvent(QResizeEvent* Event) {
    QFrame::resizeEvent(Event);
    FKeptWidth.Resized(this);
}
