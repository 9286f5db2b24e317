// The program as a process and its media module: a start that plays nothing (the first run, with
// its welcome screen, and a later one) neither loads the module nor maps GStreamer or the CD
// reading libraries, and never starts GStreamer, which would read or build its registry; the
// first file played loads the module and starts GStreamer, and so does the first length a play
// list's view measures. The registry is a file of the test's own, so that its appearance shows
// whether GStreamer started; what the process maps is read from /proc while it runs.
#include "tests/support/MediaFiles.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class ProgramMediaTest : public ::testing::Test {
protected:
    void SetUp() override {
        TAVTEST_NEED_NULL_SINK();
        ASSERT_TRUE(Runtime.isValid());
        ASSERT_TRUE(Work.isValid());
    }

    QString Registry() const { return Work.filePath(QStringLiteral("registry.bin")); }

    // What a run mapped at any time it was looked at.
    struct Mapped {
        bool Module = false;    // the program's media module
        bool GStreamer = false; // GStreamer's own library
        bool CdReading = false; // the CD reading libraries
    };

    static void Look(qint64 Pid, Mapped& Seen) {
        QFile maps(QStringLiteral("/proc/%1/maps").arg(Pid));
        if (!maps.open(QIODevice::ReadOnly)) return;
        const QByteArray text = maps.readAll();
        Seen.Module = Seen.Module || text.contains("libtavelin-media.so");
        Seen.GStreamer = Seen.GStreamer || text.contains("libgstreamer-1.0.so");
        Seen.CdReading = Seen.CdReading || text.contains("libcdio_paranoia.so");
    }

    // Runs the program with Arguments until it quits by itself after QuitAfterMs.
    Mapped Run(int QuitAfterMs, const QStringList& Arguments = {}) {
        Mapped seen;
        RunAndLook(QuitAfterMs, Arguments, seen);
        return seen;
    }

    void RunAndLook(int QuitAfterMs, const QStringList& Arguments, Mapped& Seen) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), Runtime.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), Home.ConfigHome());
        env.insert(QStringLiteral("XDG_DATA_HOME"), Home.DataHome());
        env.insert(QStringLiteral("TAVELIN_QUIT_AFTER_MS"), QString::number(QuitAfterMs));
        env.insert(QStringLiteral("GST_REGISTRY"), Registry());
        QProcess program;
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(QStringLiteral(TAVELIN_PROGRAM), Arguments);
        ASSERT_TRUE(program.waitForStarted(10000));
        const qint64 pid = program.processId();
        const bool ended = tavtest::WaitFor(
            [&] {
                Look(pid, Seen);
                return program.state() == QProcess::NotRunning;
            },
            120000);
        if (!ended) program.kill();
        ASSERT_TRUE(ended);
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0) << program.readAll().toStdString();
    }

    tavtest::ScopedXdgHome Home;
    QTemporaryDir Runtime;
    QTemporaryDir Work;
};

TEST_F(ProgramMediaTest, OnlyTheFirstFilePlayedLoadsTheMediaModuleAndStartsGStreamer) {
    // The first run shows the welcome screen; the second does not (the first stored its
    // settings).
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        const Mapped seen = Run(2500);
        EXPECT_FALSE(QFileInfo::exists(Registry())) << "GStreamer started";
        EXPECT_FALSE(seen.Module);
        EXPECT_FALSE(seen.GStreamer);
        EXPECT_FALSE(seen.CdReading);
    }
    // A file on the command line plays at once.
    const QString wav = tavtest::MakeWav(Work.filePath(QStringLiteral("tone.wav")), 2);
    ASSERT_FALSE(wav.isEmpty());
    const Mapped seen = Run(3000, {wav});
    EXPECT_TRUE(QFileInfo::exists(Registry()));
    EXPECT_TRUE(seen.Module);
    EXPECT_TRUE(seen.GStreamer);
}

TEST_F(ProgramMediaTest, TheFirstLengthMeasuredLoadsTheMediaModule) {
    // A play list opened from the command line is shown, not played: its view measures the
    // lengths of its items, and that is the module's first need.
    const QString wav = tavtest::MakeWav(Work.filePath(QStringLiteral("tone.wav")), 1);
    ASSERT_FALSE(wav.isEmpty());
    const QString list = Work.filePath(QStringLiteral("list.m3u"));
    QFile file(list);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#EXTM3U\n" + QFile::encodeName(wav) + "\n");
    file.close();
    const Mapped seen = Run(3000, {list});
    EXPECT_TRUE(seen.Module);
    EXPECT_TRUE(QFileInfo::exists(Registry()));
}

} // namespace
