// The main window's CD work with a disc image standing for the CD drive and a CDDB server on
// loopback: look-ups into the lists, the combo box and CDDB.INI, the on-line question, the CD
// text file kept or left alone, View > Compact Disc, and volumes arriving and leaving through the
// real volume watch.
#include "shell/mainwindow/MainWindow.h"

#include "base/EditImgC.h"
#include "catalogue/views/PlayList.h"
#include "platform/app/ActionList.h"
#include "platform/cd/CdDrive.h"
#include "platform/cd/CdDrives.h"
#include "platform/desktop/VolumeMonitor.h"
#include "platform/desktop/Volumes.h"
#include "platform/settings/Registry.h"
#include "playback/CDDB2.h"
#include "playback/Player.h"
#include "shell/playlists/PlayListWindow.h"
#include "tests/support/CdImageFixture.h"
#include "tests/support/CddbTestServer.h"
#include "tests/support/MainWindowDriver.h"
#include "tests/support/MountNamespace.h"
#include "tests/support/OpenWatch.h"
#include "tests/support/PlayListLoads.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <vector>

using tavtest::WaitFor;

namespace {

using tavtest::Drive;

const QString kDiscId = QStringLiteral("0c000603"); // the three-tone disc

// Line breaks and control characters in every value, which must not break the CD text's lines.
const char* const kTonar = "# xmcd\n#\n# Track frame offsets:\n#\t150\n#\t300\n#\t480\n#\n"
                           "# Disc length: 8 seconds\n#\n# Revision: 0\n#\n"
                           "DISCID=0c000603\nDTITLE=Sigur Svensson / Tonar från\\nKöln\n"
                           "DYEAR=1999\nTTITLE0=Ett\\tTvå\nTTITLE1=Klocka\x07\n"
                           "TTITLE1= och mer\nTTITLE2=[Tre]\\nslut\x01\nEXTD=\nPLAYORDER=\n";
const QStringList kTitles{QStringLiteral("Ett Två"), QStringLiteral("Klocka och mer"),
                          QStringLiteral("[Tre] slut")};

QStringList ReadLines(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {QStringLiteral("<unreadable>")};
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    return lines;
}

QStringList Names(TPlayList* list) {
    QStringList names;
    for (int i = 0; i < list->GetList()->Count(); ++i)
        names.append(list->GetList()->GetItem(i)->Name);
    return names;
}

// The combo box shows the disc in the drive in italics.
bool ShowsDiscInDrive(TCompoundPL* pane) {
    TLocationList* entries = pane->ComboBox()->LocationList();
    for (int i = 0; i < entries->Count(); ++i)
        if (entries->GetItem(i)->Kind == lkCD && (entries->GetItem(i)->FontStyle & fsItalic))
            return true;
    return false;
}

// Marks every entry of the pane's combo box; a rebuild makes new entries without the mark.
void Mark(TCompoundPL* pane) {
    TLocationList* entries = pane->ComboBox()->LocationList();
    for (int i = 0; i < entries->Count(); ++i)
        entries->GetItem(i)->FontStyle |= fsStrikeOut;
}
bool Marked(TCompoundPL* pane) {
    TLocationList* entries = pane->ComboBox()->LocationList();
    return entries->Count() > 0 && (entries->GetItem(0)->FontStyle & fsStrikeOut);
}

class MainCD : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Server.Listening());
        Server.UseForSettings(QStringLiteral("anna@example.org"));
        Image = tavtest::MakeCdImage(Dir.path(), tavtest::ThreeToneTracks());
        SetCdImageFileName(Image.Cue);
    }
    void TearDown() override {
        Main.reset();
        CdDrive(Image.Cue).CloseDoor();
        ResetCdImageFileName();
    }

    // A main window shown as at a start, with the on-line question answered as given (or not
    // yet answered).
    void Start(std::optional<bool> autoConnect = false) {
        TRegIniFile(QStringLiteral("Software\\Orsvik\\Tavelin\\Preferences"))
            .WriteString(QStringLiteral("General"), QStringLiteral("ShowWelcomeScreen"),
                         QStringLiteral("0"));
        Main = std::make_unique<TfrmMain>();
        bool done = false;
        QObject::connect(Main.get(), &TfrmMain::FirstShowingDone, [&] { done = true; });
        QObject::connect(&Main->CD(), &MainCDWork::CDDBReloaded, [this] { ++Reloads; });
        Main->show();
        ASSERT_TRUE(WaitFor([&] { return done; }, 30000));
        Main->Preferences().CDDBQuestionAsked = autoConnect.has_value();
        Main->Preferences().CDDBAutoConnect = autoConnect.value_or(false);
        Browser = Main->GetBrowserPL();
    }
    // Lists the disc in the drive in the browser through View > Compact Disc.
    void ShowCD() {
        if (Browser->GetLocation() == lkCD) {
            ASSERT_TRUE(RunAction(*Main->CD().ViewCD));
        }
        ASSERT_TRUE(RunAction(*Main->CD().ViewCD));
        ASSERT_EQ(Browser->GetLocation(), lkCD);
        ASSERT_EQ(Browser->GetCount(), 3);
    }
    QString ComboText() { return GetSelectedItemText(Drive(*Main).Browser()->ComboBox()); }
    QString IniFile() const { return Home.DataHome() + QStringLiteral("/Orsvik/Tavelin/CDDB.INI"); }

    tavtest::ScopedXdgHome Home;
    tavtest::CddbTestServer Server;
    QTemporaryDir Dir;
    tavtest::CdImage Image;
    std::unique_ptr<TfrmMain> Main;
    TPlayList* Browser = nullptr;
    int Reloads = 0;
};

TEST_F(MainCD, ALookUpFillsTheListTheComboBoxAndTheFileAndOutlivesTheServer) {
    Server.AddRecord(QStringLiteral("rock"), kDiscId, QString::fromUtf8(kTonar));
    ASSERT_NO_FATAL_FAILURE(Start(false));
    EXPECT_TRUE(QFile::exists(IniFile()));
    ASSERT_NO_FATAL_FAILURE(ShowCD());
    EXPECT_EQ(ComboText(), QStringLiteral("Unknown Disc"));
    {
        // The only box would be the service's refusal.
        tavtest::MessageBoxRecorder boxes;
        ASSERT_TRUE(RunAction(*Main->CD().ViewCDDBGetCDInfoFromCDDB));
        EXPECT_TRUE(boxes.Texts().isEmpty()) << boxes.Texts().join(u'|').toStdString();
    }
    EXPECT_EQ(Names(Browser), kTitles);
    for (int i = 0; i < 3; ++i) {
        const TTAVObject* item = Browser->GetList()->GetItem(i);
        EXPECT_EQ(item->Title, kTitles[i]);
        EXPECT_EQ(item->Artist, QStringLiteral("Sigur Svensson"));
        EXPECT_EQ(item->Year, QStringLiteral("1999"));
    }
    EXPECT_EQ(ComboText(), QStringLiteral("Tonar från Köln"));
    // One block, one line per key, written at once.
    const int cdid = Main->Player()->GetCurrentCDID();
    const QStringList expected{
        QStringLiteral("[%1]").arg(cdid), QStringLiteral("Name=Tonar från Köln"),
        QStringLiteral("Track1=Ett Två"), QStringLiteral("Track2=Klocka och mer"),
        QStringLiteral("Track3=[Tre] slut")};
    EXPECT_EQ(ReadLines(IniFile()), expected);
    EXPECT_EQ(Main->CD().CDDatabase, expected);

    // Started again without the service and without the client's cache: the names come from
    // the CD text file.
    Main.reset();
    Server.SetBehaviour(tavtest::CddbTestServer::Behaviour::HangUp);
    ASSERT_TRUE(
        QDir(Home.Path() + QStringLiteral("/cache/Orsvik/Tavelin/cddb")).removeRecursively());
    const std::size_t requests = Server.Requests().size();
    ASSERT_NO_FATAL_FAILURE(Start(true));
    ASSERT_NO_FATAL_FAILURE(ShowCD());
    EXPECT_EQ(Names(Browser), kTitles);
    EXPECT_EQ(ComboText(), QStringLiteral("Tonar från Köln"));
    EXPECT_EQ(Server.Requests().size(), requests);
}

TEST_F(MainCD, AFailedLookUpIsReportedAndLosesNoName) {
    Server.AddRecord(QStringLiteral("rock"), kDiscId, QString::fromUtf8(kTonar));
    ASSERT_NO_FATAL_FAILURE(Start(false));
    ASSERT_NO_FATAL_FAILURE(ShowCD());
    const int cdid = Main->Player()->GetCurrentCDID();
    Main->CD().CDDatabase = QStringList{QStringLiteral("[%1]").arg(cdid),
                                        QStringLiteral("Name=Mine"), QStringLiteral("Track1=a"),
                                        QStringLiteral("Track2=b"), QStringLiteral("Track3=c")};
    Main->CD().SaveCDDBData(nullptr);
    ASSERT_NO_FATAL_FAILURE(ShowCD());
    const QStringList before = ReadLines(IniFile());
    ASSERT_EQ(before, Main->CD().CDDatabase);
    using Behaviour = tavtest::CddbTestServer::Behaviour;
    for (const Behaviour behaviour :
         {Behaviour::HangUp, Behaviour::HttpError, Behaviour::NotCddb}) {
        SCOPED_TRACE(int(behaviour));
        Server.SetBehaviour(behaviour);
        tavtest::MessageBoxRecorder boxes;
        ASSERT_TRUE(RunAction(*Main->CD().ViewCDDBGetCDInfoFromCDDB));
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_TRUE(boxes.Texts().front().startsWith(
            QStringLiteral("An error occurred while attempting to download CD information.")))
            << boxes.Texts().front().toStdString();
        EXPECT_EQ(Names(Browser),
                  (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
        EXPECT_EQ(ComboText(), QStringLiteral("Mine"));
        EXPECT_EQ(ReadLines(IniFile()), before);
        EXPECT_EQ(Main->CD().CDDatabase, before);
    }
}

TEST_F(MainCD, TheQuestionComesOnceAndItsAnswerDecidesBetweenOnlineAndCache) {
    Server.AddRecord(QStringLiteral("rock"), kDiscId, QString::fromUtf8(kTonar));
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        const std::size_t queries = Server.Commands(QStringLiteral("cddb query")).size();
        Reloads = 0;
        ASSERT_NO_FATAL_FAILURE(Start(std::nullopt));
        {
            tavtest::MessageBoxRecorder boxes({yes ? mrYes : mrNo});
            ASSERT_NO_FATAL_FAILURE(ShowCD());
            ASSERT_EQ(boxes.Boxes().size(), 1u);
            EXPECT_TRUE(boxes.Texts().front().startsWith(
                QStringLiteral("Tavelin can automatically download information about this CD "
                               "from the Internet. \r\nThis is done automatically")));
            EXPECT_TRUE(boxes.Texts().front().endsWith(
                QStringLiteral("on the menu bar.\r\n\r\nAre you always connected to the "
                               "Internet?")));
        }
        EXPECT_TRUE(Main->Preferences().CDDBQuestionAsked);
        EXPECT_EQ(Main->Preferences().CDDBAutoConnect, yes);
        EXPECT_EQ(Server.Commands(QStringLiteral("cddb query")).size(), queries + (yes ? 1 : 0));
        EXPECT_EQ(Reloads, yes ? 0 : 1);
        EXPECT_EQ(Names(Browser)[0], yes ? kTitles[0] : QStringLiteral("Track 1"));

        // The disc is new again: no second question, the same way.
        Main->CD().CDDatabase.clear();
        {
            tavtest::MessageBoxRecorder boxes;
            ASSERT_NO_FATAL_FAILURE(ShowCD());
            EXPECT_TRUE(boxes.Boxes().empty());
        }
        EXPECT_EQ(Server.Commands(QStringLiteral("cddb query")).size(), queries + (yes ? 2 : 0));
        EXPECT_EQ(Reloads, yes ? 0 : 2);
        // The answer is a setting of the user's, saved when the window closes.
        ASSERT_TRUE(Main->FormCloseQuery());
        Main.reset();
        QFile::remove(IniFile());
        ASSERT_NO_FATAL_FAILURE(Start(std::nullopt));
        Main->SettingsStore().LoadSettings();
        EXPECT_TRUE(Main->Preferences().CDDBQuestionAsked);
        EXPECT_EQ(Main->Preferences().CDDBAutoConnect, yes);
        Main.reset();
        // The next round starts as a new user with a new disc.
        QFile::remove(IniFile());
        TRegistry().DeleteKey(QStringLiteral("Software\\Orsvik\\Tavelin"));
        Server.UseForSettings(QStringLiteral("anna@example.org"));
    }
}

TEST_F(MainCD, ADeletedTextFileIsNotWrittenAndAnUnreadableOneNotOverwritten) {
    ASSERT_NO_FATAL_FAILURE(Start(false));
    ASSERT_NO_FATAL_FAILURE(ShowCD());
    ASSERT_TRUE(QFile::remove(IniFile()));
    // A rename of the disc stays in memory.
    const int cdid = Main->Player()->GetCurrentCDID();
    Main->CD().CDDatabase = QStringList{QStringLiteral("[%1]").arg(cdid),
                                        QStringLiteral("Name=Old"), QStringLiteral("Track1=a"),
                                        QStringLiteral("Track2=b"), QStringLiteral("Track3=c")};
    Drive(*Main).Browser()->ComboBox()->Rebuild();
    ASSERT_EQ(ComboText(), QStringLiteral("Old"));
    CommitItemEdit(Drive(*Main).Browser()->ComboBox(), QStringLiteral("New"));
    EXPECT_EQ(Main->CD().CDDatabase[1], QStringLiteral("Name=New"));
    EXPECT_FALSE(QFile::exists(IniFile()));
    Main.reset();
    // The next start makes an empty file.
    ASSERT_NO_FATAL_FAILURE(Start(false));
    EXPECT_TRUE(QFile::exists(IniFile()));
    EXPECT_EQ(QFileInfo(IniFile()).size(), 0);
    Main.reset();

    // A file that cannot be read: one error with its path, an empty text, never written.
    ASSERT_TRUE(QFile::remove(IniFile()));
    ASSERT_TRUE(QDir().mkpath(IniFile()));
    {
        tavtest::MessageBoxRecorder boxes;
        ASSERT_NO_FATAL_FAILURE(Start(false));
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_TRUE(boxes.Texts().front().contains(IniFile()));
        EXPECT_TRUE(Main->CD().CDDatabase.isEmpty());
        EXPECT_TRUE(Main->CD().CDDBFileUnreadable);
        ASSERT_NO_FATAL_FAILURE(ShowCD());
        Main->CD().SaveCDDBData(nullptr);
        EXPECT_EQ(boxes.Boxes().size(), 1u);
    }
    EXPECT_TRUE(QFileInfo(IniFile()).isDir());
}

// Deleting a disc from the Compact Discs branch (File > Delete, answered Yes) writes the text
// back as readers expect it: every line ended by CR LF, and a name an older version wrote in
// Windows-1252 kept as the same name.
TEST_F(MainCD, DeletingADiscWritesTheTextBackWithItsLineEndsAndNames) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(IniFile()).absolutePath()));
    tavtest::WriteFileBytes(IniFile(), "[111]\r\nName=Gone\r\nTrack1=a\r\n\r\n"
                                       "[222]\r\nName=Caf\xE9\r\nTrack1=b\r\nTrack2=c\r\n");
    ASSERT_NO_FATAL_FAILURE(Start(false));
    Browser->SetLocation(lkCompactDiscs);
    TLocationList* discs = Browser->GetLocationList();
    int gone = -1;
    for (int i = 0; i < discs->Count(); ++i)
        if (discs->GetItem(i)->Caption == QStringLiteral("Gone")) gone = i;
    ASSERT_NE(gone, -1);
    Main->CPLEnter(Drive(*Main).Browser());
    Browser->SelectNone();
    Browser->SetItemIndex(gone);
    Browser->SetItemSelected(gone, true);
    {
        tavtest::MessageBoxRecorder boxes({mrYes});
        ASSERT_TRUE(RunAction(*Main->FindAction(QStringLiteral("FileDelete"))));
        ASSERT_EQ(boxes.Texts(), QStringList{QStringLiteral(
                                     "Are you sure you want to delete this CD from the database?")});
    }
    QFile file(IniFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("[222]\r\nName=Caf\xC3\xA9\r\nTrack1=b\r\nTrack2=c\r\n"));
}

// A play-list window's list asks the main window about the disc and its names as the panes do:
// it lists the names the text holds, and a rename in its combo box reaches the text and the file.
TEST_F(MainCD, APlayListWindowsCDListSharesTheTextAndItsFile) {
    ASSERT_NO_FATAL_FAILURE(Start(false));
    ASSERT_NO_FATAL_FAILURE(ShowCD());
    const int cdid = Main->Player()->GetCurrentCDID();
    ASSERT_NE(cdid, -1);
    Main->CD().CDDatabase = QStringList{QStringLiteral("[%1]").arg(cdid),
                                        QStringLiteral("Name=Mine"), QStringLiteral("Track1=a"),
                                        QStringLiteral("Track2=b"), QStringLiteral("Track3=c")};
    TfrmPlayList* window = Main->WindowNewWindowExecute();
    ASSERT_NE(window, nullptr);
    TPlayList* list = window->GetPlayList();
    {
        tavtest::MessageBoxRecorder boxes;
        list->OpenCD();
        EXPECT_TRUE(boxes.Boxes().empty()) << "a known disc is no new disc";
    }
    ASSERT_EQ(list->GetLocation(), lkCD);
    EXPECT_EQ(list->CDID, cdid);
    EXPECT_EQ(Names(list),
              (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    ASSERT_EQ(GetSelectedItemText(window->Compound->ComboBox()), QStringLiteral("Mine"));

    CommitItemEdit(window->Compound->ComboBox(), QStringLiteral("Ours"));
    EXPECT_EQ(Main->CD().CDDatabase[1], QStringLiteral("Name=Ours"));
    EXPECT_TRUE(ReadLines(IniFile()).contains(QStringLiteral("Name=Ours")))
        << ReadLines(IniFile()).join(u'|').toStdString();
}

TEST_F(MainCD, CompactDiscAndBackAndWhenTheCDDBCommandsAreOn) {
    QTemporaryDir folder;
    ASSERT_NO_FATAL_FAILURE(Start(false));
    Browser->OpenFolder(folder.path());
    ASSERT_TRUE(tavtest::WaitForLoad(Browser));
    Main->CD().UpdateCDActions();
    EXPECT_EQ(Main->CD().ViewCD->text(), QStringLiteral("&Compact Disc"));
    EXPECT_EQ(Main->CD().ViewCD->statusTip(),
              QStringLiteral("Display the contents of the currently inserted CD"));
    EXPECT_FALSE(Main->CD().ViewCDDBViewCDInfo->isEnabled());
    EXPECT_FALSE(Main->CD().ViewCDDBGetCDInfoFromCDDB->isEnabled());
    ASSERT_TRUE(RunAction(*Main->CD().ViewCD));
    EXPECT_EQ(Browser->GetLocation(), lkCD);
    EXPECT_EQ(Main->CD().ViewCD->text(), QStringLiteral("F&older"));
    EXPECT_EQ(Main->CD().ViewCD->toolTip(), QStringLiteral("Folder"));
    EXPECT_EQ(Main->CD().ViewCD->statusTip(),
              QStringLiteral("Display the contents of the active folder"));
    EXPECT_TRUE(Main->CD().ViewCDDBViewCDInfo->isEnabled());
    EXPECT_TRUE(Main->CD().ViewCDDBGetCDInfoFromCDDB->isEnabled());
    EXPECT_TRUE(Main->CD().ViewCDDBSubmitCDInfoToCDDB->isEnabled());
    ASSERT_TRUE(RunAction(*Main->CD().ViewCD));
    EXPECT_EQ(Browser->GetLocation(), lkFolder);
    EXPECT_EQ(QDir(Browser->FileName()), QDir(folder.path()));

    // Another disc of the database listed: the commands are for the disc in the drive only.
    Main->CD().CDDatabase = QStringList{QStringLiteral("[12345]"), QStringLiteral("Name=Other"),
                                        QStringLiteral("Track1=a")};
    Browser->CDID = 12345;
    Browser->ListCD();
    ASSERT_EQ(Browser->GetLocation(), lkCD);
    Main->CD().UpdateCDActions();
    EXPECT_FALSE(Main->CD().ViewCDDBGetCDInfoFromCDDB->isEnabled());
    EXPECT_TRUE(Main->CD().ViewCDDBViewCDInfo->isEnabled());
    ShowCD();
    // Without a disc.
    ASSERT_TRUE(CdDrive(Image.Cue).OpenDoor());
    Main->CD().UpdateCDActions();
    EXPECT_FALSE(Main->CD().ViewCDDBGetCDInfoFromCDDB->isEnabled());
    ASSERT_TRUE(CdDrive(Image.Cue).CloseDoor());
    Main->CD().UpdateCDActions();
    EXPECT_TRUE(Main->CD().ViewCDDBGetCDInfoFromCDDB->isEnabled());
    // Without client: off, and nothing else asks for it.
    Main->CD().CDDB.reset();
    Main->CD().UpdateCDActions();
    EXPECT_FALSE(Main->CD().ViewCDDBGetCDInfoFromCDDB->isEnabled());
    EXPECT_FALSE(Main->CD().ViewCDDBSubmitCDInfoToCDDB->isEnabled());
    Main->CD().CDDatabase.clear();
    ShowCD();
    Main->CD().ViewCDDBSubmitCDInfoToCDDBExecute();
    Main->CD().ViewCDDBViewCDInfoExecute();
    Main->CD().GetCDInfoFromCDDB(true);
    EXPECT_EQ(Names(Browser)[0], QStringLiteral("Track 1"));

    // Back to a folder that is gone: the home folder.
    ASSERT_TRUE(RunAction(*Main->CD().ViewCD));
    ASSERT_TRUE(RunAction(*Main->CD().ViewCD));
    ASSERT_TRUE(folder.remove());
    ASSERT_TRUE(RunAction(*Main->CD().ViewCD));
    EXPECT_EQ(QDir(Browser->FileName()), QDir(QDir::homePath()));
}

TEST_F(MainCD, DiscsAndVolumesArrivingAndLeavingRebuildBothPanes) {
    tavtest::MountNamespace ns;
    const bool mounts = ns.Ready();
    ASSERT_NO_FATAL_FAILURE(Start(false));
    // The play-list pane shows the disc, the browser a folder.
    QTemporaryDir folder;
    Browser->OpenFolder(folder.path());
    ASSERT_TRUE(tavtest::WaitForLoad(Browser));
    TPlayList* cdList = Main->GetPlayListPL();
    cdList->OpenCD();
    ASSERT_EQ(cdList->GetLocation(), lkCD);

    // The window's own watch, asked more often and, where it may, over a mount table of the
    // test's own.
    VolumeMonitor& monitor = *Main->CD().DeviceMonitor;
    monitor.Stop();
    monitor.SetCdPollInterval(50);
    if (mounts) monitor.SetMountTable(ns.MountTable());
    std::vector<VolumeChange> seen;
    monitor.OnVolumeChange = [&](const VolumeChange& change) {
        seen.push_back(change);
        Main->CD().WMDeviceChange(change);
    };
    monitor.Start();
    ASSERT_TRUE(WaitFor([&] { return monitor.CdPollRounds() >= 2; }, 20000));
    for (TCompoundPL* pane : {Drive(*Main).PlayList(), Drive(*Main).Browser()})
        ASSERT_TRUE(ShowsDiscInDrive(pane));

    const auto expectOne = [&](VolumeChange::Kind kind, bool disc, const auto& change) {
        seen.clear();
        const int reloads = Reloads;
        for (TCompoundPL* pane : {Drive(*Main).PlayList(), Drive(*Main).Browser()})
            Mark(pane);
        change();
        ASSERT_TRUE(WaitFor([&] { return !seen.empty(); }, 20000));
        // Two more rounds of the drive's watch in which nothing else may come.
        const quint64 rounds = monitor.CdPollRounds();
        ASSERT_TRUE(WaitFor([&] { return monitor.CdPollRounds() >= rounds + 2; }, 20000));
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].What, kind);
        EXPECT_EQ(seen[0].Disc, disc);
        for (TCompoundPL* pane : {Drive(*Main).PlayList(), Drive(*Main).Browser()}) {
            EXPECT_FALSE(Marked(pane)) << pane->objectName().toStdString();
            if (disc) {
                EXPECT_EQ(ShowsDiscInDrive(pane), kind == VolumeChange::Kind::Arrival)
                    << pane->objectName().toStdString();
            }
        }
        EXPECT_EQ(Reloads, reloads + (kind == VolumeChange::Kind::Arrival ? 1 : 0));
    };
    using Kind = VolumeChange::Kind;
    ASSERT_NO_FATAL_FAILURE(
        expectOne(Kind::Removal, true, [&] { RunAction(*Drive(*Main).Command("AudioEject")); }));
    ASSERT_NO_FATAL_FAILURE(
        expectOne(Kind::Arrival, true, [&] { RunAction(*Drive(*Main).Command("AudioEject")); }));
    const QString away = Image.Cue + QStringLiteral(".away");
    ASSERT_NO_FATAL_FAILURE(
        expectOne(Kind::Removal, true, [&] { ASSERT_TRUE(QFile::rename(Image.Cue, away)); }));
    ASSERT_NO_FATAL_FAILURE(
        expectOne(Kind::Arrival, true, [&] { ASSERT_TRUE(QFile::rename(away, Image.Cue)); }));

    if (!mounts) {
        GTEST_SKIP() << "a mount namespace of its own is not permitted here (unshare --mount): "
                     << ns.Failure().toStdString();
    }
    const QString stick = folder.filePath(QStringLiteral("stick"));
    ASSERT_TRUE(QDir().mkpath(stick));
    ASSERT_NO_FATAL_FAILURE(expectOne(Kind::Arrival, false, [&] {
        ns.Run(
            QStringLiteral("mount -t tmpfs -o size=1m /dev/tavelin-test-volume '%1'").arg(stick));
    }));
    ASSERT_NO_FATAL_FAILURE(
        expectOne(Kind::Removal, false, [&] { ns.Run(QStringLiteral("umount '%1'").arg(stick)); }));
}

// Every load of a play list rebuilds the location boxes, which list My Computer's volumes and the
// CD drive: they come from what the volume watch read, not from the kernel's mount tables or a
// search of the machine's device names on the window's thread.
TEST_F(MainCD, LoadingPlayListsReadsNoMountTable) {
    ASSERT_NO_FATAL_FAILURE(Start(false));
    VolumeMonitor& monitor = *Main->CD().DeviceMonitor;
    ASSERT_TRUE(monitor.Active());
    ASSERT_TRUE(WaitFor([&] { return monitor.CdPollRounds() >= 2; }, 20000));
    const QString first = Dir.filePath(QStringLiteral("first.tav"));
    const QString second = Dir.filePath(QStringLiteral("second.m3u"));
    tavtest::WriteFileBytes(first, "[CDID=7, T=1, L=1000, P=0]\r\n");
    tavtest::WriteFileBytes(second, Image.Cue.toUtf8() + "\n");
    // This process's tables only (the search for CD drives reads "mounts"): a machine-wide file
    // such as /etc/fstab is opened by other programs too.
    std::vector<std::unique_ptr<tavtest::OpenWatch>> watches;
    for (const QString& table :
         {QStringLiteral("/proc/self/mountinfo"), QStringLiteral("/proc/self/mounts")})
        if (QFileInfo::exists(table)) watches.push_back(std::make_unique<tavtest::OpenWatch>(table));
    for (TPlayList* list : {Main->GetPlayListPL(), Browser, Main->GetPlayListPL()})
        for (const QString& file : {first, second}) {
            list->LoadFromFile(file);
            EXPECT_TRUE(tavtest::WaitForLoad(*list));
        }
    ASSERT_EQ(Main->GetPlayListPL()->GetCount(), 1);
    for (const auto& watch : watches)
        EXPECT_FALSE(watch->Opened());
    // The box still lists the places of My Computer.
    TLocationList* places = Drive(*Main).Browser()->ComboBox()->LocationList();
    bool root = false;
    for (int i = 0; i < places->Count(); ++i)
        root = root || (places->GetItem(i)->Kind == lkFolder && places->GetItem(i)->Path == u"/");
    EXPECT_TRUE(root);
}

// A volume mounted while the program runs shows in the location box as soon as the watch has
// seen it, and goes when it is unmounted.
TEST_F(MainCD, AVolumeMountedWhileTheProgramRunsComesAndGoesInTheLocationBox) {
    tavtest::MountNamespace ns;
    if (!ns.Ready())
        GTEST_SKIP() << "a mount namespace of its own is not permitted here (unshare --mount): "
                     << ns.Failure().toStdString();
    ASSERT_NO_FATAL_FAILURE(Start(false));
    // The program's own watch and its list of volumes, over the test's mount table.
    VolumeMonitor& monitor = *Main->CD().DeviceMonitor;
    monitor.Stop();
    SetMountTableFileName(ns.MountTable());
    const auto restore = qScopeGuard([] { SetMountTableFileName(QString()); });
    monitor.SetMountTable(ns.MountTable());
    monitor.Start();
    QTemporaryDir folder;
    const QString stick = folder.filePath(QStringLiteral("stick"));
    ASSERT_TRUE(QDir().mkpath(stick));
    const auto listed = [&] {
        TLocationList* places = Drive(*Main).Browser()->ComboBox()->LocationList();
        for (int i = 0; i < places->Count(); ++i)
            if (places->GetItem(i)->Kind == lkFolder && places->GetItem(i)->Path == stick + u'/')
                return true;
        return false;
    };
    ASSERT_FALSE(listed());
    ns.Run(QStringLiteral("mount -t tmpfs -o size=1m /dev/tavelin-test-volume '%1'").arg(stick));
    EXPECT_TRUE(WaitFor(listed, 20000));
    ns.Run(QStringLiteral("umount '%1'").arg(stick));
    EXPECT_TRUE(WaitFor([&] { return !listed(); }, 20000));
}

} // namespace
