#pragma once
// The tray icon of the main window: its three pictures, its menu (the transport, Restore and
// Exit), a click that pauses one double-click time later, a double click that restores, and
// minimising the window into the tray while the preferences ask for it.
//
// It owns no window: the icon, its menu and its timer are children of the main window, which
// hands it its commands, its preferences and how to bring back whatever stands in for it (the
// floating palette) when the user restores the program. It answers the settings' question of the
// tray (SettingsTrayHost).

#include "shell/mainwindow/MainSettings.h"

#include <QObject>
#include <functional>

class CommandControl;
class QMenu;
class QTimer;
class QWidget;
class TZRRxTrayIcon;
struct TPreferences;

class MainTray : public QObject, public SettingsTrayHost {
public:
    // RestoreStandIn restores whatever stands in for Window, answering whether there was one;
    // then Window itself stays as it is.
    MainTray(QWidget& Window, CommandControl& Commands, const TPreferences& Prefs,
             std::function<bool()> RestoreStandIn);

    // The icon is shown (the preference "Use Tray").
    void SetTrayIconActive(bool Active) override;
    // 0 normal, 1 playing, 2 paused; other values do nothing.
    void SetTrayIcon(int Icon);
    // While the player's error window shows, the tray's clicks and menu do nothing.
    void SetTrayIconEnabled(bool Enabled);
    void TrayClick();
    void TrayDblClick();
    void TrayTimerTimer();
    void pmitRestoreClick();
    // Shows the window, un-minimised in the state it had before (maximised, full screen or
    // normal).
    void ShowRestored();
    // The window is being minimised from state Before.
    void Minimizing(Qt::WindowStates Before);
    // The window was minimised, or restored from minimised.
    void AppMinimize();
    void AppRestore();
    // The window hidden into the tray is being shown again and is not yet on the screen: the
    // window manager may take it up minimised, which is no minimising by the user.
    bool Restoring() const { return FRestoring; }
    // The window manager took the window up minimised while it was being brought back.
    void RestoreAgain();
    // The task-bar window is hidden while the program lives in the tray.
    bool HiddenToTray() const { return FHiddenToTray; }
    // A double click came before the single-click delay ran out.
    bool TrayDoubleClicked() const { return FDoubleClicked; }

    // --- Designed parts -----------------------------------------------------------------------
    TZRRxTrayIcon* Tray = nullptr;
    QMenu* TrayPopupMenu = nullptr;
    QTimer* TrayTimer = nullptr;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QWidget& FWindow;
    CommandControl& FCommands;
    const TPreferences& FPrefs;
    std::function<bool()> FRestoreStandIn;
    bool FDoubleClicked = false;
    bool FHiddenToTray = false;
    bool FEnabled = true;
    bool FRestoring = false;
    Qt::WindowStates FStateBeforeMinimize;
};
