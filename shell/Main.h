#pragma once
// The main window: owns everything that lives for the whole run (the player, the panes, the
// remote-control server, the CD-database client and the CD database text, the settings) and wires
// the events of the lists and the player to its own handlers.
//
// Its code is split by concern: Main.cpp creation (FormCreate), destruction (FormDestroy) and the
// references to windows that come and go; MainShow.cpp the first showing (FormShow) and the
// welcome screen; MainClose.cpp closing (FormCloseQuery) and File > Exit; MainCommandLine.cpp the
// command-line items of this start and of later starts; MainLists.cpp the roles of the lists
// (active, other, default, playing); MainSettingsHost.cpp what the settings reach beyond their
// record; MainTransport.cpp the transport actions and what happens when an item is to play;
// MainRemote.cpp what the remote-control commands reach of the window; MainDivider.cpp the
// panes' layout and the divider; MainBars.cpp the control bar's bars; MainDocking.cpp the dock
// areas; MainTray.cpp the tray icon and minimising into it; MainCD.cpp the CD database text, new
// discs, the CDDB commands and volumes arriving and leaving.
//
// Creation either builds the whole window or raises: a failing step that the program cannot run
// without ends the start with its message. The CD database text, the CD-database client and the
// remote-control server may fail alone: their failure is shown and the program runs without them.

#include "catalogue/PlayList.h"
#include "shell/CPLList.h"
#include "shell/Commands.h"
#include "shell/FormList.h"
#include "shell/ListCommands.h"
#include "shell/MP.h"
#include "shell/MainPlay.h"
#include "shell/MainSettings.h"
#include "shell/MainStatus.h"
#include "shell/PaneLayout.h"
#include "shell/Preferences.h"
#include "shell/RemoteCommands.h"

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
class TZRRxTrayIcon;
class TAction;
class TCDDB2;
class TCompoundPL;
class THTTPAutoServer;
class TMSMediaPlayer;
class TMediaPlayer;
class TMidiMixer;
class TPlayer;
class TPlayList;
class TTAVObject;
class TZRTrackBar;
class VolumeMonitor;
struct VolumeChange;
enum TMixerControlType : std::uint8_t;
enum TPlayState : std::uint8_t;

class TOpenPlayListDialog;
class TfrmPlayList;

class TfrmMain : public QMainWindow,
                 public SettingsHost,
                 public MainPlayHost,
                 public RemoteCommandHost {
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
    void StopServer();

    // --- Command line and later starts --------------------------------------------------------
    // A later start handed its items over: the window comes to the front, then each item.
    void WMOnceOnly(const QStringList& Items);
    void ProcessCommandLineItem(const QString& Text, int Index, int Count);
    void ExecuteSwitch(const QString& Text);
    void OpenFileArgument(const QString& FileName);

    // --- List roles ---------------------------------------------------------------------------
    TPlayList* GetPlayListPL() override;
    TPlayList* GetBrowserPL() override;
    TPlayList* GetActivePL();
    TPlayList* GetPlayingOrActivePL();
    TPlayList* PlayingDefaultPL() override;
    TPlayList* GetDefaultPL(bool ForPlayList);
    TPlayList* GetDefaultListPL() { return GetDefaultPL(true); }
    TPlayList* GetDefaultFolderPL() { return GetDefaultPL(false); }
    TPlayList* GetDefaultCDBrowser();
    void SetActivePL(TPlayList* List);
    void SetActiveCompound(TCompoundPL* Pane);
    void HighlightActiveCompound(TCompoundPL* Pane);
    // A pane got the focus.
    void CPLEnter(TCompoundPL* Sender);

    // The log file of the default play-list list: ".tve" the error log, ".tvl" the play log.
    QString GetLogFileName(bool ErrorLog);

    // --- Settings -----------------------------------------------------------------------------
    void LoadSettings() { Settings.LoadSettings(); }
    void SaveSettings() { Settings.SaveSettings(); }
    void LoadSaveSettings(bool Save) { Settings.LoadSaveSettings(Save); }
    void ApplySettings() { Settings.ApplySettings(); }
    void ApplyListAppearance(TPlayList* List) { Settings.ApplyListAppearance(List); }

    std::vector<TPlayList*> PaneLists() override;
    TTiledBitmap* MainBackground() override;
    TTiledBitmap* FloatingPaletteBackground() override;
    void RepaintPanes() override;
    void SetDividerTint(int Red, int Green, int Blue) override;
    void SetMainToolBarFlat(bool Flat) override;
    void SetMixerActionEnabled(bool Enabled) override;
    void SetTrayIconActive(bool Active) override;
    void SetPlayListWindowsFlat(bool Flat) override;
    void SetBarsVisible(bool Standard, bool Position, bool Volume, bool Rate) override;
    void UpdateLayoutButtons() override;
    void UpdatePaneVisibility() override;
    void ShowTips() override;
    void HideTips() override;
    bool HasServer() override;
    void SetServerPort(int Port) override;
    void SetServerPassword(const QString& Password) override;
    void SetServerActive(bool Active) override;
    bool Starting() override { return FStarting; }
    TPlayer* Player() override { return FPlayer.get(); }
    void UpdateCaption() override;
    void ApplyShortCuts(const std::vector<TKeyboardShortCut>& ShortCuts) override;
    QPoint BarPosition(ControlBar Bar) override;
    void MoveBar(ControlBar Bar, QPoint Position) override;
    void ContainerResize() override;

    // --- Layout of the panes (MainDivider.cpp) -------------------------------------------------
    // What LayOutPanes is given for the container as it is now.
    PaneLayoutInput PaneLayout() const;
    void DividerMouseDown();
    // Position along the layout axis in container coordinates.
    void DividerMouseMove(int Position);
    void DividerMouseUp();
    void DividerDblClick();
    void DividerPopupMenuPopup();
    void LayoutChange(bool Stacked);
    // View > Left/Right (Top/Bottom) Window: toggles one pane, never both off.
    void ViewWindowExecute(bool PlayListPane);
    // "Hide Window" of a list's pop-up menu: hides the pane of List; a list of a play-list
    // window hides nothing.
    void pmitHideWindowClick(TPlayList* List);

    // --- Docking (MainDocking.cpp) ----------------------------------------------------------
    // The orientation of a dock area's separator; raises for anything but the four areas.
    static Qt::Orientation GetSplitter(Qt::DockWidgetArea Panel);
    // The area beside a separator of that orientation, at the window's leading (left or top)
    // edge or its trailing one; raises for an orientation that is neither.
    static Qt::DockWidgetArea GetDockPanel(Qt::Orientation Splitter, bool LeadingEdge);
    // Windows docked and shown in the area, Except aside.
    int DockedCount(Qt::DockWidgetArea Panel, const QDockWidget* Except = nullptr) const;
    // Docks Window into the area; the first one there gets half the container.
    void PanelDockDrop(QDockWidget* Window, Qt::DockWidgetArea Panel);
    // From then on, the user's dragging Window into an empty area by its title bar gives it half
    // the container there too.
    void WatchDockMoves(QDockWidget* Window);
    // PanelDockDrop is placing a window: its own moves are not the user's.
    bool FDockDropping = false;
    // The container's width (left, right) or height (top, bottom) as it was before Window's area
    // opened: with Window docked there alone, the container, the window and the separator.
    int ContainerBeforeArea(QDockWidget* Window, Qt::DockWidgetArea Panel);
    // Window, alone in its area, takes half of Before.
    void GiveHalfTheContainer(QDockWidget* Window, Qt::DockWidgetArea Panel, int Before);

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
    // The four tool-bar actions of View > Toolbars, by tag.
    std::vector<QAction*> ViewToolBarsActions;
    // A right click on the control bar offers the same four actions.
    QMenu* createPopupMenu() override;

    // --- Tray (MainTray.cpp) -----------------------------------------------------------------
    // 0 normal, 1 playing, 2 paused; other values do nothing.
    void SetTrayIcon(int Icon) override;
    // While the player's error window shows, the tray's clicks and menu do nothing.
    void SetTrayIconEnabled(bool Enabled) override;
    void TrayClick();
    void TrayDblClick();
    void TrayTimerTimer();
    void pmitRestoreClick();
    void AppMinimize();
    void AppRestore();
    // The task-bar window is hidden while the program lives in the tray.
    bool HiddenToTray() const { return FHiddenToTray; }

    // Visits the counted items of the main menu depth first, with their running number.
    void ForEachMenuItem(const std::function<void(QAction* Item, int Number)>& Routine);

    // --- Play ---------------------------------------------------------------------------------
    // The play coordination (Play, shell/MainPlay.h) owns the transport actions, the position
    // and rate bars, the playing list and the retries; every list's play events and the
    // player's three events go to it. These forward to it under the window's names.
    void PlayItem(QObject* Sender, TTAVObject* Item);
    void PlayerStateChange(QObject* Sender, TPlayState State, bool Ejected);
    void PlayerErrorDisplayChange(QObject* Sender);
    void PlayerRateChange(QObject* Sender);
    // The list whose item plays; null when none.
    TPlayList* PlayingPL() const override;

    // What the play coordination asks of the window.
    TPlayList* RecordedActivePL() override { return ActivePL; }
    TPlayList* PlayListPanePL() override { return GetPlayListPL(); }
    TPlayList* DefaultListPL() override { return GetDefaultListPL(); }
    bool Destroying() override { return FDestroying; }
    QWidget* MainWindow() override { return this; }
    void ShowCaption(const QString& Caption, const QString& Text) override;
    void SetTimePanel(int Panel, const QString& Text) override;

    // --- Remote control -----------------------------------------------------------------------
    // What the remote commands (shell/RemoteCommands.h) ask of the window; in MainRemote.cpp.
    bool PlayErrorPending() override;
    void SetPlayErrorPending(bool Value) override;
    int Volume() override;
    void SetVolume(int Value) override;
    QString RootFolder() override;
    void SetRootFolder(const QString& Folder) override;
    void QuitProgram() override;
    // --- Actions and menus (MainActions.cpp builds them, MainCommands.cpp runs them) ---------
    // Every command of the main menu, tool bars and tray; and those of the lists' pop-up menu.
    QList<TAction*> MainActionList;
    QList<TAction*> PopupActionList;
    // The six families of like actions, each in tag order.
    struct ActionFamilies {
        QList<QAction*> Columns, Filters, Sort, ViewStyles, PlayModes, LoopModes;
    };
    ActionFamilies MainFamilies;
    ActionFamilies PopupFamilies;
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
    QMenu* mitFile = nullptr;
    QMenu* mitEdit = nullptr;
    QMenu* mitView = nullptr;
    QMenu* mitCDDB = nullptr;
    QMenu* mitShowFilesofType = nullptr;
    QMenu* mitColumns = nullptr;
    QMenu* mitViewStyle = nullptr;
    QMenu* mitToolbars = nullptr;
    QMenu* mitOrganize = nullptr;
    QMenu* mitAudio = nullptr;
    QMenu* mitFavorites = nullptr;
    QMenu* mitWindow = nullptr;
    QMenu* mitHelp = nullptr;
    QMenu* PopupMenu = nullptr;
    QMenu* CDDBPopupMenu = nullptr;
    // The pop-up menu's Play item, which runs AudioPlay and follows its state.
    QAction* pmitPlay = nullptr;
    QAction* pmitOpen = nullptr;
    QAction* pmitAddToFavorites = nullptr;
    QAction* pmitSep1 = nullptr;
    QAction* pmitRemove = nullptr;
    QAction* pmitRemoveAll = nullptr;
    QAction* pmitDelete = nullptr;
    QAction* pmitRename = nullptr;
    QMenu* pmitShow = nullptr;
    QMenu* pmitColumns = nullptr;
    QAction* pmitSelectAll = nullptr;
    QAction* pmitInvertSelection = nullptr;
    QAction* pmitHideWindow = nullptr;
    QAction* pmitProperties = nullptr;
    // The addresses the two Help actions open (settings "Help\WebAddress", "Help\EmailAddress").
    QString HelpWebAddress;
    QString HelpEmailAddress;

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
    // The open play-list windows in the order they opened; their panes are in CPLList.
    TFormList FormList;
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
    // A window leaves its dock area: an emptied area closes.
    void PanelUnDock(QDockWidget* Window);
    // Every floating play-list window shows or hides; docked ones stay as they are.
    void SetPlayListWindowsVisible(bool Visible);
    // The dialog of File > Open, made when first needed.
    QPointer<TOpenPlayListDialog> dlgOpen;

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

    // --- List commands (MainListCommands.cpp) -------------------------------------------------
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
    // The process id of the program the launchers started last; 0 before any.
    qint64 LastLaunchedPid = 0;

    // --- CD and CD database (MainCD.cpp) ------------------------------------------------------
    // Loads the CD database text from CDDB.INI, made empty (with its folders) when missing.
    void LoadCDDatabase();
    // The lists' events about the CD database text and the disc in the drive.
    void GetCDDBData(QObject* Sender, QStringList*& SL);
    // Writes the text to CDDB.INI through a temporary file, while the file exists and was read.
    void SaveCDDBData(QObject* Sender);
    // The disc in the drive; -1 for both without one.
    void GetCDInfo(QObject* Sender, int& CDID, int& Tracks);
    // A list listed a disc the text does not know: asks once whether look-ups go on line, then
    // looks it up on line or reloads it from the client's cache.
    void NewCD(QObject* Sender);
    // A CD listing was built or a name in it changed: the client takes the names.
    void CDChange(QObject* Sender);
    // Looks the disc the CD list shows up and writes the result into the list and the text.
    void GetCDInfoFromCDDB(bool Online);
    void SaveCDInfo(TPlayList* List, const QString& DiscTitle);
    // The client's disc information was edited in its own dialog.
    void CDDBAutoLookup(QObject* Sender);
    // The actions' handlers; the menus call these.
    void ViewCDExecute();
    void ViewCDUpdate();
    void ViewCDDBItemsUpdate(TAction* Sender);
    void ViewCDDBViewCDInfoUpdate();
    void ViewCDDBViewCDInfoExecute();
    void ViewCDDBSubmitCDInfoToCDDBExecute();
    void HelpCDDBExecute();
    void UpdateCDActions();
    // A volume arrived or left: every pane's combo box is rebuilt; an arrival reloads the disc
    // in the drive from the client's cache.
    void WMDeviceChange(const ::VolumeChange& Change);
    // The video window: shown for an item with a picture, closed for one without; its position
    // bar follows the main one.
    void MediaControlItemStarted() override;
    bool VideoPositionDragging() override;
    void SetVideoPosition(int Percent) override;
    void EnableVideoPosition(bool Enabled) override;

    // --- Item lengths (MainLength.cpp) -------------------------------------------------------
    // Every list's OnGetLength: files through a hidden probe of the player's back end, CD tracks
    // from the player's knowledge of the disc in the drive.
    void GetLength(QObject* Sender, TLength& Length, TMediaType MediaType, const QString& FileName,
                   int CDID, int Track);
    // Every list's GetLengthDone: the run is over and its probes go.
    void GetLengthDone(QObject* Sender);
    // Milliseconds, -1 when the length cannot be found out.
    qint64 GetMediaLength(const QString& FileName);
    // Ends the measurement under way at once (it gives -1).
    void CancelLengthMeasure();
    // The probes of the current run; null between runs.
    QPointer<TMSMediaPlayer> FMPProbe;
    QPointer<TMediaPlayer> FMCIProbe;
    // The probes' per-file time-out in milliseconds; 0 keeps theirs.
    int LengthMeasureTimeoutMs = 0;
    // The floating palette while it exists; the control probe lives in it while it shows.
    QPointer<QWidget> FloatingPalette;

    // --- Floating palette (MainPalette.cpp) ---------------------------------------------------
    // Fills the routing slot of View > Floating Palette.
    void BindFloatingPalette();
    // Hides this window and the floating play-list windows and opens the palette in their place;
    // nothing while it is open.
    void ViewFloatingPaletteExecute();
    // The lists of the open play-list windows, in the Window menu's order.
    std::vector<TPlayList*> PlayListWindowLists();
    // Restoring the program while the palette exists restores the palette, not this window:
    // answers whether there was a palette.
    bool RestoreFloatingPalette();
    // What the play coordination tells the palette.
    void PaletteShowControls(bool Show) override;
    void PalettePauseDown(bool Down) override;
    void PaletteStateChanged(bool StopEnabled) override;
    void PaletteSetProgress(int Percent, const QString& PercentText) override;
    void PaletteSetTimes(qint64 Length, qint64 Position, qint64 Remaining) override;
    void PaletteEnableProgress(bool Enabled) override;
    void PaletteHintsChanged() override;

    // --- State --------------------------------------------------------------------------------
    TPreferences Prefs;
    std::vector<TShortCut> DefaultShortCuts;
    MainSettings Settings;
    // The CD database text and its file.
    QStringList CDDatabase;
    QString CDDBFileName;
    // Place of the divider between the panes, 0..33554431.
    int DividerRatio = 0;
    DividerDrag Drag;
    // A double click on the tray icon came before the single-click delay ran out.
    bool TrayDoubleClicked = false;
    QPointer<TCompoundPL> ActiveCompound;
    QPointer<TCompoundPL> OtherCompound;
    QPointer<TPlayList> ActivePL;
    QPointer<TPlayList> OtherPL;
    QPointer<TPlayList> PopupPL;
    // The display text of the playing item.
    QString DisplayText;
    // The application's help file.
    QString HelpFile;
    // False until the tips window has advanced once in this run.
    bool TipAdvanced = false;

    std::unique_ptr<TPlayer> FPlayer;
    // Made with the actions, after the player, and gone before it.
    std::unique_ptr<MainPlay> Play;
    std::unique_ptr<TCDDB2> CDDB;
    // Watches volumes arriving and leaving; null when the system offers no watch.
    std::unique_ptr<VolumeMonitor> DeviceMonitor;
    // CDDB.INI exists but could not be read: it is never written over.
    bool CDDBFileUnreadable = false;
    std::unique_ptr<THTTPAutoServer> HTTPAutoServer;

private:
    CommandTable FCommands{[this] { return Play && Play->RemoteBusy; }};
    ListCommands FRoutes = DefaultRoutes();

public:
    // The commands the server's requests run.
    RemoteCommands Remote{*this, FCommands};
    std::unique_ptr<TMidiMixer> Mixer;
    TCPLList CPLList;

    // --- Designed parts -----------------------------------------------------------------------
    TCompoundPL* CompoundPlayList = nullptr;
    TCompoundPL* CompoundBrowser = nullptr;
    // The client area: the background, the panes, the divider and the add buttons' strips,
    // placed by ContainerResize.
    QWidget* Container = nullptr;
    TTiledBitmap* Background = nullptr;
    TGraphicChanger* Divider = nullptr;
    QMenu* DividerPopupMenu = nullptr;
    QAction* mitVert = nullptr;
    QAction* mitHor = nullptr;
    QWidget* Buttons1 = nullptr;
    QWidget* Buttons2 = nullptr;
    QToolButton* btnAddToPlayList = nullptr;
    QToolButton* btnAddAllToPlayList = nullptr;
    QToolButton* btnAddToBrowser = nullptr;
    QToolButton* btnAddAllToBrowser = nullptr;

    // The control bar: the window's top tool-bar area.
    TMenuBar* MenuBar = nullptr;
    QToolBar* StandardBar = nullptr;
    QToolBar* PositionBar = nullptr;
    QToolBar* VolumeBar = nullptr;
    QToolBar* RateBar = nullptr;
    // The panels of the control bar; the position and rate controls in them belong to the play
    // coordination (Play).
    TNoWidthChangePanel* pnlTrackBar = nullptr;
    TNoWidthChangePanel* pnlVolume = nullptr;
    TNoWidthChangePanel* pnlRate = nullptr;
    TZRTrackBar* tbVolume = nullptr;
    QToolButton* sbMute = nullptr;
    // The status bar, the caption and the playing item's display text (a child of the window).
    QPointer<MainStatus> Status;

    TZRRxTrayIcon* Tray = nullptr;
    QMenu* TrayPopupMenu = nullptr;
    QTimer* TrayTimer = nullptr;

    TAction* FileExit = nullptr;
    TAction* AudioPlay = nullptr;
    TAction* AudioPause = nullptr;
    TAction* AudioStop = nullptr;
    TAction* AudioRewind = nullptr;
    TAction* AudioEject = nullptr;
    TAction* AudioPrevious = nullptr;
    TAction* AudioNext = nullptr;
    TAction* ViewCD = nullptr;
    TAction* ViewCDDBGetCDInfoFromCDDB = nullptr;
    TAction* ViewCDDBSubmitCDInfoToCDDB = nullptr;
    TAction* ViewCDDBViewCDInfo = nullptr;
    TAction* HelpCDDB = nullptr;
    // The three CDDB commands: View > Internet CDDB and the tool bar's drop-down.
    QMenu* pmCDDB = nullptr;
    QToolButton* tbCDDB = nullptr;

signals:
    // The first showing has treated the command line, shown the welcome screen and bound the
    // mixer.
    void FirstShowingDone();
    // The client was asked to load the disc in the drive from its cache.
    void CDDBReloaded();

protected:
    void showEvent(QShowEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    // Follows the frame around the contents for the placement (MainPlacement.cpp).
    void moveEvent(QMoveEvent* Event) override;
    // Keeps the window's shortcuts away from text editors, and handles Shift+Del.
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    // The container's resizes and the divider's mouse (MainDivider.cpp).
    void LayoutEventFilter(QObject* Watched, QEvent* Event);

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
    void CreateCDActions();
    void CreateCDBarButtons(QToolBar* Bar);
    void BindPaneCD(TCompoundPL* Pane);
    void StartDeviceMonitor();
    bool CDListShowsCD();
    void CreateActions();
    void CreateMainActions();
    void CreateMenus();
    void CreatePopupMenu(const std::function<void(QMenu*, const QList<QAction*>&)>& AddFilters);
    void AddToolbarItems();
    void BindActionHandlers();
    TAction* NewAction(QList<TAction*>& List, const QString& Name, const QString& Caption,
                       const QKeySequence& Key, const QString& Hint, int Tag);
    void OnAction(Command Which, std::function<void()> Execute, std::function<bool()> Enabled = {});
    // The default lists, or nullptr when there is no list at all yet.
    TPlayList* DefaultListOrNull();
    TPlayList* DefaultFolderOrNull();
    void CreateStatus();
    void CreatePanes();
    void CreateBars();
    void CreateDivider();
    void CreateTray();
    // The window the user works in: the active top-level window, a docked one counting as this.
    QWidget* ActiveForm() const;
    // The open play-list window that is the active form; nullptr while the main window (or a
    // window docked in it) or any other window is active.
    TfrmPlayList* ActivePlayListWindow() const;
    void CreateCDDB();
    void CreateHTTPAutoServer();
    // Made by the player when a file first needs a back end, not at the start: the media player
    // control starts GStreamer and comes with the video window.
    void ChooseFileBackEnd();
    // --- Volume and mute, bound to the mixer at the first showing (MainVolume.cpp) ----------
    void BindMixer();
    void MixerControlChange(TMixerControlType Control);
    void tbrVolumeChange();
    void sbMuteClick();
    void ShowMasterVolume(bool Binding);
    void ShowMasterMute();
    void FollowMixerInVideoWindow();
    void WriteToMixer(const std::function<void()>& Write);
    // ------------------------------------------------------------------------------------------
    void UpdateTransportActions();

    // Pane roles for the list roles.
    TCompoundPL* PaneOf(TPlayList* List) const;
    bool IsMainPaneList(TPlayList* List) const;

    QStringList FCommandLine;
    // What the steps before the window mapped raised, shown once it has.
    QStringList FStartMessages;
    bool FMixerActionEnabled = false;
    bool FStarting = false;
    // The first showing's steps after mapping are queued once.
    bool FShownQueued = false;
    bool FMCIForced = false; // TAVELIN_FORCE_MCI at the start
    TMSMediaPlayer* FVideoControl = nullptr;
    QPointer<QWidget> FVideoWindow; // the video window this main window made
    QMetaObject::Connection FVideoWindowGone;
    // Item lengths: questions under way, and a release of the probes that waits for them.
    void ReleaseLengthProbes();
    int FLengthQuestions = 0;
    bool FLengthProbesReleaseWaiting = false;
    QPointer<QObject> FLengthAsker;
    bool FDestroying = false;
    // The key press after a swallowed Shift+Del is dropped too.
    bool FSwallowKeyPress = false;
    QTimer* FIdleTimer = nullptr;
    bool FHiddenToTray = false;
    bool FTrayEnabled = true;
    // The panes' visibility at the last layout, so that the focus moves only when it changed.
    int FLaidOutVisibility = -1;
    // The placement was read: only then is the window's placement the user's.
    bool FPlacementLoaded = false;
    QPoint FFrameOffset;
};

// The main window while it exists.
extern QPointer<TfrmMain> frmMain;

// The text value Name of the section Section below the program's key, or Default. Reads without
// creating anything, so that a run that only reads leaves the settings file as it was.
QString ReadProgramSetting(const QString& Section, const QString& Name, const QString& Default);

// Switches a list view's hot tracking (hand cursor, underlined row under the pointer) on or off.
class TZRCustomListView;
void SetQuickSelect(bool On, TZRCustomListView* ListView);
