// The remote control end to end: curl against the main window's own server on a free port, with
// real sox files played through the real player into a private sound server whose sink volume the
// volume command moves; and the real program started with the server on, ended by "Quit".
#include "shell/mainwindow/MainWindow.h"

#include "catalogue/views/PlayList.h"
#include "catalogue/PlayListFile.h"
#include "platform/app/ActionList.h"
#include "platform/media/MediaLibrary.h"
#include "platform/settings/Registry.h"
#include "playback/Player.h"
#include "shell/remote/RemoteServer.h"
#include "tests/support/MainWindow.h"
#include "tests/support/MediaFiles.h"
#include "tests/support/NetSupport.h"
#include "tests/support/PulseServer.h"
#include "tests/support/PlayListLoads.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using tavtest::Curl;
using tavtest::WaitFor;

const QString kPreferencesKey = QStringLiteral("Software\\Orsvik\\Tavelin\\Preferences");
const QString kSep = QStringLiteral("\r\n<br>");

QString Failure(const QString& text) {
    return QStringLiteral("-1") + kSep + text;
}

const QString kBoolSyntax = Failure(QStringLiteral(
    "Error parsing argument; the correct syntax for this type of argument is either \"0\" for "
    "False or \"1\" for True."));
const QString kIntSyntax =
    Failure(QStringLiteral("Error parsing argument; unable to convert string value to integer."));
const QString kLoopSyntax = Failure(
    QStringLiteral("Error parsing argument; this is the correct syntax: ") + kSep +
    QStringLiteral("\"0\": Do not loop item") + kSep + QStringLiteral("\"1\": Loop item once") +
    kSep + QStringLiteral("\"2\": Loop item forever"));
const QString kNoState = Failure(QStringLiteral("Error: you cannot perform this command in this "
                                                "state."));
const QString kNotAvailable = Failure(QStringLiteral("Error: this command is not available."));
const QString kNonePlaying = Failure(QStringLiteral(
    "Error: you have attempted to retrieve information about the currently playing item, but "
    "there is none. Make sure that Tavelin is actually playing an item (using GetPlayState) "
    "before using this command."));
const QString kIndexRange = Failure(QStringLiteral(
    "Error: the specified index is out of range. If you did not supply an argument, in which "
    "case the playing item should be used, the playing item may no longer be in the Play List"));
const QString kNotFound =
    Failure(QStringLiteral("Error; the specified file name could not be found."));
const QString kCannotAdd = Failure(
    QStringLiteral("Error: could not add or insert file, possibly due to an invalid index."));
const QString kImpossible =
    Failure(QStringLiteral("Error: you cannot perform this operation now. Doing so would have "
                           "been impossible using Tavelin's visual interface."));
const QString kSeekRange =
    Failure(QStringLiteral("Error: you cannot seek to a position out of range."));
const QString kNoPosition =
    Failure(QStringLiteral("Error: you cannot retrieve the position when you are not playing."));
const QString kNoPlayIndex = Failure(QStringLiteral("Error; there is currently no playing item."));
const QString kRemoveRange =
    Failure(QStringLiteral("Error: could not remove item, possibly because it was out of range."));
const QString kPlayItemRange =
    Failure(QStringLiteral("Error; the specified index is out of range."));
const QString kBusy =
    Failure(QStringLiteral("Error: Tavelin is busy and is thus unable to process your request."));
const QString kTagOfNone = QStringLiteral("Title: ") + kSep + QStringLiteral("Artist: ") + kSep +
                           QStringLiteral("Album: ") + kSep + QStringLiteral("Year: ") + kSep +
                           QStringLiteral("Genre: Other") + kSep + QStringLiteral("Comment: ");

struct Case {
    const char* target;
    QString reply;
};

class MainRemoteTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Runtime.isValid() && Media.isValid());
        ASSERT_TRUE(Pulse.Running()) << Pulse.Error().toStdString();
        FOldRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", Runtime.path().toLocal8Bit());
        Main = tavtest::ShowMainWindow();
        ASSERT_NE(Main, nullptr);
        ASSERT_TRUE(Main->RemoteServer());
        Main->RemoteServer()->SetPort(tavtest::FreeTcpPort());
        Main->RemoteServer()->SetActive(true);
        // Long enough that no item ends on its own while a test on a busy machine still talks to
        // it.
        Low = tavtest::MakeWav(Media.filePath(QStringLiteral("low.wav")), 20, 330);
        High = tavtest::MakeWav(Media.filePath(QStringLiteral("high & <loud>.wav")), 20, 880);
        ASSERT_FALSE(Low.isEmpty() || High.isEmpty());
    }

    void TearDown() override {
        if (Main && Main->Player() && Main->Player()->TAVObject()) Main->Player()->Stop();
        Main.reset();
        qputenv("XDG_RUNTIME_DIR", FOldRuntime);
    }

    // The body curl received for a GET of Target (kept byte for byte: no path normalising).
    QString Ask(const QString& target) {
        QByteArray body;
        const int code =
            Curl({QStringLiteral("--path-as-is"),
                  QStringLiteral("http://127.0.0.1:%1").arg(Main->RemoteServer()->Port()) + target},
                 &body);
        EXPECT_EQ(code, 0) << target.toStdString();
        return QString::fromUtf8(body);
    }

    // Asks each case's request and expects its reply, in order.
    void Check(std::initializer_list<Case> cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.target);
            EXPECT_EQ(Ask(QString::fromUtf8(c.target)), c.reply);
        }
    }

    static QString Encoded(const QString& text) {
        return QString::fromLatin1(QUrl::toPercentEncoding(text));
    }

    TPlayList& Target() { return *Main->PlayingDefaultPL(); }
    TPlayState State() { return Main->Player()->GetPlayState(); }

    tavtest::ScopedPulseServer Pulse;
    QTemporaryDir Runtime;
    QTemporaryDir Media;
    tavtest::ScopedXdgHome Home;
    std::unique_ptr<TfrmMain> Main;
    QString Low;
    QString High;

private:
    QByteArray FOldRuntime;
};

TEST_F(MainRemoteTest, CommandsOnTheListAndItsModes) {
    const QString low = Encoded(Low);
    const QString high = Encoded(High);
    Check({
        {"/GetAppString", QStringLiteral("Tavelin 5.0")},
        {"/GetAppName?p=anything", QStringLiteral("Tavelin")},
        {"/getappversion", QStringLiteral("5.0")},
        {"/", QStringLiteral("\"\" is not supported.")},
        {"//Play", QStringLiteral("\"/Play\" is not supported.")},
        {"/Play/", QStringLiteral("\"Play/\" is not supported.")},
        {"/Play%20", QStringLiteral("\"Play%20\" is not supported.")},
        {"/GetListCount", QStringLiteral("0")},
        {"/GetListItems", QString()},
        {"/GetItem", kNonePlaying},
        {"/GetItem?a=abc", kIntSyntax},
        {"/GetItem?a=0", kIndexRange},
        {"/AddFile", kNotFound},
        {"/AddFile?a=/dev/null", kNotFound},
        {"/AddFile?a=%2Ftmp", kNotFound},
        {"/GetRoot", Failure(QStringLiteral("Error: no root folder defined."))},
        {"/SetRoot?a=%2Fno%2Fsuch%2Ffolder",
         Failure(QStringLiteral("Error: the specified root folder does not exist."))},
        {"/GetLoopPlayList", QStringLiteral("0")},
        {"/SetLoopPlayList?a=1", QStringLiteral("1")},
        {"/GetLoopPlayList", QStringLiteral("1")},
        {"/GetRandomPlay", QStringLiteral("0")},
        {"/SetRandomPlay?a=1", QStringLiteral("1")},
        {"/GetRandomPlay", QStringLiteral("1")},
        {"/SetRandomPlay?a=0", QStringLiteral("1")},
        {"/GetAutoPlay", QStringLiteral("1")},
        {"/SetAutoPlay?a=true", kBoolSyntax},
        {"/SetAutoPlay?a=", kBoolSyntax},
        {"/GetLoopMode", QStringLiteral("0")},
        {"/SetLoopMode?a=2", QStringLiteral("1")},
        {"/GetLoopMode", QStringLiteral("2")},
        {"/SetLoopMode?a=3", kLoopSyntax},
        {"/SetLoopMode?a=00", kLoopSyntax},
        {"/SetLoopMode", kLoopSyntax},
        {"/SetLoopMode?a=0", QStringLiteral("1")},
        {"/GetBreakAfterThisItem", kNoState},
        {"/SetBreakAfterThisItem?a=x", kNoState},
        {"/GetPlayIndex", kNoPlayIndex},
        {"/GetPosition", kNoPosition},
        {"/GetDuration", kImpossible},
        {"/GetPlayState", QStringLiteral("3")},
        {"/Stop", kNotAvailable},
        {"/Rewind", kNotAvailable},
        {"/Next", kNotAvailable},
        {"/Previous", kNotAvailable},
        {"/Play", kNotAvailable},
        {"/Pause", kNotAvailable},
        {"/PlayItem?a=0", kPlayItemRange},
        {"/RemoveItem?a=0", kRemoveRange},
        {"/RemoveItem?a=x", kIntSyntax},
        {"/RemoveAll", QStringLiteral("1")},
    });
    EXPECT_EQ(Target().Document()->LoopMode(), lmStandard);
    EXPECT_TRUE(Target().Document()->PlayMode().test(pmLoopPlayList));

    // Adding: by the full name, by a bare name within the root folder, at an index.
    EXPECT_EQ(Ask(QStringLiteral("/AddFile?a=") + low), QStringLiteral("1"));
    EXPECT_EQ(Ask(QStringLiteral("/AddFile?a=low.wav")), kNotFound);
    EXPECT_EQ(Ask(QStringLiteral("/SetRoot?a=") + Encoded(Media.path())), QStringLiteral("1"));
    EXPECT_EQ(Ask(QStringLiteral("/GetRoot")), Media.path());
    EXPECT_EQ(Main->Preferences().RootFolder, Media.path());
    EXPECT_EQ(Ask(QStringLiteral("/InsertFile?a=") + Encoded(QFileInfo(High).fileName()) +
                  QStringLiteral("&b=0")),
              QStringLiteral("1"));
    EXPECT_EQ(Ask(QStringLiteral("/InsertFile?a=low.wav&b=2")), QStringLiteral("1"));
    EXPECT_EQ(Ask(QStringLiteral("/InsertFile?a=low.wav&b=4")), kCannotAdd);
    EXPECT_EQ(Ask(QStringLiteral("/InsertFile?a=low.wav&b=x")), kIntSyntax);
    EXPECT_EQ(Ask(QStringLiteral("/InsertFile?a=nothing.wav&b=0")), kNotFound);
    const QString joinedLow = Media.path() + QStringLiteral("/low.wav");
    Check({
        {"/GetListCount", QStringLiteral("3")},
        {"/GetItem?a=0", High},
        {"/GetItem?a=%240", High},
        {"/GetItem?a=3", kIndexRange},
        {"/GetItem?a=-1", kIndexRange},
        {"/GetItemTitle?a=1", QStringLiteral("low.wav")},
        {"/GetListItems", High + kSep + Low + kSep + joinedLow + kSep},
        {"/GetID3Tag?a=1", kTagOfNone},
        {"/RemoveDuplicateItems", QStringLiteral("1")},
        {"/GetListCount", QStringLiteral("2")},
    });
    EXPECT_TRUE(Ask(QStringLiteral("/GetListTitles")).startsWith(QStringLiteral("high & <loud>")));

    // A file that went missing goes with RemoveNonExistentItems; Shuffle keeps every entry.
    ASSERT_TRUE(QFile::copy(Low, Media.filePath(QStringLiteral("gone.wav"))));
    EXPECT_EQ(Ask(QStringLiteral("/AddFile?a=gone.wav")), QStringLiteral("1"));
    ASSERT_TRUE(QFile::remove(Media.filePath(QStringLiteral("gone.wav"))));
    EXPECT_EQ(Ask(QStringLiteral("/RemoveNonExistentItems")), QStringLiteral("1"));
    EXPECT_EQ(Ask(QStringLiteral("/GetListCount")), QStringLiteral("2"));
    EXPECT_EQ(Ask(QStringLiteral("/Shuffle")), QStringLiteral("1"));
    EXPECT_EQ(Ask(QStringLiteral("/GetListCount")), QStringLiteral("2"));
    EXPECT_EQ(Ask(QStringLiteral("/RemoveItem?a=1")), QStringLiteral("1"));
    EXPECT_EQ(Ask(QStringLiteral("/GetListCount")), QStringLiteral("1"));
    EXPECT_EQ(Ask(QStringLiteral("/RemoveAll")), QStringLiteral("1"));
    EXPECT_EQ(Ask(QStringLiteral("/GetListCount")), QStringLiteral("0"));
    EXPECT_EQ(Ask(QStringLiteral("/AddFile?a=") + high), QStringLiteral("1"));
}

// A play list longer than a list can show keeps the entries past the shown ones for its saves;
// RemoveAll empties it for good: what a save then writes is what the client added.
TEST_F(MainRemoteTest, RemoveAllLeavesNothingOfALongListForItsSave) {
    const QString file = Media.filePath(QStringLiteral("long.tav"));
    QByteArray text;
    for (int i = 0; i < kMaxCreatedItems + 5; ++i)
        text += "[FILE=\"" + Media.filePath(QStringLiteral("%1.wav").arg(i)).toUtf8() +
                "\", L=-1, P=0]\r\n";
    ASSERT_TRUE(tavtest::WriteFile(file, text));
    {
        tavtest::MessageBoxRecorder boxes({mrOk});
        Target().LoadFromFile(file);
        EXPECT_TRUE(tavtest::WaitForLoad(Target()));
        EXPECT_EQ(boxes.Boxes().size(), 1u);
    }
    Check({
        {"/GetListCount", QString::number(kMaxCreatedItems)},
        {"/RemoveAll", QStringLiteral("1")},
        {"/GetListCount", QStringLiteral("0")},
    });
    EXPECT_EQ(Ask(QStringLiteral("/AddFile?a=") + Encoded(Low)), QStringLiteral("1"));
    EXPECT_EQ(Ask(QStringLiteral("/GetListCount")), QStringLiteral("1"));
    ASSERT_TRUE(RunAction(*Main->FindAction(QStringLiteral("FileSave"))));
    const QStringList saved = ReadPlayListFile(file);
    ASSERT_EQ(saved.size(), 1);
    EXPECT_TRUE(saved[0].contains(Low)) << saved[0].toStdString();
}

// A name a client gives enters the list absolute and clean, whichever folder completed it: the
// list outlives the program's working folder. A file of /proc is never added.
TEST_F(MainRemoteTest, NamesTheClientGivesAreKeptAbsoluteAndClean) {
    ASSERT_TRUE(QDir(Media.path()).mkdir(QStringLiteral("sub")));
    EXPECT_EQ(
        Ask(QStringLiteral("/SetRoot?a=") + Encoded(Media.path() + QStringLiteral("/sub/.."))),
        QStringLiteral("1"));
    EXPECT_EQ(Main->Preferences().RootFolder, Media.path());
    EXPECT_EQ(Ask(QStringLiteral("/AddFile?a=") + Encoded(QStringLiteral("./sub/../low.wav"))),
              QStringLiteral("1"));
    EXPECT_EQ(Ask(QStringLiteral("/AddFile?a=") +
                  Encoded(Media.path() + QStringLiteral("//sub/./../low.wav"))),
              QStringLiteral("1"));
    const QString here = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(Media.filePath(QStringLiteral("sub"))));
    const QString fromHere =
        Ask(QStringLiteral("/AddFile?a=") + Encoded(QStringLiteral("../low.wav")));
    QDir::setCurrent(here);
    EXPECT_EQ(fromHere, QStringLiteral("1"));
    EXPECT_EQ(Ask(QStringLiteral("/AddFile?a=%2Fproc%2Fself%2Fstatus")), kNotFound);
    ASSERT_EQ(Target().GetList()->Count(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Target().GetList()->GetItem(i)->FileName, Low) << i;
}

TEST_F(MainRemoteTest, PlayingThroughThePlayer) {
    const QString low = Encoded(Low);
    // The transport acts on the active list, as from the tool bar.
    Main->ListRoles().SetActivePL(&Target());
    EXPECT_EQ(Ask(QStringLiteral("/AddFile?a=") + low), QStringLiteral("1"));
    EXPECT_EQ(Ask(QStringLiteral("/AddFile?a=") + Encoded(High)), QStringLiteral("1"));
    // PlayItem answers with no body at all.
    EXPECT_EQ(Ask(QStringLiteral("/PlayItem?a=1")), QString());
    ASSERT_TRUE(WaitFor([&] { return State() == psPlaying; }, 20000));
    EXPECT_EQ(Main->PlayingPL(), &Target());
    Check({
        {"/GetPlayState", QStringLiteral("2")},
        {"/GetPlayIndex", QStringLiteral("1")},
        {"/GetItem", High},
        {"/GetItemTitle", QStringLiteral("high & <loud>.wav")},
        {"/GetBreakAfterThisItem", QStringLiteral("0")},
        {"/SetBreakAfterThisItem?a=2", kBoolSyntax},
        {"/SetBreakAfterThisItem?a=1", QStringLiteral("1")},
        {"/GetBreakAfterThisItem", QStringLiteral("1")},
        {"/SetBreakAfterThisItem?a=0", QStringLiteral("1")},
        {"/SetPosition?a=abc", kImpossible},
        {"/SetPosition?a=-1", kSeekRange},
        {"/SetPosition?a=999999", kSeekRange},
    });
    const int duration = Ask(QStringLiteral("/GetDuration")).toInt();
    EXPECT_NEAR(duration, 20000, 200);
    EXPECT_EQ(Ask(QStringLiteral("/SetPosition?a=3000")), QStringLiteral("1"));
    EXPECT_GE(Ask(QStringLiteral("/GetPosition")).toInt(), 2900);

    EXPECT_EQ(Ask(QStringLiteral("/Pause")), QStringLiteral("1"));
    ASSERT_TRUE(WaitFor([&] { return State() == psPaused; }, 10000));
    EXPECT_EQ(Ask(QStringLiteral("/GetPlayState")), QStringLiteral("1"));
    EXPECT_FALSE(Ask(QStringLiteral("/GetPosition")).startsWith(u'-'));
    EXPECT_EQ(Ask(QStringLiteral("/Rewind")), QStringLiteral("1"));
    EXPECT_EQ(Ask(QStringLiteral("/Play")), QStringLiteral("1"));
    ASSERT_TRUE(WaitFor([&] { return State() == psPlaying; }, 10000));
    // Play starts the active list's focused entry, here none, so the first: nothing before it.
    EXPECT_EQ(Ask(QStringLiteral("/GetPlayIndex")), QStringLiteral("0"));
    EXPECT_EQ(Ask(QStringLiteral("/Previous")), kNotAvailable);
    EXPECT_EQ(Ask(QStringLiteral("/Next")), QStringLiteral("1"));
    ASSERT_TRUE(WaitFor([&] { return Ask(QStringLiteral("/GetPlayIndex")) == u"1"; }, 10000));
    EXPECT_EQ(Ask(QStringLiteral("/Previous")), QStringLiteral("1"));
    ASSERT_TRUE(WaitFor([&] { return Ask(QStringLiteral("/GetPlayIndex")) == u"0"; }, 10000));

    // The player's file is released for a file operation: the position commands wait.
    Main->Player()->Busy = true;
    const QString playerBusy =
        Failure(QStringLiteral("Error: you cannot perform this operation now as Tavelin is busy."));
    EXPECT_EQ(Ask(QStringLiteral("/GetDuration")), playerBusy);
    EXPECT_EQ(Ask(QStringLiteral("/SetPosition?a=abc")), playerBusy);
    Main->Player()->Busy = false;

    EXPECT_EQ(Ask(QStringLiteral("/Stop")), QStringLiteral("1"));
    ASSERT_TRUE(WaitFor([&] { return State() == psStopped; }, 10000));
    EXPECT_EQ(Ask(QStringLiteral("/Stop")), kNotAvailable);

    // AddAndPlayFile plays the list's new last entry.
    EXPECT_EQ(Ask(QStringLiteral("/AddAndPlayFile?a=") + low), QStringLiteral("1"));
    ASSERT_TRUE(WaitFor([&] { return State() == psPlaying; }, 20000));
    EXPECT_EQ(Ask(QStringLiteral("/GetPlayIndex")), QStringLiteral("2"));

    // While a failed start is retried every command, a known one or not, is told to wait.
    Main->PlayControl()->Retries().RemoteBusy = true;
    EXPECT_EQ(Ask(QStringLiteral("/GetAppName")), kBusy);
    EXPECT_EQ(Ask(QStringLiteral("/NoSuchCommand")), kBusy);
    Main->PlayControl()->Retries().RemoteBusy = false;
}

TEST_F(MainRemoteTest, AFailedStartThatIsNotRetriedAnswersError) {
    const QString text = Media.filePath(QStringLiteral("text.wav"));
    ASSERT_TRUE(tavtest::WriteFile(text, "This is no sound at all, only text.\n"));
    Main->Preferences().WhenEncounteringErrors = false;
    Main->Player()->ShowErrors = false;
    Main->PlayControl()->Retries().PlayErrorAbort = true;
    EXPECT_EQ(Ask(QStringLiteral("/AddFile?a=") + Encoded(text)), QStringLiteral("1"));
    EXPECT_EQ(Ask(QStringLiteral("/PlayItem?a=0")), Failure(QStringLiteral("Error.")));
    EXPECT_EQ(Ask(QStringLiteral("/GetAppName")), QStringLiteral("Tavelin"));
}

// A failed start is tried again after a wait; every command that arrives during the wait is told
// that the program is busy, and once the run of failures is over the commands are answered again.
TEST_F(MainRemoteTest, CommandsDuringTheWaitBeforeARetryAreToldBusy) {
    const QString text = Media.filePath(QStringLiteral("text.wav"));
    ASSERT_TRUE(tavtest::WriteFile(text, "This is no sound at all, only text.\n"));
    Main->Preferences().WhenEncounteringErrors = false;
    Main->Preferences().AttemptToKeepPlaying = false;
    Main->Player()->ShowErrors = false;
    PlayRetries& retries = Main->PlayControl()->Retries();
    // Long enough that the requests below land inside the wait on a loaded machine.
    retries.RetryDelay = 5000;
    EXPECT_EQ(Ask(QStringLiteral("/AddFile?a=") + Encoded(text)), QStringLiteral("1"));
    Ask(QStringLiteral("/PlayItem?a=0"));
    ASSERT_TRUE(retries.RetryPending());
    EXPECT_EQ(Ask(QStringLiteral("/GetAppName")), kBusy);
    EXPECT_EQ(Ask(QStringLiteral("/Stop")), kBusy);
    // Without "keep playing" the one retry fails too, and that ends the run.
    ASSERT_TRUE(WaitFor([&] { return !retries.RetryPending(); }, 30000));
    EXPECT_EQ(Ask(QStringLiteral("/GetAppName")), QStringLiteral("Tavelin"));
}

// With error boxes on, remote starts of a file that cannot play never wait for someone to close
// the play-error box: each is told its failure at once, and the whole run shows one box.
TEST_F(MainRemoteTest, FailingRemoteStartsNeverWaitForABox) {
    const QString text = Media.filePath(QStringLiteral("A & B.wav"));
    ASSERT_TRUE(tavtest::WriteFile(text, "This is no sound at all, only text.\n"));
    Main->Preferences().WhenEncounteringErrors = true;
    Main->Player()->ShowErrors = true;
    EXPECT_EQ(Ask(QStringLiteral("/AddFile?a=") + Encoded(text)), QStringLiteral("1"));
    // The item's path comes back as it is, fit to be handed to AddFile again.
    EXPECT_EQ(Ask(QStringLiteral("/GetItem?a=0")), text);

    // No one is at the screen: a box stays open until every client has its answer (or gave up).
    std::vector<std::unique_ptr<QProcess>> clients;
    const auto allDone = [&] {
        return std::all_of(clients.begin(), clients.end(),
                           [](const auto& c) { return c->state() == QProcess::NotRunning; });
    };
    int boxes = 0;
    bool answeredWhileOpen = false;
    QString boxText;
    const MessageBoxHandler previous = SetMessageBoxHandler([&](const MessageBoxRequest& request) {
        ++boxes;
        boxText = request.Text;
        answeredWhileOpen = WaitFor(allDone, 120000);
        return mrOk;
    });
    const QString url = QStringLiteral("http://127.0.0.1:%1/").arg(Main->RemoteServer()->Port());
    for (int i = 0; i < 24; ++i) {
        clients.push_back(std::make_unique<QProcess>());
        clients.back()->start(
            QStringLiteral("curl"),
            {QStringLiteral("-sS"), QStringLiteral("--max-time"), QStringLiteral("30"),
             url + (i % 2 ? QStringLiteral("PlayItem?a=0")
                          : QStringLiteral("AddAndPlayFile?a=") + Encoded(text))});
    }
    ASSERT_TRUE(WaitFor([&] { return allDone() && boxes > 0; }, 90000));
    SetMessageBoxHandler(previous);
    EXPECT_EQ(boxes, 1);
    EXPECT_TRUE(answeredWhileOpen);
    EXPECT_TRUE(boxText.simplified().contains(QStringLiteral("A & B.wav")))
        << boxText.toStdString();
    for (auto& client : clients) {
        EXPECT_EQ(client->exitCode(), 0) << client->readAllStandardError().toStdString();
        const QString reply = QString::fromUtf8(client->readAllStandardOutput());
        EXPECT_TRUE(reply.startsWith(Failure(QStringLiteral("Tavelin was unable to play"))))
            << reply.toStdString();
    }
    EXPECT_EQ(Ask(QStringLiteral("/GetAppName")), QStringLiteral("Tavelin"));
    // Every AddAndPlayFile added its entry before its start failed.
    EXPECT_EQ(Target().GetList()->Count(), 13);
}

TEST_F(MainRemoteTest, VolumeMovesTheSinkAndEchoesComeBackAsSent) {
    EXPECT_EQ(Ask(QStringLiteral("/SetVolume?a=abc")), kIntSyntax);
    EXPECT_EQ(Ask(QStringLiteral("/SetVolume?a=%248000")), QStringLiteral("1"));
    EXPECT_EQ(Ask(QStringLiteral("/GetVolume")), QStringLiteral("32768"));
    ASSERT_TRUE(WaitFor(
        [&] {
            const std::vector<int> volumes = Pulse.SinkVolumes();
            return !volumes.empty() && std::abs(volumes.front() - 32768) <= 656;
        },
        10000));
    EXPECT_EQ(Ask(QStringLiteral("/SetVolume?a=99999")), QStringLiteral("1"));
    EXPECT_EQ(Ask(QStringLiteral("/GetVolume")), QStringLiteral("65535"));
    EXPECT_EQ(Ask(QStringLiteral("/SetVolume?a=-5")), QStringLiteral("1"));
    EXPECT_EQ(Ask(QStringLiteral("/GetVolume")), QStringLiteral("0"));
    ASSERT_TRUE(WaitFor(
        [&] {
            const std::vector<int> volumes = Pulse.SinkVolumes();
            return !volumes.empty() && volumes.front() == 0;
        },
        10000));

    // What a client sends comes back as it was sent; the headers keep a browser from taking it for
    // markup.
    const QByteArray raw =
        tavtest::Exchange(Main->RemoteServer()->Port(), "GET /<b>&x HTTP/1.0\r\n\r\n");
    EXPECT_EQ(raw, tavtest::HttpOk("\"<b>&x\" is not supported."));
    EXPECT_EQ(Ask(QStringLiteral("/SetRoot?a=") + Encoded(Media.path() + QStringLiteral("/<i>"))),
              Failure(QStringLiteral("Error: the specified root folder does not exist.")));
}

TEST_F(MainRemoteTest, ThePasswordGuardsEveryCommand) {
    Main->RemoteServer()->SetPassword(QStringLiteral("Secret"));
    const QString refused = QStringLiteral("Incorrect or missing password.");
    Check({
        {"/GetAppName", refused},
        {"/GetAppName?p=", refused},
        {"/GetAppName?p=secret", refused},
        {"/AddFile?p=Secre&a=%2Fetc%2Fpasswd", refused},
        {"/GetAppName?P=Secret", QStringLiteral("Tavelin")},
        {"/GetListCount?p=Secret", QStringLiteral("0")},
    });
}

// HEAD asks for a reply's headers alone, and is refused without running its command: the player
// plays on and the volume stays.
TEST_F(MainRemoteTest, HeadRunsNothing) {
    Main->ListRoles().SetActivePL(&Target());
    EXPECT_EQ(Ask(QStringLiteral("/AddFile?a=") + Encoded(Low)), QStringLiteral("1"));
    EXPECT_EQ(Ask(QStringLiteral("/PlayItem?a=0")), QString());
    ASSERT_TRUE(WaitFor([&] { return State() == psPlaying; }, 20000));
    EXPECT_EQ(Ask(QStringLiteral("/SetVolume?a=40000")), QStringLiteral("1"));
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(Main->RemoteServer()->Port());
    for (const QString& target : {QStringLiteral("/Stop"), QStringLiteral("/SetVolume?a=0")}) {
        SCOPED_TRACE(target.toStdString());
        QByteArray headers;
        EXPECT_EQ(Curl({QStringLiteral("-I"), base + target}, &headers), 0);
        EXPECT_EQ(headers, tavtest::HttpMethodNotAllowed());
    }
    EXPECT_EQ(Ask(QStringLiteral("/GetVolume")), QStringLiteral("40000"));
    EXPECT_EQ(State(), psPlaying);
    EXPECT_EQ(Ask(QStringLiteral("/GetPlayState")), QStringLiteral("2"));
}

// Without a password, a client of another user on this machine controls nothing and learns
// nothing: not whether a private file exists, not what the list holds.
TEST_F(MainRemoteTest, AnotherUserControlsNothingWithoutAPassword) {
    if (!tavtest::CanRunAsAnotherUser()) GTEST_SKIP() << "needs root and setpriv";
    EXPECT_EQ(Ask(QStringLiteral("/AddFile?a=") + Encoded(Low)), QStringLiteral("1"));
    EXPECT_EQ(Ask(QStringLiteral("/SetVolume?a=40000")), QStringLiteral("1"));
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(Main->RemoteServer()->Port());
    for (const char* target :
         {"/AddFile?a=%2Froot%2F.bashrc", "/AddFile?a=%2Froot%2Fnonexistent",
          "/AddFile?a=" /* the low file */, "/GetListItems", "/SetVolume?a=0"}) {
        SCOPED_TRACE(target);
        QString url = base + QString::fromLatin1(target);
        if (url.endsWith(u'=')) url += Encoded(Low);
        QByteArray out;
        EXPECT_EQ(tavtest::CurlAs(tavtest::kAnotherUser, {QStringLiteral("-i"), url}, &out), 0);
        EXPECT_EQ(out, tavtest::HttpForbidden());
    }
    EXPECT_EQ(Target().GetList()->Count(), 1);
    EXPECT_EQ(Ask(QStringLiteral("/GetVolume")), QStringLiteral("40000"));
    EXPECT_EQ(Ask(QStringLiteral("/GetListItems")), Low + kSep);
}

// The real program starts its server from the settings and ends on "Quit" after answering it.
TEST(MainRemoteProgram, QuitEndsTheProgramAfterItsReply) {
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    tavtest::ScopedXdgHome home;
    const int port = tavtest::FreeTcpPort();
    {
        // Written out when it closes, before the program reads it.
        TRegIniFile settings(kPreferencesKey);
        settings.WriteString(QStringLiteral("General"), QStringLiteral("ShowWelcomeScreen"),
                             QStringLiteral("0"));
        settings.WriteInteger(QStringLiteral("Internet Control"), QStringLiteral("Port"), port);
        settings.WriteBool(QStringLiteral("Internet Control"), QStringLiteral("AutoStart"), true);
    }

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Should Quit fail, the program must not stay.
    env.insert(QStringLiteral("TAVELIN_QUIT_AFTER_MS"), QStringLiteral("60000"));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(TAVELIN_PROGRAM), {});
    ASSERT_TRUE(program.waitForStarted(10000));
    ASSERT_TRUE(WaitFor([&] { return tavtest::CanConnect(port); }, 30000))
        << program.readAllStandardError().toStdString();
    // Only loopback while there is no password.
    for (const QString& address : tavtest::ListeningAddresses(port))
        EXPECT_TRUE(address == u"127.0.0.1" || address == u"[::1]") << address.toStdString();
    const QString url = QStringLiteral("http://127.0.0.1:%1/").arg(port);
    QByteArray body;
    EXPECT_EQ(Curl({url + QStringLiteral("GetAppString")}, &body), 0);
    EXPECT_EQ(body, "Tavelin 5.0");
    QByteArray headers;
    EXPECT_EQ(Curl({QStringLiteral("-i"), url + QStringLiteral("quit")}, &headers), 0);
    EXPECT_EQ(headers, tavtest::HttpOk(""));
    ASSERT_TRUE(WaitFor([&] { return program.state() == QProcess::NotRunning; }, 30000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}

TEST_F(MainRemoteTest, TheRemoteControlAnswersWhileTheMediaLibraryStarts) {
    // The first file added is the first length the list measures, which needs the media module:
    // its start (GStreamer building its registry on a first run) is held until the remote control
    // has answered the next request. The requests are driven by events, as the waiting list runs
    // the messages in a loop of its own.
    ASSERT_FALSE(MediaLibrary::IsLoaded());
    Main->ListRoles().SetActivePL(&Target());
    MediaLibrary::HoldStartForTest(true);
    struct Release {
        ~Release() { MediaLibrary::HoldStartForTest(false); }
    } release;
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(Main->RemoteServer()->Port());
    QProcess add, count;
    const auto ask = [&](QProcess& curl, const QString& target) {
        curl.start(QStringLiteral("curl"), {QStringLiteral("-sS"), QStringLiteral("--max-time"),
                                            QStringLiteral("30"), base + target});
    };
    QByteArray added, counted;
    bool loadedWhenAnswered = true;
    QObject::connect(&add, &QProcess::finished, [&] {
        added = add.readAllStandardOutput();
        ask(count, QStringLiteral("/GetListCount"));
    });
    QObject::connect(&count, &QProcess::finished, [&] {
        counted = count.readAllStandardOutput();
        loadedWhenAnswered = MediaLibrary::IsLoaded();
        MediaLibrary::HoldStartForTest(false);
    });
    ask(add, QStringLiteral("/AddFile?a=") + Encoded(Low));
    ASSERT_TRUE(WaitFor([&] { return !counted.isEmpty() && MediaLibrary::IsLoaded(); }, 60000))
        << "added: " << added.toStdString() << ", counted: " << counted.toStdString();
    EXPECT_EQ(added, "1");
    EXPECT_EQ(counted, "1");
    EXPECT_FALSE(loadedWhenAnswered);
    // PlayItem answers with no body at all.
    EXPECT_EQ(Ask(QStringLiteral("/PlayItem?a=0")), QString());
    EXPECT_TRUE(WaitFor([&] { return State() == psPlaying; }, 20000));
}

} // namespace
