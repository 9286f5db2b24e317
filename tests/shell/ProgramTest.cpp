// The program as a process: it starts, shows its window and ends; a later start hands its
// command line over and ends without a window; ending the run at once leaves the settings file as
// it was; a too old widget library is reported with the download page.
#include "shell/mainwindow/MainWindow.h"

#include "platform/settings/Registry.h"
#include "shell/startup/StartUp.h"
#include "tests/support/CdImageFixture.h"
#include "tests/support/TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray FileHash(const QString& Path) {
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Runtime.isValid()); }

    // The program's environment: offscreen, this test's settings and runtime folders.
    QProcessEnvironment Environment(int QuitAfterMs) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), Runtime.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), Home.ConfigHome());
        env.insert(QStringLiteral("XDG_DATA_HOME"), Home.DataHome());
        if (QuitAfterMs > 0)
            env.insert(QStringLiteral("TAVELIN_QUIT_AFTER_MS"), QString::number(QuitAfterMs));
        return env;
    }

    static bool Finish(QProcess& Program, int TimeoutMs = 60000) {
        return tavtest::WaitFor([&] { return Program.state() == QProcess::NotRunning; }, TimeoutMs);
    }

    // Runs the program with Env (which makes it quit by itself) and Arguments in WorkingFolder
    // until it ends, and expects a normal end with status 0.
    static void RunUntilItQuits(const QProcessEnvironment& Env, const QStringList& Arguments = {},
                                const QString& WorkingFolder = QString()) {
        QProcess program;
        program.setProcessEnvironment(Env);
        program.setProcessChannelMode(QProcess::MergedChannels);
        if (!WorkingFolder.isEmpty()) program.setWorkingDirectory(WorkingFolder);
        program.start(QStringLiteral(TAVELIN_PROGRAM), Arguments);
        ASSERT_TRUE(program.waitForStarted(10000));
        ASSERT_TRUE(Finish(program));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0) << program.readAll().toStdString();
    }

    tavtest::ScopedXdgHome Home;
    QTemporaryDir Runtime;
};

TEST_F(ProgramTest, StartsShowsItsWindowAndQuitsCleanly) {
    RunUntilItQuits(Environment(300));
}

TEST_F(ProgramTest, ALaterStartHandsOverAndEndsWithoutAWindow) {
    QProcess first;
    first.setProcessEnvironment(Environment(60000));
    first.start(QStringLiteral(TAVELIN_PROGRAM), {});
    ASSERT_TRUE(first.waitForStarted(10000));
    // The first start is the instance once its socket is there.
    ASSERT_TRUE(tavtest::WaitFor(
        [&] { return QFileInfo::exists(Runtime.filePath(QStringLiteral("tavelin-instance"))); },
        30000));
    // The later start has no time limit: it ends only by handing over, never as an instance.
    QProcess later;
    later.setProcessEnvironment(Environment(0));
    later.start(QStringLiteral(TAVELIN_PROGRAM), {QStringLiteral("missing.mp3")});
    ASSERT_TRUE(later.waitForStarted(10000));
    const bool ended = Finish(later);
    if (!ended) later.kill();
    EXPECT_TRUE(ended);
    EXPECT_EQ(later.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(later.exitCode(), 0) << later.readAllStandardError().toStdString();
    EXPECT_EQ(first.state(), QProcess::Running);
    first.terminate();
    Finish(first, 20000);
}

TEST_F(ProgramTest, EndingTheRunAtOnceSavesNoSettings) {
    const auto runUntilExit = [this] { RunUntilItQuits(Environment(1500)); };
    // The first run of a user finds nothing stored and stores no preference.
    runUntilExit();
    const QString settings = Home.ConfigHome() + QStringLiteral("/Orsvik/Tavelin/registry.json");
    QFile stored(settings);
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_FALSE(stored.readAll().contains("\"General\""));
    // A later run leaves the file as it found it, byte for byte.
    const QByteArray before = FileHash(settings);
    runUntilExit();
    EXPECT_EQ(FileHash(settings), before);
}

// A play list named relative to the working folder on the first start is kept by its absolute,
// clean name: the recent lists and list positions outlive the folder the program started in.
TEST_F(ProgramTest, AListNamedRelativeOnTheFirstStartIsKeptAbsolute) {
    QTemporaryDir work;
    ASSERT_TRUE(QDir(work.path()).mkdir(QStringLiteral("lists")));
    const QString list = work.filePath(QStringLiteral("lists/rel.tav"));
    tavtest::WriteFileBytes(list, "[FILE=\"/no/such/song.mp3\", L=-1, P=0]\r\n");
    RunUntilItQuits(Environment(4000), {QStringLiteral("./lists/../lists/rel.tav")}, work.path());
    const QByteArray settings =
        tavtest::ReadFileBytes(Home.ConfigHome() + QStringLiteral("/Orsvik/Tavelin/registry.json"));
    EXPECT_TRUE(settings.contains('"' + QFile::encodeName(list) + '"')) << settings.toStdString();
    EXPECT_FALSE(settings.contains("\"./lists/"));
    EXPECT_FALSE(settings.contains("\"lists/"));
}

// A disc image whose cue sheet is missing is a drive that cannot read its disc, not the end of
// the program: libcdio calls it an error.
TEST_F(ProgramTest, AnImageWithoutItsCueSheetDoesNotEndTheProgram) {
    QTemporaryDir images;
    const QString bin = images.filePath(QStringLiteral("disc.bin"));
    ASSERT_TRUE(QFile::copy(tavtest::ThreeToneDisc().Bin, bin));
    QProcessEnvironment env = Environment(3000);
    env.insert(QStringLiteral("TAVELIN_CD_IMAGE"), bin);
    RunUntilItQuits(env);
}

TEST_F(ProgramTest, ATooOldWidgetLibraryOffersTheDownloadPage) {
    EXPECT_FALSE(CommonControlsTooOld());
    qputenv("TAVELIN_CONTROLS_VERSION", "4.70");
    EXPECT_TRUE(CommonControlsTooOld());
    qputenv("TAVELIN_CONTROLS_VERSION", "4.71");
    EXPECT_FALSE(CommonControlsTooOld());
    qunsetenv("TAVELIN_CONTROLS_VERSION");

    const QString address = CommonControlsUpdateAddress();
    EXPECT_TRUE(address.startsWith(QStringLiteral("https://")));
    const QString text = CommonControlsText(address);
    // A line may end in the blank it was broken at.
    for (const QString& line : text.split(QStringLiteral("\r\n")))
        EXPECT_LE(line.trimmed().size(), 85) << line.toStdString();
    EXPECT_EQ(text.split(QStringLiteral("\r\n\r\n")).size(), 6);
    EXPECT_TRUE(text.endsWith(QStringLiteral("Would you like to go to the download site now?")));

    tavtest::UrlCatcher urls({QStringLiteral("https")});
    {
        tavtest::MessageBoxRecorder boxes({mrNo});
        ShowCommonControlsWarning();
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes().front().Type, mtWarning);
        EXPECT_EQ(boxes.Texts().front(), text);
    }
    EXPECT_TRUE(urls.urls.isEmpty());
    tavtest::MessageBoxRecorder boxes({mrYes});
    ShowCommonControlsWarning();
    EXPECT_EQ(urls.urls, QList<QUrl>{QUrl(address)});
}

} // namespace
