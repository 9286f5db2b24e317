#pragma once
// The main window: owns everything that lives for the whole run (the player, the panes, the
// remote-control server, the CD-database client and the CD database text, the settings) and wires
// the events of the lists and the player to its own handlers.
//
// Its code is split by concern: Main.cpp creation (FormCreate), destruction (FormDestroy) and the
// references to windows that come and go; MainShow.cpp the first showing (FormShow) and the
// mixer binding; MainClose.cpp closing (FormCloseQuery) and File > Exit; MainCommandLine.cpp the
// command-line items of this start and of later starts; MainLists.cpp the roles of the lists
// (active, other, default, playing); MainSettingsHost.cpp what the settings reach beyond their
// record; MainTransport.cpp the transport actions and what happens when an item is to play.
//
// Creation either builds the whole window or raises: a failing step that the program cannot run
// without ends the start with its message. The CD database text, the CD-database client and the
// remote-control server may fail alone: their failure is shown and the program runs without them.

#include "catalogue/PlayList.h"
#include "shell/CPLList.h"
#include "shell/MP.h"
#include "shell/MainPlay.h"
#include "shell/MainSettings.h"
#include "shell/Preferences.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <memory>
#include <vector>

class QMenu;
class QSplitter;
class QToolBar;
class QToolButton;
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
struct HTTPAutoRequest;
enum class CommandLineSwitch;
enum TMixerControlType : std::uint8_t;
enum TPlayState : std::uint8_t;

class TfrmMain : public QMainWindow, public SettingsHost, public MainPlayHost {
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
    TPlayList* PlayingDefaultPL();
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
    TPlayList* PlayingPL() const;

    // What the play coordination asks of the window.
    TPlayList* RecordedActivePL() override { return ActivePL; }
    TPlayList* PlayListPanePL() override { return GetPlayListPL(); }
    TPlayList* DefaultListPL() override { return GetDefaultListPL(); }
    bool Destroying() override { return FDestroying; }
    QWidget* MainWindow() override { return this; }
    void ShowCaption(const QString& Caption, const QString& Text) override;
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
    // Every list's OnGetLengthDone: the run is over and its probes go.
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

    // --- State --------------------------------------------------------------------------------
    TPreferences Prefs;
    std::vector<TShortCut> DefaultShortCuts;
    MainSettings Settings;
    // The CD database text and its file.
    QStringList CDDatabase;
    QString CDDBFileName;
    // Place of the divider between the panes, 0..33554431.
    int DividerRatio = 0;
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
    std::unique_ptr<THTTPAutoServer> HTTPAutoServer;
    std::unique_ptr<TMidiMixer> Mixer;
    TCPLList CPLList;

    // --- Designed parts -----------------------------------------------------------------------
    TCompoundPL* CompoundPlayList = nullptr;
    TCompoundPL* CompoundBrowser = nullptr;
    QSplitter* Container = nullptr;
    TTiledBitmap* Background = nullptr;
    QToolBar* StandardBar = nullptr;
    QToolBar* VolumeBar = nullptr;
    QToolBar* PositionBar = nullptr;
    QToolBar* RateBar = nullptr;
    TZRTrackBar* tbVolume = nullptr;
    QToolButton* sbMute = nullptr;

    TAction* FileExit = nullptr;
    TAction* AudioPlay = nullptr;
    TAction* AudioPause = nullptr;
    TAction* AudioStop = nullptr;
    TAction* AudioRewind = nullptr;
    TAction* AudioEject = nullptr;
    TAction* AudioPrevious = nullptr;
    TAction* AudioNext = nullptr;
    // The command-line switch's action, or nullptr for "/playcd" and unknown ones.
    TAction* SwitchAction(CommandLineSwitch Switch) const;

signals:
    // The first showing has treated the command line, shown the welcome screen and bound the
    // mixer.
    void FirstShowingDone();

protected:
    void showEvent(QShowEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;

private:
    void CreateCDDatabase();
    void CreateActions();
    void CreatePanes();
    void CreateBars();
    void CreateCDDB();
    void CreateHTTPAutoServer();
    void BindPane(TCompoundPL* Pane);
    void ChooseFileBackEnd();
    void BindMixer();
    void MixerControlChange(TMixerControlType Control);
    void VolumeChange();
    void MuteClick();
    void HTTPAutoServerAction(THTTPAutoServer* Sender, HTTPAutoRequest& Request);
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
    TMSMediaPlayer* FVideoControl = nullptr;
    // Item lengths: questions under way, and a release of the probes that waits for them.
    void ReleaseLengthProbes();
    int FLengthQuestions = 0;
    bool FLengthProbesReleaseWaiting = false;
    QPointer<QObject> FLengthAsker;
    bool FDestroying = false;
};

// The main window while it exists.
extern QPointer<TfrmMain> frmMain;

// The text value Name of the section Section below the program's key, or Default. Reads without
// creating anything, so that a run that only reads leaves the settings file as it was.
QString ReadProgramSetting(const QString& Section, const QString& Name, const QString& Default);

// Switches a list view's hot tracking (hand cursor, underlined row under the pointer) on or off.
class TZRCustomListView;
void SetQuickSelect(bool On, TZRCustomListView* ListView);
