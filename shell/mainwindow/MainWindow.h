#pragma once
// The main window: owns everything that lives for the whole run (the player, the panes, the
// remote-control server, the CD-database client and the CD database text, the settings), composes
// the parts that do the work and wires the events of the lists and the player to them.
//
// Its code is split by concern, all in shell/mainwindow/: MainWindow.cpp creation (FormCreate),
// destruction (FormDestroy) and the references to windows that come and go; MainShow.cpp the
// first showing (FormShow) and the welcome screen; MainClose.cpp closing (FormCloseQuery) and
// File > Exit; MainCommandLine.cpp the command-line items of this start and of later starts;
// MainLists.cpp the lists that depend on what plays; MainTransport.cpp the window's names for the
// play coordination's handlers; MainActions.cpp the actions and menus, MainCommands.cpp what they
// do, MainListHandlers.cpp the list commands with dialogs and launchers of their own; MainBars.cpp
// the control bar's bars; MainDocking.cpp the dock areas; MainTray.cpp the tray icon and
// minimising into it.
//
// The parts answer what the work asks of them, each from what it owns: the roles of the lists
// (every open pane, the active and the other list and pane, the default lists; MainListRoles), the
// CD work (the CD
// database text, new discs, the CDDB commands and volumes arriving and leaving; MainCDWork in
// shell/mainwindow/MainCD.h), the volume work (MainVolume, whose two controls the designed
// controls give), the video window (MainVideo, which answers the play coordination's video
// questions), the length work (MainLength, given the player and the video work), the remote
// control's host (MainRemote in shell/remote/MainRemote.h), the floating palette's (MainPalette),
// the client area (MainPanes: the panes' layout, the divider, the background), the bars' look and
// places (MainBars), the tips (MainTips), the main menu's shortcuts (MainMenus) and the
// remote-control server (MainServer). The settings (MainSettings) ask each of them, the list
// roles, the tray and the status display what concerns it, through the narrow interfaces of
// shell/mainwindow/MainSettings.h; a part that must tell the window something (open the
// preferences) sends a signal.
//
// Other windows see it through interfaces of their own, never its members: the floating palette
// through FloatingPaletteHost (shell/playlists/FloatingPalette.h), which the window's palette part
// answers (MainPalette), the play-list windows through PlayListWindowHost, which the window's
// play-list windows part answers (MainPlayListWindows: the menus, bars and commands they copy,
// the play and status parts, and the window's pane handlers through links), PlayListDockHost,
// which its dock areas answer (MainDocking), and PlayListRolesHost, which the list roles answer
// (all three in shell/playlists/PlayListWindow.h). Its data are private; the designed parts sit in
// MainControls, the tray in a MainTray, the dock areas' arithmetic in a MainDocking.
//
// Creation either builds the whole window or raises: a failing step that the program cannot run
// without ends the start with its message. The CD database text, the CD-database client and the
// remote-control server may fail alone: their failure is shown and the program runs without them.

#include "catalogue/views/PlayList.h"
#include "shell/commands/Commands.h"
#include "shell/commands/ListCommands.h"
#include "shell/mainwindow/MainBars.h"
#include "shell/mainwindow/MainCD.h"
#include "shell/mainwindow/MainControls.h"
#include "shell/mainwindow/MainDocking.h"
#include "shell/mainwindow/MainLength.h"
#include "shell/mainwindow/MainListRoles.h"
#include "shell/mainwindow/MainMenus.h"
#include "shell/mainwindow/MainPalette.h"
#include "shell/mainwindow/MainPanes.h"
#include "shell/mainwindow/MainPlayListWindows.h"
#include "shell/mainwindow/MainServer.h"
#include "shell/mainwindow/MainSettings.h"
#include "shell/mainwindow/MainStatus.h"
#include "shell/mainwindow/MainTips.h"
#include "shell/mainwindow/MainTray.h"
#include "shell/mainwindow/MainVideo.h"
#include "shell/mainwindow/MainVolume.h"
#include "shell/mainwindow/PaneLayout.h"
#include "shell/play/MainPlay.h"
#include "shell/play/VideoWindow.h"
#include "shell/playlists/PaneList.h"
#include "shell/playlists/PlayListWindow.h"
#include "shell/playlists/PlayListWindowList.h"
#include "shell/preferences/Preferences.h"
#include "shell/remote/MainRemote.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QDockWidget;
class QDropEvent;
class QLabel;
class QMenu;
class QMoveEvent;
class QKeySequence;
class QTimer;
class QSplitter;
class QToolBar;
class QToolButton;
class TGraphicChanger;
class TMenuBar;
class TNoWidthChangePanel;
class TPopupSpeedButton;
class TAction;
class TCompoundPL;
class THTTPAutoServer;
class TMSMediaPlayer;
class TPlayer;
class TPlayList;
class TTAVObject;
class TZRTrackBar;
enum TPlayState : std::uint8_t;

class TOpenPlayListDialog;
class TfrmPlayList;

class TfrmMain : public QMainWindow, private MainControls {
    Q_OBJECT
public:
    // Builds the window (FormCreate); raises when a step it cannot run without fails.
    explicit TfrmMain(QStringList CommandLine = {}, QWidget* Parent = nullptr);
    // FormDestroy.
    ~TfrmMain() override;

    // --- Life cycle ---------------------------------------------------------------------------
    void FormCreate();
    // Steps of the first showing that come before the window maps, and those just after.
    void FormShow();
    void FormShown();
    // Asks every list whether it may close, then stops what must stop and saves the settings.
    // False: a list refused and nothing was done.
    bool FormCloseQuery();
    void FormDestroy();
    // File > Exit: ends the event loop at once, with no question and no saving.
    void FileExitExecute();

    // --- Placement kept between runs (MainPlacement.cpp) --------------------------------------
    // Reads the stored placement (before the window first shows); stores the window's normal
    // bounds and whether it is maximised. Both ways of ending the run store it.
    void LoadMainPlacement();
    void SaveMainPlacement();
    // The frame's outer corner and the contents' size the window has when neither maximised nor
    // minimised.
    QRect NormalPlacement() const;
    // Stops the remote-control server and joins its threads, before anything else ends.
    void StopServer() { FServer.StopServer(); }

    // --- Command line and later starts --------------------------------------------------------
    // A later start handed its items over: the window comes to the front, then each item.
    void WMOnceOnly(const QStringList& Items);
    void ProcessCommandLineItem(const QString& Text, int Index, int Count);
    void ExecuteSwitch(const QString& Text);
    void OpenFileArgument(const QString& FileName);

    // --- List roles (the roles part, MainListRoles; these forward to it) ------------------------
    MainListRoles& ListRoles() { return FRoles; }
    TPlayList* GetPlayListPL() { return FRoles.GetPlayListPL(); }
    TPlayList* GetBrowserPL() { return FRoles.GetBrowserPL(); }
    TPlayList* GetActivePL() { return FRoles.GetActivePL(); }
    TPlayList* GetPlayingOrActivePL();
    TPlayList* PlayingDefaultPL();
    TPlayList* GetDefaultListPL() { return FRoles.GetDefaultListPL(); }
    TPlayList* GetDefaultFolderPL() { return FRoles.GetDefaultFolderPL(); }
    // A pane got the focus: it and its list become the active ones.
    void CPLEnter(TCompoundPL* Sender);

    // The log file of the default play-list list: ".tve" the error log, ".tvl" the play log.
    QString GetLogFileName(bool ErrorLog);

    // --- Settings (SettingsStore(); each part answers what the settings ask of it) --------------
    // The program is starting: from the window's creation to the end of its first showing.
    bool Starting() const { return FStarting; }

    // --- The parts the settings ask --------------------------------------------------------------
    // The client area: the panes' layout, the divider, the background.
    MainPanes& Panes() { return FPanes; }
    // The bars' look and places, the tips, the main menu's shortcuts and View Mixer.
    MainBars& Bars() { return FBars; }
    MainTips& Tips() { return FTips; }
    MainMenus& Menus() { return FMenus; }

    // --- Docking (MainDocking.cpp) ---------------------------------------------------------------
    // The dock areas: where the play-list windows and the tips dock, and their arithmetic.
    MainDocking& Docking() { return FDocking; }

    // --- Tool bars (MainBars.cpp) --------------------------------------------------------------
    // The bar of each tool-bar action's tag: 0 standard, 1 position, 2 volume, 3 rate.
    QToolBar* ToolBarOfTag(int Tag) const;
    // Checks and enables the four tool-bar actions for the active window (Actions by tag).
    void mitToolbarsClick(const std::vector<QAction*>& Actions);
    // Toggles the bar of Tag when the main window is active and stores the bars' states; with a
    // play-list window active only the standard action works, on that window's own tool bar.
    void ViewToolBarsItemExecute(int Tag);
    // The standard tool bar's buttons, in their order, with the actions' pictures.
    void FillStandardBar();
    // Gives the actions and the pop-up menu's own items their pictures from the tool-bar images.
    void AssignToolbarImages();
    // The bars' lines before any stored place: menu and position first, then the standard
    // buttons, volume and rate.
    void PlaceDefaultBarLines();
    // A right click on the control bar offers the same four actions.
    QMenu* createPopupMenu() override;

    // --- Tray (MainTray.cpp; the tray itself is a MainTray) -----------------------------------
    // The tray icon, its menu and its timer; it restores the window and knows whether the
    // program lives in the tray. Its picture follows the play coordination's TrayIconChanged, its
    // clicks and menu its ErrorDisplayChanged.
    MainTray& SystemTray() { return *FTray; }

    // Visits the counted items of the main menu depth first, with their running number.
    void ForEachMenuItem(const std::function<void(QAction* Item, int Number)>& Routine);

    // --- Play ---------------------------------------------------------------------------------
    // The play coordination (Play, shell/play/MainPlay.h) owns the transport actions, the position
    // and rate bars, the playing list and the retries; every list's play events and the
    // player's three events go to it.
    // The list whose item plays; null when none.
    TPlayList* PlayingPL() const;

    // --- Actions and menus (MainActions.cpp builds them, MainCommands.cpp runs them) ---------
    // The action of either list with this object name; nullptr for none. Code names a command
    // by its Command instead; this is for the families' actions, which have no Command each.
    TAction* FindAction(const QString& Name) const;
    // The commands, by type: what the remote control, the command line and the other windows run
    // them through.
    CommandControl& Control() { return FCommands; }
    TAction* Action(Command Which) const { return FCommands.Action(Which); }
    // The routing table of the commands that other parts of the program provide; the window
    // hands it to what fills and reads it.
    ListCommands& Routes() { return FRoutes; }

    // Raises ETAVError for an action outside the four add actions, Show Folder and Properties.
    bool GetEnabledStatus(QAction* Action);
    // A pane's buttons changed (or it was entered).
    void ChangeButtonStatus(TCompoundPL* Sender);
    // Runs every action's update handler: before a menu opens and when the program is idle.
    void UpdateAllActions();
    // What a menu of the main menu or of the pop-up menu does when it opens.
    void MenuOpening(QMenu* Menu);
    // The pop-up menu opens on Pane (nullptr: elsewhere).
    void PopupMenuPopup(TCompoundPL* Pane);
    // The rate button's menu opens: its items need the media player control.
    void RatePopupMenuPopup();
    // Frees the items built at run time (a non-zero tag), from the last to the first.
    void ClearTaggedItems(QMenu* Menu);

    // --- Play-list windows (MainWindows.cpp) ---------------------------------------------------
    // Fills the routing slots of the play-list windows and binds the window list's events.
    void BindPlayListWindows();
    // File > Open: a play list into the default list or into a new window.
    void FileOpenExecute();
    // File > Save: the default list under its own name, else Save As.
    void FileSaveExecute();
    // Window > New; answers the new window.
    TfrmPlayList* WindowNewWindowExecute();
    // Window > Close All: every changed list is asked about first, the last window first; a
    // Cancel keeps every window.
    void WindowCloseAllExecute();
    // Rebuilds the open windows' items of the Window menu.
    void mitWindowClick(QMenu* Menu);
    // A window item: focuses its window while that is still open.
    void WindowItemClick(const QPointer<TfrmPlayList>& Window);
    // The window list's events.
    void FormListChange();
    void FormListAdd(TfrmPlayList* Form);
    void FormListRemove(TfrmPlayList* Form);
    // Every floating play-list window shows or hides; docked ones stay as they are.
    void SetPlayListWindowsVisible(bool Visible);
    // What the play-list windows and the palette's pop-up ask of the window they belong to.
    PlayListWindowHost& PlayListWindows() { return FPlayListWindows; }

    // --- Favourites and recent play lists (MainFavorites.cpp) ----------------------------------
    // Fills the routing slots of the favourites menu, the recent play lists and the pop-up's
    // favourite item with this window's handlers.
    void BindFavorites();
    // Rebuilds "Favo&rites": one item per pane, then the favourite play lists and folders.
    void mitFavoritesClick(QMenu* Menu);
    // Rebuilds the recent play lists between "Move To Folder" and "Exit" of the File menu.
    void mitFileClick(QMenu* Menu);
    // A pane item: the pane may have gone since the menu was built, then nothing happens.
    void ToggleFavoriteClick(const QPointer<TPlayList>& List);
    void pmitAddToFavoritesClick();
    // Entry Tag (from 1) of the favourite play lists, favourite folders or recent play lists.
    void OpenFavoritePlayListClick(int Tag);
    void OpenFavoriteFolderClick(int Tag);
    void OpenRecentPlayListClick(int Tag);
    void FileSaveAsExecute();
    void FileDeleteExecute();
    void EditSelectPlayingItemExecute();
    // An in-place name editor or a line edit has the focus: keys go to it, not to shortcuts.
    bool TextEditorHasFocus() const;

    // --- List commands (MainListHandlers.cpp) -------------------------------------------------
    // Binds Save Media As, the launchers and Search, the window's drop rules and Esc while busy.
    void BindListCommands();
    // The play list's save dialog, then List saves under the chosen name.
    void SaveListAs(TPlayList* List);
    // Every pane's DisplaySaveDialog: Save As on the list that asked.
    void DisplaySaveDialog(QObject* Sender);
    void BindPaneListCommands(TCompoundPL* Pane);
    // While the playing list's current item is a file: copies it under a name the user chooses.
    bool AudioSaveMediaAsUpdate();
    void AudioSaveMediaAsExecute();
    // The mixer program (preference "Mixer") and the sound settings program (setting
    // "MultimediaProperties" beside it).
    void ViewMixerExecute();
    void ViewMMPropertiesExecute();
    // Esc while a search or a length calculation keeps the window disabled: a calculation's
    // whole-list counters are cleared and every list is asked to stop. True when it took the key.
    bool FormKeyPress(int Key);
    // Files dragged over the window anywhere but on a list are refused.
    void DropDummyDragOver(QDropEvent* Event);

    // --- CD and CD database (shell/mainwindow/MainCD.h)
    // ------------------------------------------------- The CD work: the CD database text, the
    // CD-database client, the CD commands and the volume watch.
    MainCDWork& CD() { return *FCD; }

    // --- Volume and mute (shell/mainwindow/MainVolume.h)
    // ------------------------------------------------- The mixer and what the volume bar and the
    // mute button do with it.
    MainVolume& MasterVolume() { return *FVolume; }

    // --- Item lengths (shell/mainwindow/MainLength.h)
    // --------------------------------------------------- The length work: every list's OnGetLength
    // question and GetLengthDone signal, and the probes.
    MainLength& Lengths() { return *FLength; }

    // --- Floating palette (shell/mainwindow/MainPalette.h) -----------------------------------
    // The palette's part answers what the palette asks, restores it in the program's place and
    // holds it while it exists.
    MainPalette& Palette() { return *FPalette; }
    // Fills the routing slot of View > Floating Palette.
    void BindFloatingPalette();
    // Hides this window and the floating play-list windows and opens the palette in their place;
    // nothing while it is open.
    void ViewFloatingPaletteExecute();

    // --- What the other windows and the tests reach ---------------------------------------------
    TPreferences& Preferences() { return Prefs; }
    // The status display; nullptr while it is gone.
    MainStatus* StatusDisplay() { return Status; }
    MainPlay* PlayControl() const { return Play.get(); }
    TPlayer* Player() const { return FPlayer.get(); }
    // The open play-list windows in the order they opened; their panes are in PaneList.
    TFormList& WindowList() { return FormList; }
    const std::vector<TShortCut>& DefaultShortCutList() const { return DefaultShortCuts; }
    MainSettings& SettingsStore() { return *FSettings; }
    // The list the pop-up menu last opened on.
    TPlayList* PopupList() const { return PopupPL; }
    THTTPAutoServer* RemoteServer() const { return FServer.Server(); }
    // The process id of the program the launchers started last; 0 before any.
    qint64 LastLaunched() const { return LastLaunchedPid; }

private:
    // The designed controls, for the parts the window hands them to.
    MainControls& Controls() { return *this; }

    // --- State --------------------------------------------------------------------------------
    // The addresses the two Help actions open (settings "Help\WebAddress", "Help\EmailAddress").
    QString HelpWebAddress;
    QString HelpEmailAddress;
    // The open play-list windows in the order they opened; their panes are the roles part's.
    TFormList FormList;
    // The dialog of File > Open, made when first needed.
    QPointer<TOpenPlayListDialog> dlgOpen;
    // The process id of the program the launchers started last; 0 before any.
    qint64 LastLaunchedPid = 0;
    TPreferences Prefs;
    std::vector<TShortCut> DefaultShortCuts;
    // Made once every part it asks exists, at the end of the window's creation.
    std::unique_ptr<MainSettings> FSettings;
    QPointer<TPlayList> PopupPL;
    // The application's help file.
    QString HelpFile;

    std::unique_ptr<TPlayer> FPlayer;
    // Made with the actions, after the player, and gone before it.
    std::unique_ptr<MainPlay> Play;

private:
    bool FStarting = false;
    MainServer FServer{FStarting};
    CommandTable FCommands{[this] { return Play && Play->Retries().RemoteBusy; }};
    ListCommands FRoutes = DefaultRoutes();
    // Every open pane and the roles of their lists; before the parts that ask about them.
    MainListRoles FRoles{CompoundPlayList, CompoundBrowser};
    std::unique_ptr<MainCDWork> FCD;
    std::unique_ptr<MainVolume> FVolume;
    // After the volume work, whose controls the video window follows.
    std::unique_ptr<MainVideo> FVideo;
    // After the video work, whose control measures the playing file.
    std::unique_ptr<MainLength> FLength;
    // Made after the play coordination and the status display.
    std::unique_ptr<MainPalette> FPalette;
    // The commands the server's requests run, and what they ask.
    MainRemote FRemote{FPlayer, Play, Controls(), Prefs, FCommands, [this] { FileExitExecute(); }};

    // The status bar, the caption and the playing item's display text (a child of the window).
    QPointer<MainStatus> Status;
    // The parts that read the designed controls as the window makes them.
    MainPanes FPanes{*this, Controls(), Prefs, FCommands};
    MainBars FBars{*this, Controls(), FormList};
    MainMenus FMenus{*this};
    // What the play-list windows ask; it reads the settings, the status display and the play
    // coordination where they stand when asked.
    MainPlayListWindows FPlayListWindows{
        *this,
        Controls(),
        FCommands,
        Prefs,
        FSettings,
        Status,
        Play,
        FormList,
        {[this](TCompoundPL* Pane, TfrmPlayList* Window) { BindPane(Pane, Window); },
         [this](TCompoundPL* Sender) { ChangeButtonStatus(Sender); },
         [this](int Key) { return FormKeyPress(Key); }}};

signals:
    // The first showing has treated the command line, shown the welcome screen and bound the
    // mixer.
    void FirstShowingDone();

protected:
    void showEvent(QShowEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    // Follows the frame around the contents for the placement (MainPlacement.cpp).
    void moveEvent(QMoveEvent* Event) override;
    // Keeps the window's shortcuts away from text editors, and handles Shift+Del.
    bool eventFilter(QObject* Watched, QEvent* Event) override;

public:
    // The divider's pop-up item: the preferences on their divider page.
    void DividerPropertiesClick();
    // Opens the preferences dialog on the page named PageName.
    void ShowPreferencesPage(const QString& PageName);

    // --- Panes (MainLayout.cpp) ---------------------------------------------------------------
    // Binds every event of Pane, for the main window's two panes and for the pane of a
    // play-list window (Window) alike. Three of a window's pane go through the window: its
    // status, which a floating window shows in its own bar; the item to play, before which the
    // palette's pop-up gives way; and the button status, which the window's caption follows.
    void BindPane(TCompoundPL* Pane, TfrmPlayList* Window = nullptr);

protected:
    void closeEvent(QCloseEvent* Event) override;

private:
    void CreateActions();
    void CreateMainActions();
    void CreateMenus();
    void CreatePopupMenu(const std::function<void(QMenu*, const QList<QAction*>&)>& AddFilters);
    void AddToolbarItems();
    void BindActionHandlers();
    TAction* NewAction(QList<TAction*>& List, const QString& Name, const QString& Caption,
                       const QKeySequence& Key, const QString& Hint, int Tag);
    void OnAction(Command Which, std::function<void()> Execute, std::function<bool()> Enabled = {});
    void CreateStatus();
    void CreatePanes();
    void CreateBars();
    void CreateTray();
    void CreatePalette();
    // The window the user works in: the active top-level window, a docked one counting as this.
    QWidget* ActiveForm() const;
    // The open play-list window that is the active form; nullptr while the main window (or a
    // window docked in it) or any other window is active.
    TfrmPlayList* ActivePlayListWindow() const;
    // ------------------------------------------------------------------------------------------
    void UpdateTransportActions();

    QStringList FCommandLine;
    // What the steps before the window mapped raised, shown once it has.
    QStringList FStartMessages;
    // The first showing's steps after mapping are queued once.
    bool FShownQueued = false;
    bool FDestroying = false;
    // The key press after a swallowed Shift+Del is dropped too.
    bool FSwallowKeyPress = false;
    QTimer* FIdleTimer = nullptr;
    MainTray* FTray = nullptr;
    MainDocking FDocking{*this, [this] { return Container; }};
    // After the dock areas, where the tips window docks.
    MainTips FTips{*this, FDocking, Prefs};
    // The placement was read: only then is the window's placement the user's.
    bool FPlacementLoaded = false;
    QPoint FFrameOffset;
};

// The main window while it exists.
extern QPointer<TfrmMain> frmMain;

// The text value Name of the section Section below the program's key, or Default. Reads without
// creating anything, so that a run that only reads leaves the settings file as it was.
QString ReadProgramSetting(const QString& Section, const QString& Name, const QString& Default);
