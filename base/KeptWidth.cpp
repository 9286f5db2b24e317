#include "base/KeptWidth.h"

#include <QLayout>
#include <QWidget>

namespace {
// A widget that was never resized still has Qt's placeholder geometry: it takes the width it
// asks for. That width depends on its children, which are polished only after it, and on the
// layout's sizes, which were worked out from the unpolished children.
int CurrentWidth(QWidget* Widget) {
    if (Widget->testAttribute(Qt::WA_Resized)) return Widget->width();
    for (QWidget* child : Widget->findChildren<QWidget*>())
        child->ensurePolished();
    if (QLayout* layout = Widget->layout()) layout->invalidate();
    return Widget->sizeHint().width();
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
