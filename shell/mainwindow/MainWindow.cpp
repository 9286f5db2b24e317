#include "shell/mainwindow/MainWindow.h"

#include "base/DSAMsg.h"
#include "base/Tilemap.h"
#include "base/ZRTools.h"
#include "base/ZRTrackB.h"
#include "catalogue/views/PlayList.h"
#include "platform/app/ActionList.h"
#include "platform/app/Application.h"
#include "platform/app/Dialogs.h"
#include "platform/app/Help.h"
#include "platform/desktop/VolumeMonitor.h"
#include "platform/media/TMSMediaPlayer.h"
#include "platform/media/TMediaPlayer.h"
#include "platform/settings/Registry.h"
#include "playback/CDDB2.h"
#include "playback/Player.h"
#include "playback/cmpMidiMixer.h"
#include "shell/commands/MenuShortCuts.h"
#include "shell/playlists/FloatingPalette.h"
#include "shell/playlists/PlayListWindow.h"
#include "shell/remote/RemoteServer.h"
#include "shell/startup/CommandLine.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenuBar>
#include <QSplitter>
#include <QStandardPaths>
#include <QTextStream>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

QPointer<TfrmMain> frmMain;

namespace {

const QString kAppName = QStringLiteral("Tavelin");
const QString kAppVer = QStringLiteral("5.0");

} // namespace

QString ReadProgramSetting(const QString& Section, const QString& Name, const QString& Default) {
    TRegistry registry;
    if (!registry.OpenKeyReadOnly(kRegistryRoot + u'\\' + Section) || !registry.ValueExists(Name))
        return Default;
    return registry.ReadString(Name);
}

TfrmMain::TfrmMain(QStringList CommandLine, QWidget* Parent)
    : QMainWindow(Parent),
      FCD(std::make_unique<MainCDWork>(FRoles, FPlayer, FStartMessages, Prefs, FCommands, this)),
      FVolume(std::make_unique<MainVolume>(Controls())),
      FVideo(std::make_unique<MainVideo>(*this, FPlayer, Play, Controls(), *FVolume)),
      FLength(std::make_unique<MainLength>(FPlayer, *FVideo)),
      FCommandLine(std::move(CommandLine)) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(kAppName);
    resize(706, 477);
    setMinimumSize(400, 269);
    try {
        FormCreate();
    } catch (...) {
        // What was built goes in the same order as at the end of a run.
        FormDestroy();
        throw;
    }
    frmMain = this;
}

TfrmMain::~TfrmMain() {
    FormDestroy();
}

void TfrmMain::FormCreate() {
    // Play and Previous/Next follow the list they act on.
    connect(&FRoles, &MainListRoles::ActiveListChanged, this, [this] { UpdateTransportActions(); });
    FCD->LoadCDDatabase();
    FPlayer = std::make_unique<TPlayer>(this);
    CreateActions();
    CreateStatus();
    CreatePalette();
    CreatePanes();
    FRoles.Panes().Add(CompoundPlayList);
    FRoles.Panes().Add(CompoundBrowser);
    FCD->CreateCDDB(kAppName, kAppVer);
    // The server asks whether the program is busy before any command runs, so the commands
    // need not ask again.
    FServer.CreateServer([this](HTTPAutoRequest& Request) { FRemote.Execute(Request); },
                         [this] { return FCommands.Busy(); });
    for (TCompoundPL* pane : {CompoundPlayList, CompoundBrowser}) {
        pane->SetRegKey(kRegistryRoot);
        if (TPlayList* list = pane->PlayList()) {
            list->Document()->SetApp(kAppName, kAppVer);
        }
    }
    FStarting = true;
    FRoles.SetActivePL(CompoundBrowser->PlayList());
    FRoles.SetActiveCompound(CompoundBrowser);
    CompoundBrowser->PlayList()->SetFilter(kMediaFilterList);
    HelpFile = GetHelpFileName(QCoreApplication::applicationFilePath());
    if (Status) Status->UpdateCaption();
    DSADefaultStorage() = kRegistryRoot + QStringLiteral("\\MsgBox");
    CompoundPlayList->PlayList()->SetVisibleColumns(PLColumns({vcName, vcPlayed, vcLength}));
    CompoundBrowser->PlayList()->SetVisibleColumns(PLColumns({vcName, vcSize, vcType, vcDate}));
    CreateBars();
    FPanes.UpdateLayoutButtons();
    // Both panes stay shown until the settings say otherwise: the first showing creates their
    // lists' windows before the stored places are applied, so the browser reads its folder there.

    // The design's shortcuts are the defaults of the stored ones, item by item.
    DefaultShortCuts.clear();
    Prefs.ShortCuts.clear();
    ForEachMenuItem([this](QAction* Item, int) {
        DefaultShortCuts.push_back(KeySequenceToShortCut(Item->shortcut()));
        Prefs.ShortCuts.push_back({DefaultShortCuts.back(), MenuItemName(Item)});
    });
    // The short part of an action's hint is its tool tip, the long part what the status bar
    // shows.
    for (TAction* action : findChildren<TAction*>()) {
        const QString stored = action->statusTip();
        action->setToolTip(StripAmpersands(action->text()));
        action->setStatusTip(stored.isEmpty() ? action->toolTip() : stored);
    }
    LoadMainPlacement();
    // The environment of the start decides, whenever the back end is made.
    FVideo->ReadForcedBackEnd();
    FPlayer->SetFileBackEndChooser([this] { FVideo->ChooseFileBackEnd(); });
    FCD->StartDeviceMonitor();
    FCD->UpdateCDActions();
    // The mixer opens when the window first shows.
    FVolume->CreateMixer();
    // Each part answers what the settings ask of it; the window only opens the preferences.
    connect(&FPanes, &MainPanes::DividerPropertiesAsked, this,
            [this] { GuardHandler([this] { DividerPropertiesClick(); }); });
    connect(&FTips, &MainTips::PreferencesPageAsked, this, [this](const QString& Page) {
        GuardHandler([&] { ShowPreferencesPage(Page); });
    });
    FSettings = std::make_unique<MainSettings>(
        Prefs, DefaultShortCuts,
        SettingsParts{FRoles, FPanes, FBars, FServer, *FTray, *FPalette, FTips, *Status, FMenus,
                      FPlayer});
}

void TfrmMain::FormDestroy() {
    FDestroying = true;
    try {
        SaveMainPlacement();
    } catch (const std::exception&) {
        // The window goes anyway; a placement that could not be written leaves the old one.
    }
    qApp->removeEventFilter(this);
    // The palette hands the playing list back from its pop-up while the lists still exist.
    delete frmFloatingPal.data();
    if (frmMain == this) frmMain = nullptr;
    // Volume reports would reach lists that are going.
    FCD->DeviceMonitor.reset();
    FCD->CDDatabase.clear();
    // The play-list windows close first, while everything their closing reaches is still there;
    // their lists were asked about when this window closed.
    try {
        FormList.Clear();
    } catch (...) {
        // An entry freed behind the list's back: the list is empty all the same.
    }
    FormList.OnAdd = nullptr;
    FormList.OnRemove = nullptr;
    FormList.OnChange = nullptr;
    // The panes go first so that no list calls into a half-destroyed window.
    FRoles.ClearPanes();
    CompoundPlayList = nullptr;
    CompoundBrowser = nullptr;
    if (FPlayer) {
        // Nothing that goes from here on may still make a back end.
        FPlayer->SetFileBackEndChooser(nullptr);
        FPlayer->SetMSMediaPlayer(nullptr);
    }
    Play.reset();
    FPlayer.reset();
    FCD->CDDB.reset();
    FServer.FreeServer();
    FVolume->Mixer.reset();
    Prefs.ShortCuts.clear();
    DefaultShortCuts.clear();
    // This window's own video window, not whichever the global names now (a later main window
    // may have made its own): it goes while this object is still whole, and its going no longer
    // reaches back into it.
    FVideo->DestroyVideoWindow();
}

void TfrmMain::FileExitExecute() {
    if (TApplication* app = Application())
        app->Terminate();
    else
        QCoreApplication::quit();
}

QString TfrmMain::GetLogFileName(bool ErrorLog) {
    TPlayList* list = GetDefaultListPL();
    return list ? PlayListLogFileName(list->FileName(), ErrorLog) : QString();
}
