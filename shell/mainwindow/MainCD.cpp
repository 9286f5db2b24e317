// The main window's CD work: the CD database text and its file, the lists' questions about the
// disc in the drive, new discs and edited disc or track names, View > Compact Disc, the Internet
// CDDB commands, and volumes arriving and leaving.
//
// The CD database text lives in memory for the whole run and goes back to CDDB.INI each time a
// list reports a change, and only while the file still exists: a user who deleted it meant the
// program to stop keeping names. A file that exists but could not be read is never written over,
// since the empty text in memory would replace the names it holds.
//
// Signing up with the CD-database service is asked only by what the user starts on purpose (the
// CDDB commands, and the on-line look-up of a new disc the user agreed to): handing the listed
// names to the client after every CD listing happens only once the user is registered, so that
// browsing discs never brings up the sign-up.
#include "shell/mainwindow/MainCD.h"

#include "base/EditImgC.h"
#include "base/TextFile.h"
#include "base/TAVError.h"
#include "base/ZRTools.h"
#include "catalogue/PlayList.h"
#include "catalogue/TAVTextFile.h"
#include "platform/app/ActionList.h"
#include "platform/app/Application.h"
#include "platform/app/Dialogs.h"
#include "platform/app/SysUtils.h"
#include "platform/desktop/VolumeMonitor.h"
#include "playback/CDDB2.h"
#include "playback/Player.h"
#include "shell/commands/Commands.h"
#include "shell/mainwindow/MainWindow.h"
#include "shell/preferences/Preferences.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSaveFile>
#include <QStandardPaths>
#include <QToolBar>
#include <QToolButton>
#include <utility>

namespace {

const QString kCDDBSection = QStringLiteral("CDDB");
// The service the client talks to by default (see the CD-database settings); a setting, so that
// another service's page can replace it.
const QString kDefaultCDDBHomePage = QStringLiteral("https://gnudb.org/");
// The identity of this program with the CD-database service; settings, so that an account of
// one's own can replace them.
const QString kDefaultCDDBClientID = QStringLiteral("6053224");
const QString kDefaultCDDBClientKey = QStringLiteral("5E3B8F0A1C2D4E6F708192A3B4C5D6E7");

const QString kNewCDQuestion =
    QStringLiteral("Tavelin can automatically download information about this CD from the "
                   "Internet. \r\n"
                   "This is done automatically every time you insert a new CD if you're always "
                   "connected to \r\n"
                   "the Internet. If you're using a dial-up connection, download CD information "
                   "by selecting \r\n"
                   "View - Internet CDDB - Get CD Info From CDDB on the menu bar.\r\n"
                   "\r\n"
                   "Are you always connected to the Internet?");

// "Caption|Long hint": the short part is the tool tip, the long part what the status bar shows.
void SetHint(QAction* Action, const QString& Short, const QString& Long) {
    Action->setToolTip(Short);
    Action->setStatusTip(Long);
}

// The folder of the program's own data: the CD database text lives there.
QString CDDBFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Orsvik/Tavelin/");
}

} // namespace

MainCDWork::MainCDWork(MainCDHost& Lists, const std::unique_ptr<TPlayer>& Player,
                       QStringList& StartMessages, TPreferences& Prefs, CommandControl& Commands,
                       QWidget* ControlParent)
    : FHost(Lists), FPlayer(Player), FStartMessages(StartMessages), FPrefs(Prefs),
      FCommands(Commands), FControlParent(ControlParent) {}

MainCDWork::~MainCDWork() = default;

// --- The CD database text ----------------------------------------------------------------------

void MainCDWork::LoadCDDatabase() {
    CDDBFileName = CDDBFolder() + QStringLiteral("CDDB.INI");
    CDDBFileUnreadable = false;
    CDDatabase.clear();
    try {
        if (!QFileInfo::exists(CDDBFileName)) {
            QDir().mkpath(CDDBFolder());
            QSaveFile created(CDDBFileName);
            if (!created.open(QIODevice::WriteOnly) || !created.commit())
                throw EFCreateError(
                    QStringLiteral("Cannot create file \"%1\". %2")
                        .arg(QDir::toNativeSeparators(CDDBFileName), created.errorString()));
        }
        // Names an older version wrote in Windows-1252 are read as what they are, so that the
        // next save keeps them.
        CDDatabase = LoadTextFile(CDDBFileName);
    } catch (const Exception& e) {
        // The program runs without disc names rather than not at all; the file keeps its own.
        CDDatabase.clear();
        CDDBFileUnreadable = QFileInfo::exists(CDDBFileName);
        MessageDlg(e.Message(), mtError, mbOK);
    }
}

void MainCDWork::CreateCDDB(const QString& AppName, const QString& AppVer) {
    try {
        CDDB = std::make_unique<TCDDB2>();
        CDDB->AppName = AppName;
        CDDB->SetClientID(
            ReadProgramSetting(kCDDBSection, QStringLiteral("ClientID"), kDefaultCDDBClientID));
        CDDB->SetClientKey(
            ReadProgramSetting(kCDDBSection, QStringLiteral("ClientKey"), kDefaultCDDBClientKey));
        CDDB->SetVersion(AppVer);
        CDDB->SetOption(0);
        CDDB->SetDeviceID(FPlayer->GetCDDeviceID());
        CDDB->OnChange = [this](QObject* Sender) { CDDBAutoLookup(Sender); };
    } catch (const Exception& e) {
        MessageDlg(e.Message(), mtError, mbOK);
    } catch (const std::exception& e) {
        MessageDlg(QString::fromLocal8Bit(e.what()), mtError, mbOK);
    }
}

void MainCDWork::GetCDDBData(QObject*, QStringList*& SL) {
    SL = &CDDatabase;
}

void MainCDWork::SaveCDDBData(QObject*) {
    if (CDDBFileUnreadable || !QFileInfo::exists(CDDBFileName)) return;
    // Its readers expect every line ended by CR LF, whatever changed it.
    SaveTextFile(CDDBFileName, CDDatabase);
}

void MainCDWork::GetCDInfo(QObject*, int& CDID, int& Tracks) {
    CDID = -1;
    Tracks = -1;
    TPlayer* player = FPlayer.get();
    if (!player) return;
    CDID = player->GetCurrentCDID();
    Tracks = CDID == -1 ? -1 : player->GetTracks();
    if (Tracks == -1) CDID = -1;
}

// --- New discs and changed names ---------------------------------------------------------------

void MainCDWork::NewCD(QObject*) {
    if (!FPrefs.CDDBQuestionAsked) {
        FPrefs.CDDBAutoConnect = MessageDlg(kNewCDQuestion, mtInformation, mbYes | mbNo) == mrYes;
        FPrefs.CDDBQuestionAsked = true;
    }
    if (!FPrefs.CDDBAutoConnect) {
        if (CDDB) {
            CDDB->Reload();
            emit CDDBReloaded();
        }
    } else {
        FCommands.Run(Command::ViewCDDBGetCDInfoFromCDDB);
    }
}

void MainCDWork::CDDBAutoLookup(QObject*) {
    GetCDInfoFromCDDB(false);
}

void MainCDWork::CDChange(QObject* Sender) {
    auto* list = qobject_cast<TPlayList*>(Sender);
    UpdateCDActions();
    TPlayer* player = FPlayer.get();
    if (!list || list->GetLocation() != lkCD || !player) return;
    if (list->CDID != player->GetCurrentCDID()) return;
    auto* combo = dynamic_cast<QComboBox*>(list->ComboBox());
    if (!combo) return;
    // Only a registered user's client takes the names: it would ask an unregistered one to sign
    // up at every listing of the disc.
    if (!CDDB || CDDB->IsControlMissing() || !CDDB->IsRegisteredQuiet()) return;
    QStringList titles;
    for (int i = 0; i < list->GetList()->Count(); ++i)
        titles.append(list->GetList()->GetItem(i)->Name);
    CDDB->SetTrackTitles(&titles, GetSelectedItemText(combo));
}

// --- Looking a disc up -------------------------------------------------------------------------

void MainCDWork::GetCDInfoFromCDDB(bool Online) {
    TPlayList* list = FHost.GetDefaultCDBrowser();
    TPlayer* player = FPlayer.get();
    if (!list || list->GetLocation() != lkCD || !player) return;
    const QPointer<TPlayList> guard(list);
    if (list->CDID != player->GetCurrentCDID()) list->OpenCD();
    if (!guard || !CDDB) return;
    QStringList titles, artists, years;
    QString discTitle;
    if (!CDDB->Lookup(&titles, &artists, &years, discTitle, Online) || !guard) return;
    TTAVList* items = list->GetList();
    for (int i = 0; i < items->Count() && i < titles.size(); ++i) {
        TTAVObject* item = items->GetItem(i);
        item->Name = titles[i];
        item->Title = titles[i];
        item->Artist = artists.value(i);
        item->Year = years.value(i);
    }
    list->UpdateItems();
    if (auto* combo = dynamic_cast<QComboBox*>(list->ComboBox())) CommitItemEdit(combo, discTitle);
    if (!guard) return;
    SaveCDInfo(list, discTitle);
    // The track names go to the file at once, so an exit right after the look-up keeps them.
    SaveCDDBData(this);
}

void MainCDWork::SaveCDInfo(TPlayList* List, const QString& DiscTitle) {
    const int cdid = List->CDID;
    if (cdid == -1) return;
    TTAVTextFile database(&CDDatabase);
    database.OnGetCDInfo = [this](QObject* Sender, int& CDID, int& Tracks) {
        GetCDInfo(Sender, CDID, Tracks);
    };
    const bool existed = database.CDExists(cdid);
    // A disc without an entry could not be renamed in the combo box: the looked-up title is the
    // name it gets.
    auto* combo = dynamic_cast<QComboBox*>(List->ComboBox());
    const QString name = existed && combo ? GetSelectedItemText(combo) : DiscTitle;
    database.SetDiscName(cdid, name, true);
    TTAVList* items = List->GetList();
    for (int i = 0; i < items->Count(); ++i)
        database.Write(cdid, QStringLiteral("Track%1").arg(i + 1), items->GetItem(i)->Name, true);
    if (!existed)
        if (LocationComboBinding* binding = List->ComboBox()) binding->Rebuild();
}

// --- View > Compact Disc -----------------------------------------------------------------------

void MainCDWork::ViewCDExecute() {
    TPlayList* list = FHost.GetDefaultCDBrowser();
    if (!list) return;
    if (list->GetLocation() == lkCD) {
        const QString folder = list->FileName();
        list->OpenFolder(!folder.isEmpty() && QFileInfo(folder).isDir() ? folder
                                                                        : QDir::homePath());
    } else {
        list->OpenCD();
    }
    UpdateCDActions();
}

bool MainCDWork::CDListShowsCD() {
    TPlayList* list = FHost.GetDefaultCDBrowser();
    return list && list->GetLocation() == lkCD;
}

void MainCDWork::ViewCDUpdate() {
    if (CDListShowsCD()) {
        ViewCD->setProperty("ImageIndex", 32);
        ViewCD->setText(QStringLiteral("F&older"));
        SetHint(ViewCD, QStringLiteral("Folder"),
                QStringLiteral("Display the contents of the active folder"));
    } else {
        ViewCD->setProperty("ImageIndex", 31);
        ViewCD->setText(QStringLiteral("&Compact Disc"));
        SetHint(ViewCD, QStringLiteral("Compact Disc"),
                QStringLiteral("Display the contents of the currently inserted CD"));
    }
}

void MainCDWork::ViewCDDBItemsUpdate(TAction* Sender) {
    TPlayList* list = FHost.GetDefaultCDBrowser();
    TPlayer* player = FPlayer.get();
    Sender->setEnabled(list && list->GetLocation() == lkCD && CDDB && !CDDB->IsControlMissing() &&
                       player && player->IsCDPresent() && list->CDID == player->GetCurrentCDID());
}

void MainCDWork::ViewCDDBViewCDInfoUpdate() {
    ViewCDDBViewCDInfo->setEnabled(CDListShowsCD());
}

void MainCDWork::ViewCDDBViewCDInfoExecute() {
    if (CDDB) CDDB->ShowDiscInfo(false);
}

void MainCDWork::ViewCDDBSubmitCDInfoToCDDBExecute() {
    if (CDDB) CDDB->SubmitDisc();
}

void MainCDWork::HelpCDDBExecute() {
    OpenURL(FControlParent,
            ReadProgramSetting(kCDDBSection, QStringLiteral("HomePage"), kDefaultCDDBHomePage));
}

void MainCDWork::UpdateCDActions() {
    // The panes come after the actions at creation.
    if (!FHost.PanesMade()) return;
    for (TAction* action :
         {ViewCD, ViewCDDBGetCDInfoFromCDDB, ViewCDDBSubmitCDInfoToCDDB, ViewCDDBViewCDInfo})
        if (action) action->Update();
}

// --- Volumes arriving and leaving --------------------------------------------------------------

void MainCDWork::WMDeviceChange(const ::VolumeChange& Change) {
    for (TPlayList* list : FHost.OpenLists())
        if (list) list->RefreshComboBox();
    if (Change.What == ::VolumeChange::Kind::Arrival && CDDB) {
        CDDB->Reload();
        emit CDDBReloaded();
    }
    UpdateCDActions();
}

void MainCDWork::StartDeviceMonitor() {
    DeviceMonitor = std::make_unique<VolumeMonitor>();
    DeviceMonitor->OnVolumeChange = [this](const ::VolumeChange& Change) {
        GuardHandler([&] { WMDeviceChange(Change); });
    };
    try {
        DeviceMonitor->Start();
    } catch (const Exception& e) {
        // Without a watch the lists are only refreshed by hand; the rest works.
        FStartMessages.append(e.Message());
    }
}

// --- Actions -----------------------------------------------------------------------------------

void MainCDWork::CreateCDActions() {
    // The actions exist with the rest of the main window's commands; the CD glue gives them
    // their work and their update rules.
    const auto bind = [this](Command Which) {
        TAction* action = FCommands.Action(Which);
        if (!action)
            throw ETAVError(QStringLiteral("TfrmMain.CreateCDActions: no action ") +
                            CommandName(Which));
        return action;
    };
    ViewCD = bind(Command::ViewCD);
    ViewCD->OnExecute = [this](TAction*) { ViewCDExecute(); };
    ViewCD->OnUpdate = [this](TAction*) { ViewCDUpdate(); };
    ViewCDDBGetCDInfoFromCDDB = bind(Command::ViewCDDBGetCDInfoFromCDDB);
    ViewCDDBGetCDInfoFromCDDB->OnExecute = [this](TAction*) { GetCDInfoFromCDDB(true); };
    ViewCDDBGetCDInfoFromCDDB->OnUpdate = [this](TAction* Sender) { ViewCDDBItemsUpdate(Sender); };
    ViewCDDBSubmitCDInfoToCDDB = bind(Command::ViewCDDBSubmitCDInfoToCDDB);
    ViewCDDBSubmitCDInfoToCDDB->OnExecute = [this](TAction*) {
        ViewCDDBSubmitCDInfoToCDDBExecute();
    };
    ViewCDDBSubmitCDInfoToCDDB->OnUpdate = [this](TAction* Sender) { ViewCDDBItemsUpdate(Sender); };
    ViewCDDBViewCDInfo = bind(Command::ViewCDDBViewCDInfo);
    ViewCDDBViewCDInfo->OnExecute = [this](TAction*) { ViewCDDBViewCDInfoExecute(); };
    ViewCDDBViewCDInfo->OnUpdate = [this](TAction*) { ViewCDDBViewCDInfoUpdate(); };
    HelpCDDB = bind(Command::HelpCDDB);
    HelpCDDB->OnExecute = [this](TAction*) { HelpCDDBExecute(); };

    // The three CDDB commands, for the View menu's "Internet CDDB" and the tool bar's drop-down.
    pmCDDB = new QMenu(QStringLiteral("Internet C&DDB"), FControlParent);
    pmCDDB->setObjectName(QStringLiteral("pmCDDB"));
    pmCDDB->addActions({ViewCDDBGetCDInfoFromCDDB, ViewCDDBSubmitCDInfoToCDDB});
    pmCDDB->addSeparator();
    pmCDDB->addAction(ViewCDDBViewCDInfo);
    connect(pmCDDB, &QMenu::aboutToShow, this,
            [this] { GuardHandler([this] { UpdateCDActions(); }); });
}

void MainCDWork::CreateCDBarButtons(QToolBar* Bar) {
    Bar->addAction(ViewCD);
    tbCDDB = new QToolButton(Bar);
    tbCDDB->setObjectName(QStringLiteral("tbCDDB"));
    tbCDDB->setText(QStringLiteral("Internet CDDB"));
    tbCDDB->setToolTip(QStringLiteral("Internet CDDB"));
    tbCDDB->setStatusTip(QStringLiteral("Access Internet CDDB features"));
    tbCDDB->setMenu(pmCDDB);
    tbCDDB->setPopupMode(QToolButton::InstantPopup);
    Bar->addWidget(tbCDDB);
}

void MainCDWork::BindPaneCD(TCompoundPL* Pane) {
    Pane->SetOnGetCDDBData(this,
                           [this](QObject* Sender, QStringList*& SL) { GetCDDBData(Sender, SL); });
    connect(Pane, &TCompoundPL::SaveCDDBData, this,
            [this](QObject* Sender) { SaveCDDBData(Sender); });
    Pane->SetOnGetCDInfo(
        this, [this](QObject* Sender, int& CDID, int& Tracks) { GetCDInfo(Sender, CDID, Tracks); });
    connect(Pane, &TCompoundPL::NewCD, this, [this](QObject* Sender) { NewCD(Sender); });
    connect(Pane, &TCompoundPL::CDChange, this, [this](QObject* Sender) { CDChange(Sender); });
}
