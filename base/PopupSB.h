#pragma once
// A speed button that drops its pop-up menu down under itself when pressed (the rate button
// beside the rate bar). Without a menu it is a plain speed button.

#include "base/SpeedButton.h"

#include <QMenu>
#include <QPointer>

class TPopupSpeedButton : public SpeedButton {
    Q_OBJECT
public:
    explicit TPopupSpeedButton(QWidget* Parent = nullptr);

    // Not owned; the button forgets a menu that is destroyed.
    QMenu* PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(QMenu* Menu) { FPopupMenu = Menu; }

protected:
    void mousePressEvent(QMouseEvent* Event) override;
    void contextMenuEvent(QContextMenuEvent* Event) override;

private:
    QPointer<QMenu> FPopupMenu;
};
