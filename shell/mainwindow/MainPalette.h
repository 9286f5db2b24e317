#pragma once
// The floating palette as a part of the main window: opening it in the window's place, answering
// what the palette asks (FloatingPaletteHost) and the settings ask of it (SettingsPaletteHost),
// and giving the window back when it closes.
//
// It answers from the parts that own the data: the play coordination (the position, the playing
// list, the transport actions), the status display (the time readings, the display text and the
// scope buttons), the open play-list windows, the preferences and the commands. The window itself
// it reaches only through the few callables it is given (WindowLinks). The palette follows the
// play state through the play coordination's signals, connected when it opens.

#include "shell/mainwindow/MainSettings.h"
#include "shell/playlists/FloatingPalette.h"
#include "shell/playlists/PlayListWindowList.h"

#include <QPointer>
#include <functional>

class MainPlay;
class PlayListRolesHost;
class PlayListWindowHost;
struct TPreferences;

class MainPalette final : public FloatingPaletteHost, public SettingsPaletteHost {
public:
    // What the palette reaches of the window beyond its parts.
    struct WindowLinks {
        // The lists of the two panes; nullptr for a pane without one.
        std::function<TPlayList*()> PlayListPL;
        std::function<TPlayList*()> BrowserPL;
        // The list and the pane the user works in.
        std::function<void(TPlayList*)> SetActivePL;
        std::function<void(TCompoundPL*)> SetActiveCompound;
        // Shows or hides the floating play-list windows; docked ones stay as they are.
        std::function<void(bool)> SetPlayListWindowsVisible;
        // The window is being destroyed: a closing palette gives nothing back.
        std::function<bool()> Destroying;
    };

    // Window is the window the palette stands in for, WindowHost and Roles what the pop-up's
    // play-list window asks of it and of its lists' roles. Every part outlives this object's
    // palette.
    MainPalette(QWidget& Window, PlayListWindowHost& WindowHost, PlayListRolesHost& Roles,
                MainPlay& Play, TPlayer& Player, MainStatus* Status, TPreferences& Prefs,
                CommandControl& Commands, TFormList& Windows, WindowLinks Links);
    MainPalette(const MainPalette&) = delete;
    MainPalette& operator=(const MainPalette&) = delete;

    // View > Floating Palette: hides the window and the floating play-list windows and opens the
    // palette in their place; nothing while it is open.
    void ViewFloatingPaletteExecute();
    // Restoring the program while the palette exists restores the palette, not the window:
    // answers whether there was a palette.
    bool RestoreFloatingPalette();
    // The palette while it exists.
    QWidget* FloatingPaletteWindow() const { return FPalette; }

    // The palette's picture, which the settings load; nullptr while the palette does not exist.
    TTiledBitmap* FloatingPaletteBackground() override;

    // --- FloatingPaletteHost ------------------------------------------------------------------
    QWidget* PaletteOwner() override { return &FWindow; }
    void PaletteClosed(QWidget* Palette, bool Restore) override;
    TfrmPlayList* NewPopupPlayList() override;
    CommandControl& Control() override { return FCommands; }
    void UpdateAudioActions() override;
    TPlayer* Player() override { return &FPlayer; }
    int PositionPercent() override;
    QString PositionPercentText() override;
    void SeekToPercent(int Percent) override;
    QString StatusTimeText(int Panel) override;
    QString PlayingItemText() override;
    QObject* StatusTimeButton(int ProgressType) override;
    void GetStatusTimeChecked(QObject* Sender, bool& Checked) override;
    void SetStatusTimeChecked(QObject* Sender, bool Checked) override;
    TPlayList* GetPlayListPL() override { return FLinks.PlayListPL(); }
    TPlayList* GetBrowserPL() override { return FLinks.BrowserPL(); }
    TPlayList* PlayingPL() const override;
    void SetPlayingPL(TPlayList* List) override;
    int PlayListWindowCount() override { return FWindows.Count(); }
    TfrmPlayList* PlayListWindow(int Index) override { return FWindows.GetForm(Index); }
    // The lists of the open play-list windows, in the Window menu's order.
    std::vector<TPlayList*> PlayListWindowLists() override;
    void SetActivePL(TPlayList* List) override { FLinks.SetActivePL(List); }
    void SetActiveCompound(TCompoundPL* Pane) override { FLinks.SetActiveCompound(Pane); }
    int StoredProgressType() override;
    void StoreProgressType(int Type) override;
    QString PaletteBackgroundFile() override;

private:
    QWidget& FWindow;
    PlayListWindowHost& FWindowHost;
    PlayListRolesHost& FRoles;
    MainPlay& FPlay;
    TPlayer& FPlayer;
    QPointer<MainStatus> FStatus;
    TPreferences& FPrefs;
    CommandControl& FCommands;
    TFormList& FWindows;
    WindowLinks FLinks;
    // The palette this object opened, while it exists; the control probe lives in it while it
    // shows.
    QPointer<TfrmFloatingPal> FPalette;
};
