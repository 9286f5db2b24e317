// The program as a process and GStreamer: a start that plays nothing (the first run, with its
// welcome screen, and a later one) never starts GStreamer, which would read or build its registry;
// the first file played does. The registry is a file of the test's own, so that its appearance
// shows whether GStreamer started.
#include "tests/support/MediaFiles.h"
#include "tests/support/TestSupport.h"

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

    // Runs the program with Arguments until it quits by itself after QuitAfterMs.
    void Run(int QuitAfterMs, const QStringList& Arguments = {}) {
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
        const bool ended =
            tavtest::WaitFor([&] { return program.state() == QProcess::NotRunning; }, 120000);
        if (!ended) program.kill();
        ASSERT_TRUE(ended);
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0) << program.readAll().toStdString();
    }

    tavtest::ScopedXdgHome Home;
    QTemporaryDir Runtime;
    QTemporaryDir Work;
};

TEST_F(ProgramMediaTest, OnlyTheFirstFilePlayedStartsGStreamer) {
    // The first run shows the welcome screen; the second does not (the first stored its
    // settings).
    for (int run = 0; run < 2; ++run) {
        Run(2500);
        EXPECT_FALSE(QFileInfo::exists(Registry())) << "run " << run << " started GStreamer";
    }
    // A file on the command line plays at once.
    const QString wav = tavtest::MakeWav(Work.filePath(QStringLiteral("tone.wav")), 2);
    ASSERT_FALSE(wav.isEmpty());
    Run(3000, {wav});
    EXPECT_TRUE(QFileInfo::exists(Registry()));
}

} // namespace
