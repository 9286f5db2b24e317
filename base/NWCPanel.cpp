/*
 * Constructs the panel by handing its parent to the WidthKeeping base.
 */
#include "base/NWCPanel.h"

TNoWidthChangePanel::TNoWidthChangePanel(QWidget* Parent) : WidthKeeping(Parent) {}
