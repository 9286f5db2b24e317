/*
 * Forwards construction to WidthKeeping and opens or closes width changes on the FKeptWidth state
 * it holds.
 */
#include "base/NWCTBar.h"

TNoWidthChangeToolBar::TNoWidthChangeToolBar(QWidget* Parent) : WidthKeeping(Parent) {}

TNoWidthChangeToolBar::TNoWidthChangeToolBar(const QString& Title, QWidget* Parent)
    : WidthKeeping(Title, Parent) {}

void TNoWidthChangeToolBar::BeginWidthChange() {
    FKeptWidth.BeginChange();
}

void TNoWidthChangeToolBar::EndWidthChange() {
    // Checking Changing first makes an EndWidthChange without a matching BeginWidthChange do
    // nothing.
    if (FKeptWidth.Changing()) FKeptWidth.EndChange(this);
}
