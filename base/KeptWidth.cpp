#include "base/KeptWidth.h"

#include <QWidget>

namespace {
// A widget that was never resized still has Qt's placeholder geometry: it would take the width
// it asks for.
int CurrentWidth(const QWidget* Widget) {
    return Widget->testAttribute(Qt::WA_Resized) ? Widget->width() : Widget->sizeHint().width();
}
} // namespace

void KeptWidth::Create(QWidget* Widget) {
    if (Known()) return;
    FWidth = CurrentWidth(Widget);
    if (!FChanging) Hold(Widget);
}

void KeptWidth::EndChange(QWidget* Widget) {
    FChanging = false;
    FWidth = CurrentWidth(Widget);
    Hold(Widget);
}

void KeptWidth::Resized(QWidget* Widget) {
    if (!Known() || FChanging || Widget->width() == FWidth || FRestoreQueued) return;
    // Not from inside the resize: a size limit that is being set would override it again.
    FRestoreQueued = true;
    QMetaObject::invokeMethod(
        Widget, [this, Widget] { Restore(Widget); }, Qt::QueuedConnection);
}

void KeptWidth::Restore(QWidget* Widget) {
    FRestoreQueued = false;
    if (Known() && !FChanging) Hold(Widget);
}

void KeptWidth::Hold(QWidget* Widget) {
    Widget->setFixedWidth(FWidth);
}
