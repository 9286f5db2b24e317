#include "base/NWCTBar.h"

#include <QEvent>

TNoWidthChangeToolBar::TNoWidthChangeToolBar(QWidget* Parent) : QToolBar(Parent) {}

TNoWidthChangeToolBar::TNoWidthChangeToolBar(const QString& Title, QWidget* Parent)
    : QToolBar(Title, Parent) {}

void TNoWidthChangeToolBar::BeginWidthChange() {
    FKeptWidth.BeginChange();
}

void TNoWidthChangeToolBar::EndWidthChange() {
    if (FKeptWidth.Changing()) FKeptWidth.EndChange(this);
}

bool TNoWidthChangeToolBar::event(QEvent* Event) {
    const bool handled = QToolBar::event(Event);
    // Polishing comes before the window's first layout, so the width is still the program's.
    if (Event->type() == QEvent::Polish) FKeptWidth.Create(this);
    return handled;
}

void TNoWidthChangeToolBar::resizeEvent(QResizeEvent* Event) {
    QToolBar::resizeEvent(Event);
    FKeptWidth.Resized(this);
}
