#pragma once
// The tray icon: a picture with a hint and a pop-up menu in the desktop's system tray, with a
// click and a double-click event. A double click fires OnDblClick and nothing else: it does not
// also run the pop-up menu's default item.
//
// The icon is active only while the program has switched it on and a system tray exists, so
// that nothing is ever hidden to a tray that is not there. For machines without a tray the
// tray's presence can be injected, and Activate takes clicks as the tray would send them.

#include "platform/app/Classes.h"

#include <QIcon>
#include <QPointer>
#include <QSystemTrayIcon>
#include <optional>

class QMenu;

using TTrayClickEvent = std::function<void(QObject* Sender, Qt::MouseButton Button)>;

class TZRRxTrayIcon : public QObject {
    Q_OBJECT
public:
    explicit TZRRxTrayIcon(QObject* Parent = nullptr);
    ~TZRRxTrayIcon() override;

    // Switched on and a system tray exists.
    bool Active() const;
    // Switches the icon on or off; it shows only where a tray exists.
    void SetActive(bool Value);

    QIcon Icon() const { return FIcon; }
    void SetIcon(const QIcon& Value);
    QString Hint() const { return FHint; }
    void SetHint(const QString& Value);
    // The menu of a right click; not owned.
    QMenu* PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(QMenu* Value);

    // A left or middle click on the icon.
    TTrayClickEvent OnClick;
    TNotifyEvent OnDblClick;

    // What the tray reports of the user's clicks: a trigger is a left click. Ignored while the
    // icon is not active, as a tray shows no inactive icon to click.
    void Activate(QSystemTrayIcon::ActivationReason Reason);

    // Whether the desktop has a system tray, or the injected answer while one is set.
    static bool SystemTrayPresent();
    // Makes SystemTrayPresent answer Present; std::nullopt asks the desktop again.
    static void InjectSystemTrayPresence(std::optional<bool> Present);

protected:
    virtual void Click(Qt::MouseButton Button);
    virtual void DblClick();

private:
    void UpdateTrayIcon();

    QSystemTrayIcon* FTrayIcon = nullptr;
    bool FActive = false;
    QIcon FIcon;
    QString FHint;
    QPointer<QMenu> FPopupMenu;
};
