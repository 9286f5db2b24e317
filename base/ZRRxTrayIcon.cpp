#include "base/ZRRxTrayIcon.h"

#include <QMenu>

namespace {
std::optional<bool> gInjectedTrayPresence;
}

TZRRxTrayIcon::TZRRxTrayIcon(QObject* Parent) : QObject(Parent) {
    FTrayIcon = new QSystemTrayIcon(this);
    connect(FTrayIcon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) { Activate(reason); });
}

TZRRxTrayIcon::~TZRRxTrayIcon() = default;

bool TZRRxTrayIcon::Active() const {
    return FActive && SystemTrayPresent();
}

void TZRRxTrayIcon::SetActive(bool Value) {
    FActive = Value;
    UpdateTrayIcon();
}

void TZRRxTrayIcon::SetIcon(const QIcon& Value) {
    FIcon = Value;
    FTrayIcon->setIcon(Value);
    UpdateTrayIcon();
}

void TZRRxTrayIcon::SetHint(const QString& Value) {
    FHint = Value;
    FTrayIcon->setToolTip(Value);
}

void TZRRxTrayIcon::SetPopupMenu(QMenu* Value) {
    FPopupMenu = Value;
    FTrayIcon->setContextMenu(Value);
}

void TZRRxTrayIcon::Activate(QSystemTrayIcon::ActivationReason Reason) {
    if (!Active()) return;
    switch (Reason) {
    case QSystemTrayIcon::Trigger:
        Click(Qt::LeftButton);
        break;
    case QSystemTrayIcon::MiddleClick:
        Click(Qt::MiddleButton);
        break;
    case QSystemTrayIcon::DoubleClick:
        DblClick();
        break;
    default:
        // The tray shows the pop-up menu itself.
        break;
    }
}

void TZRRxTrayIcon::Click(Qt::MouseButton Button) {
    if (OnClick) OnClick(this, Button);
}

void TZRRxTrayIcon::DblClick() {
    if (OnDblClick) OnDblClick(this);
}

bool TZRRxTrayIcon::SystemTrayPresent() {
    return gInjectedTrayPresence.value_or(QSystemTrayIcon::isSystemTrayAvailable());
}

void TZRRxTrayIcon::InjectSystemTrayPresence(std::optional<bool> Present) {
    gInjectedTrayPresence = Present;
}

void TZRRxTrayIcon::UpdateTrayIcon() {
    // Only a real tray can take the icon, and a tray refuses one without a picture. A tray that
    // appears later gets the icon when it is next switched on or given a picture.
    FTrayIcon->setVisible(FActive && !FIcon.isNull() && QSystemTrayIcon::isSystemTrayAvailable());
}
