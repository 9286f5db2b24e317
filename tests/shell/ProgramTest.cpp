#include "shell/Main.h"

#include "tests/support/TestSupport.h"

#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace {

TEST(Program, MainWindowIsTitledTavelin) {
    TfrmMain frmMain;
    EXPECT_EQ(frmMain.windowTitle(), u"Tavelin");
    EXPECT_EQ(frmMain.objectName(), u"frmMain");
}

TEST(Program, StartsShowsItsWindowAndQuitsCleanly) {
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TAVELIN_QUIT_AFTER_MS"), QStringLiteral("300"));
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(TAVELIN_PROGRAM), {});
    ASSERT_TRUE(program.waitForStarted(10000));
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << program.readAll().toStdString();
}

} // namespace
