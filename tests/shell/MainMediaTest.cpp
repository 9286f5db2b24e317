// A later start of the real program hands its command line to this test's main window, which is
// the instance: play lists open in the play-list pane, a sound file is selected in the browser and
// plays, switches run their actions, a box an item gives (the usage text of an unknown switch, the
// save question of a list it replaces) shows once the later start has ended, and the later start
// ends with status 0 without a window of its own.
#include "shell/mainwindow/MainWindow.h"

#include "catalogue/views/PlayList.h"
#include "catalogue/PlayListFile.h"
#include "platform/app/ActionList.h"
#include "platform/network/InstanceChannel.h"
#include "platform/settings/Registry.h"
#include "playback/Player.h"
#include "shell/playlists/PlayListWindow.h"
#include "shell/startup/CommandLine.h"
#include "tests/support/MediaFiles.h"
#include "tests/support/PlayListLoads.h"
#include "tests/support/TestSupport.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <vector>
#include <sys/stat.h>

namespace {

class MainHandOverTest : public ::testing::Test {
protected:
    void SetUp() override {
        TAVTEST_NEED_NULL_SINK();
        ASSERT_TRUE(Runtime.isValid() && Media.isValid());
        FOldRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", Runtime.path().toLocal8Bit());
        // The welcome screen is another test's matter.
        TRegIniFile(QStringLiteral("Software\\Orsvik\\Tavelin\\Preferences"))
            .WriteString(QStringLiteral("General"), QStringLiteral("ShowWelcomeScreen"),
                         QStringLiteral("0"));
        Channel = std::make_unique<InstanceChannel>();
        ASSERT_EQ(Channel->ClaimOrHandOver({}), InstanceChannel::Claim::First);
        Main = std::make_unique<TfrmMain>();
        bool shown = false;
        QObject::connect(Main.get(), &TfrmMain::FirstShowingDone, [&] { shown = true; });
        Main->show();
        ASSERT_TRUE(tavtest::WaitFor([&] { return shown; }, 30000));
        Channel->OnItems = [this](const QStringList& Items) {
            Treated.append(Items);
            Main->WMOnceOnly(Items);
        };
        Channel->Listen();
        Song = tavtest::MakeWav(Media.filePath(QStringLiteral("song.wav")), 3);
        ASSERT_FALSE(Song.isEmpty());
    }

    void TearDown() override {
        if (Main && Main->Player()->TAVObject()) Main->Player()->Stop();
        Main.reset();
        Channel.reset();
        qputenv("XDG_RUNTIME_DIR", FOldRuntime);
    }

    // Starts the program with Arguments from Folder and waits for its end while this window
    // goes on working; answers its exit code, -1 when it did not end.
    int StartLater(const QStringList& Arguments, const QString& Folder = QString()) {
        QProcess later;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), Runtime.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // Should the hand-over fail, the start would become an instance: it must not stay.
        env.insert(QStringLiteral("TAVELIN_QUIT_AFTER_MS"), QStringLiteral("15000"));
        later.setProcessEnvironment(env);
        later.setWorkingDirectory(Folder.isEmpty() ? Media.path() : Folder);
        later.start(QStringLiteral(TAVELIN_PROGRAM), Arguments);
        if (!later.waitForStarted(10000)) return -1;
        Later = &later;
        const bool ended =
            tavtest::WaitFor([&] { return later.state() == QProcess::NotRunning; }, 60000);
        Later = nullptr;
        LaterErrors = QString::fromLocal8Bit(later.readAllStandardError());
        if (!ended) {
            later.kill();
            later.waitForFinished();
            return -1;
        }
        return later.exitStatus() == QProcess::NormalExit ? later.exitCode() : -1;
    }

    // While a box shows (inside its handler): whether the later start ends meanwhile, or waits
    // for the box.
    bool LaterEnds() {
        return tavtest::WaitFor([&] { return !Later || Later->state() == QProcess::NotRunning; },
                                10000);
    }

    QString WriteList(const QString& Name, const QStringList& Files) {
        const QString path = Media.filePath(Name);
        if (IsM3UFileName(path)) {
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(Files.join(u'\n').toUtf8() + '\n');
            return path;
        }
        TPlayList maker;
        for (const QString& f : Files)
            maker.GetList()->AddObject(mtFile, -1, false, f, 0, 0);
        WritePlayListFile(path, maker.GetList()->Items());
        return path;
    }

    QTemporaryDir Runtime;
    QTemporaryDir Media;
    tavtest::ScopedXdgHome Home;
    std::unique_ptr<InstanceChannel> Channel;
    std::unique_ptr<TfrmMain> Main;
    QStringList Treated;
    QString Song;
    QProcess* Later = nullptr;
    QString LaterErrors;

private:
    QByteArray FOldRuntime;
};

TEST_F(MainHandOverTest, PlayListAndSoundFileOpenInTheirPanesAndTheFilePlays) {
    const QString list = WriteList(QStringLiteral("party.tav"), {Song});
    // Relative names: the later start makes them absolute against its own working folder.
    ASSERT_EQ(StartLater({QStringLiteral("party.tav"), QStringLiteral("song.wav")}), 0)
        << LaterErrors.toStdString();
    EXPECT_EQ(Treated, (QStringList{list, Song}));
    TPlayList* playList = Main->GetPlayListPL();
    TPlayList* browser = Main->GetBrowserPL();
    EXPECT_TRUE(tavtest::WaitForLoad(playList));
    ASSERT_TRUE(tavtest::WaitForLoad(browser));
    EXPECT_EQ(playList->Document()->LoadedFile(), list);
    EXPECT_EQ(playList->GetCount(), 1);
    EXPECT_EQ(QDir(browser->FileName()), QDir(Media.path()));
    ASSERT_TRUE(browser->IsValidIndex(browser->GetItemIndex()));
    EXPECT_EQ(browser->GetList()->Items()[browser->GetItemIndex()]->FileName, Song);
    // The browser became the active list and its selected file plays.
    EXPECT_EQ(Main->GetActivePL(), browser);
    EXPECT_EQ(Main->PlayingPL(), browser);
    ASSERT_TRUE(
        tavtest::WaitFor([&] { return Main->Player()->GetPlayState() == psPlaying; }, 20000));
    ASSERT_NE(Main->Player()->TAVObject(), nullptr);
    EXPECT_EQ(Main->Player()->TAVObject()->FileName, Song);
    EXPECT_EQ(Main->windowTitle(), "song - Tavelin");

    // "/STOP" in capitals runs the Stop action.
    ASSERT_EQ(StartLater({QStringLiteral("/STOP")}), 0);
    EXPECT_TRUE(
        tavtest::WaitFor([&] { return Main->Player()->GetPlayState() == psStopped; }, 20000));
    EXPECT_EQ(Main->windowTitle(), "Tavelin");
}

// The first start's own command line: a sound file given to the program (as a file manager does
// when a user opens one with it) is selected in the browser and plays.
TEST_F(MainHandOverTest, AFileOnTheFirstStartsOwnCommandLinePlays) {
    Main.reset();
    Main = std::make_unique<TfrmMain>(QStringList{Song});
    bool shown = false;
    QObject::connect(Main.get(), &TfrmMain::FirstShowingDone, [&] { shown = true; });
    Main->show();
    ASSERT_TRUE(tavtest::WaitFor([&] { return shown; }, 30000));
    TPlayList* browser = Main->GetBrowserPL();
    ASSERT_TRUE(tavtest::WaitForLoad(browser));
    EXPECT_EQ(QDir(browser->FileName()), QDir(Media.path()));
    ASSERT_TRUE(browser->IsValidIndex(browser->GetItemIndex()));
    EXPECT_EQ(browser->GetList()->Items()[browser->GetItemIndex()]->FileName, Song);
    ASSERT_TRUE(
        tavtest::WaitFor([&] { return Main->Player()->GetPlayState() == psPlaying; }, 20000));
    EXPECT_EQ(Main->Player()->TAVObject()->FileName, Song);
    EXPECT_EQ(Main->PlayingPL(), browser);
}

TEST_F(MainHandOverTest, M3UInCapitalsMissingFilesAndNoParameters) {
    const QString list = WriteList(QStringLiteral("MIX.M3U"), {Song, Song});
    ASSERT_EQ(StartLater({QStringLiteral("MIX.M3U")}), 0);
    EXPECT_TRUE(tavtest::WaitForLoad(Main->GetPlayListPL()));
    EXPECT_EQ(Main->GetPlayListPL()->Document()->LoadedFile(), list);
    EXPECT_EQ(Main->GetPlayListPL()->GetCount(), 2);

    // A missing file does nothing and shows nothing; no parameters only bring the window up.
    const QString browsed = Main->GetBrowserPL()->FileName();
    ASSERT_EQ(StartLater({QStringLiteral("gone.wav")}), 0);
    ASSERT_EQ(StartLater({}), 0);
    EXPECT_EQ(Treated, (QStringList{list, Media.filePath(QStringLiteral("gone.wav"))}));
    EXPECT_EQ(Main->GetBrowserPL()->FileName(), browsed);
    EXPECT_EQ(Main->PlayingPL(), nullptr);
}

// A play list handed over while a list is at work is not dropped: it opens once the work ends.
TEST_F(MainHandOverTest, APlayListHandedOverWhileAListIsBusyOpensOnceItIsDone) {
    const QString list = WriteList(QStringLiteral("mix.tav"), {Song, Song});
    TPlayList* busy = Main->GetBrowserPL();
    busy->SetStatus({.Status = stSearching, .Info = Media.path(), .Progress = -1});
    ASSERT_EQ(StartLater({list}), 0) << LaterErrors.toStdString();
    EXPECT_EQ(Treated, QStringList{list});
    EXPECT_NE(Main->GetPlayListPL()->Document()->LoadedFile(), list)
        << "not while the browser works";
    busy->SetStatus({.Status = stReady, .Info = QString(), .Progress = -1});
    EXPECT_TRUE(tavtest::WaitFor(
        [&] { return Main->GetPlayListPL()->Document()->LoadedFile() == list; }, 5000));
    EXPECT_EQ(Main->GetPlayListPL()->GetCount(), 2);
}

TEST_F(MainHandOverTest, SwitchesRunTheirActionsOnlyWhenEnabled) {
    // Nothing plays: "/stop" and "/next" find their actions disabled and do nothing.
    ASSERT_EQ(StartLater({QStringLiteral("/stop"), QStringLiteral("/next")}), 0);
    EXPECT_EQ(Main->PlayingPL(), nullptr);
    EXPECT_FALSE(Main->PlayControl()->UserStopped);

    // "/PLAY" plays the focused item of the active list.
    Main->GetBrowserPL()->SelectFile(Song);
    ASSERT_TRUE(tavtest::WaitForLoad(Main->GetBrowserPL()));
    ASSERT_EQ(StartLater({QStringLiteral("/PLAY")}), 0);
    EXPECT_EQ(Main->PlayingPL(), Main->GetBrowserPL());
    EXPECT_TRUE(
        tavtest::WaitFor([&] { return Main->Player()->GetPlayState() == psPlaying; }, 20000));
}

// A box that a handed-over item gives shows once the later start has had its answer: a script
// or a file manager that started it never waits for the user.
TEST_F(MainHandOverTest, ABoxOfAHandedOverItemShowsOnceTheLaterStartHasEnded) {
    const QString pipe = Media.filePath(QStringLiteral("pipe.m3u"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    struct Case {
        QString item;
        QString text;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("/bogus"), UsageText()},
        {QStringLiteral("pipe.m3u"), QStringLiteral("Unable to open specified file")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item.toStdString());
        QStringList texts;
        bool laterWaited = false;
        const MessageBoxHandler previous =
            SetMessageBoxHandler([&](const MessageBoxRequest& Request) {
                texts.append(Request.Text);
                laterWaited = laterWaited || !LaterEnds();
                return static_cast<int>(mrOk);
            });
        const int status = StartLater({c.item});
        EXPECT_EQ(status, 0) << LaterErrors.toStdString();
        EXPECT_TRUE(tavtest::WaitFor([&] { return !texts.isEmpty(); }, 10000));
        SetMessageBoxHandler(previous);
        ASSERT_EQ(texts.size(), 1);
        EXPECT_TRUE(texts.front().startsWith(c.text)) << texts.front().toStdString();
        EXPECT_FALSE(laterWaited) << "the later start waited for the box";
    }
}

// Esc in the play-list window that opens a handed-over play list stops the load, and the items
// after the play list are treated as after any load: none waits for a load that never ends.
TEST_F(MainHandOverTest, ItemsAfterAHandedOverPlayListWhoseLoadEscStoppedAreTreated) {
    const std::vector<QString> songs(3000, Song);
    const QString list =
        WriteList(QStringLiteral("long.tav"), QStringList(songs.begin(), songs.end()));
    ASSERT_TRUE(RunAction(*Main->FindAction(QStringLiteral("WindowNewWindow"))));
    ASSERT_TRUE(frmPlayList);
    TPlayList* target = frmPlayList->GetPlayList();
    // The window's list takes the play list once the user has clicked into it.
    QTest::mouseClick(target->ActiveView()->viewport(), Qt::LeftButton);
    ASSERT_EQ(Main->GetDefaultListPL(), target);
    bool pressed = false;
    tavtest::PressEscOnceOpening(*target, pressed);
    QStringList texts;
    const MessageBoxHandler previous = SetMessageBoxHandler([&](const MessageBoxRequest& Request) {
        texts.append(Request.Text);
        return static_cast<int>(mrOk);
    });
    EXPECT_EQ(StartLater({list, QStringLiteral("/bogus")}), 0) << LaterErrors.toStdString();
    EXPECT_TRUE(tavtest::WaitFor([&] { return pressed && !texts.isEmpty(); }, 30000));
    tavtest::DrainLoadWorkers();
    SetMessageBoxHandler(previous);
    EXPECT_EQ(texts, QStringList{UsageText()}) << "the switch after the play list was treated";
    EXPECT_FALSE(target->Loading());
    EXPECT_EQ(target->GetCount(), 0);
    EXPECT_EQ(target->FileName(), list);
}

// A play list handed over asks about the changes of the modified list it would replace, as every
// other road that leaves a play list does, once the later start has ended.
TEST_F(MainHandOverTest, APlayListHandedOverAsksAboutTheChangesOfTheListItReplaces) {
    const QString other = WriteList(QStringLiteral("other.tav"), {Song, Song, Song});
    struct Case {
        const char* name;
        int answer;
        int count; // the play list's items afterwards
    };
    for (const Case c : {Case{"kept", mrCancel, 2}, Case{"replaced", mrNo, 3}}) {
        SCOPED_TRACE(c.name);
        TPlayList* list = Main->GetPlayListPL();
        list->GetList()->Modified = false;
        list->NewPlayList(false);
        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE(list->GetList()->AddObject(mtFile, -1, false, Song, 0, 0));
        list->UpdateItems();
        list->GetList()->Modified = true;
        QStringList questions;
        bool laterWaited = false;
        const MessageBoxHandler previous =
            SetMessageBoxHandler([&](const MessageBoxRequest& Request) {
                questions.append(Request.Text);
                laterWaited = laterWaited || !LaterEnds();
                return c.answer;
            });
        EXPECT_EQ(StartLater({other}), 0) << LaterErrors.toStdString();
        EXPECT_TRUE(tavtest::WaitFor([&] { return !questions.isEmpty(); }, 10000));
        EXPECT_TRUE(tavtest::WaitFor([&] { return list->GetCount() == c.count; }, 10000));
        SetMessageBoxHandler(previous);
        EXPECT_EQ(questions, QStringList{QStringLiteral(
                                 "Would you like to save changes made to this Play List?")});
        EXPECT_FALSE(laterWaited);
        EXPECT_EQ(list->GetCount(), c.count);
    }
}

TEST_F(MainHandOverTest, ANameWithALineFeedStaysOneItem) {
    const QString odd = Media.filePath(QStringLiteral("two\nlines.wav"));
    ASSERT_TRUE(QFile::copy(Song, odd));
    ASSERT_EQ(StartLater({QStringLiteral("two\nlines.wav")}), 0);
    EXPECT_EQ(Treated, QStringList{odd});
    TPlayList* browser = Main->GetBrowserPL();
    ASSERT_TRUE(browser->IsValidIndex(browser->GetItemIndex()));
    EXPECT_EQ(browser->GetList()->Items()[browser->GetItemIndex()]->FileName, odd);
    Main->Player()->Stop();
}

TEST_F(MainHandOverTest, ItemsBeyondTheBoundAreNamedOnStandardErrorAndNotTreated) {
    // Five long names: only the first of them fit in 255 characters with their CR LFs.
    QStringList names;
    for (int i = 0; i < 5; ++i)
        names.append(Media.filePath(QStringLiteral("%1.wav").arg(QString(60, QChar(u'a' + i)))));
    const QStringList all = QStringList{QStringLiteral("/stop")} + names;
    ASSERT_EQ(StartLater(all), 0);
    const FittedItems fitted = InstanceChannel::FitItems(all);
    ASSERT_FALSE(fitted.Left.isEmpty());
    EXPECT_EQ(Treated, fitted.Sent);
    for (const QString& left : fitted.Left)
        EXPECT_TRUE(LaterErrors.contains(left)) << LaterErrors.toStdString();
}

} // namespace
