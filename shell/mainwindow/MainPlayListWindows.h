#pragma once
// What the play-list windows (and the floating palette's pop-up) ask of the main window, answered
// as a part of it: the menus, bars and commands a window copies come from the designed controls
// and the command table, the list appearance from the settings, the status display and the play
// coordination from their own parts, a closing window leaves the window list.
//
// Three answers are the main window's own work on a pane (binding its events, its button status
// and Esc while the window is disabled); the part reaches them through the callables it is
// given (WindowLinks), never through the window itself.

#include "shell/playlists/PlayListWindow.h"
#include "shell/playlists/PlayListWindowList.h"

#include <QPointer>
#include <functional>
#include <memory>

class CommandControl;
class MainPlay;
class MainSettings;
class MainStatus;
struct MainControls;

class MainPlayListWindows final : public PlayListWindowHost {
public:
    // What the part reaches of the window beyond its parts.
    struct WindowLinks {
        // Binds a window's pane as the main window's panes are bound.
        std::function<void(TCompoundPL*, TfrmPlayList*)> BindPane;
        // A window's pane changed its buttons: the main window's actions follow.
        std::function<void(TCompoundPL*)> ChangeButtonStatus;
        // Esc while a long operation keeps the main window disabled; true when it took the key.
        std::function<bool(int)> FormKeyPress;
    };

    // Window is the main window whose designed controls Controls are. The settings, the status
    // display and the play coordination are made after this part and may be gone before it: it
    // reads them where they stand when a window asks. Everything outlives this object.
    MainPlayListWindows(QMainWindow& Window, MainControls& Controls, CommandControl& Commands,
                        const TPreferences& Prefs, const std::unique_ptr<MainSettings>& Settings,
                        const QPointer<MainStatus>& Status, const std::unique_ptr<MainPlay>& Play,
                        TFormList& Windows, WindowLinks Links);
    MainPlayListWindows(const MainPlayListWindows&) = delete;
    MainPlayListWindows& operator=(const MainPlayListWindows&) = delete;

    QWidget* HostWindow() override;
    QMenuBar* MainMenu() override;
    QToolBar* StandardToolBar() override;
    QList<TAction*> ShortCutActions() override;
    QMenu* ListPopupMenu() override;
    CommandControl& Control() override { return FCommands; }
    const TPreferences& Preferences() const override { return FPrefs; }
    void ApplyListAppearance(TPlayList* List) override;
    MainStatus* StatusDisplay() override { return FStatus; }
    void BindPane(TCompoundPL* Pane, TfrmPlayList* Window) override;
    void ChangeButtonStatus(TCompoundPL* Sender) override;
    void PlayItem(QObject* Sender, TTAVObject* Item) override;
    bool FormKeyPress(int Key) override;
    void ReleasePlayingPL(TPlayList* List) override;
    void RemovePlayListWindow(TfrmPlayList* Window) override;

private:
    QMainWindow& FWindow;
    MainControls& FControls;
    CommandControl& FCommands;
    const TPreferences& FPrefs;
    const std::unique_ptr<MainSettings>& FSettings;
    const QPointer<MainStatus>& FStatus;
    const std::unique_ptr<MainPlay>& FPlay;
    TFormList& FWindows;
    WindowLinks FLinks;
};
