// The launcher: it hands over the same items, to the same socket, as the program itself would,
// finds the program beside it, and the desktop is given the launcher, not the program.
#include "launcher/Launch.h"

#include "platform/desktop/Associations.h"
#include "platform/network/InstanceChannel.h"
#include "shell/startup/CommandLine.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using tavtest::ScopedEnv;
using tavtest::WaitFor;

std::string Bytes(const QString& text) {
    return QFile::encodeName(text).toStdString();
}

void MakeExecutable(const QString& path) {
    tavtest::WriteFileBytes(path, "#!/bin/sh\n");
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0755), 0);
}

TEST(Launch, CleansPathsAsTheProgramDoes) {
    const char* paths[] = {"/",     "/a/b",     "//a//b/",       "/a/./b/.", "/a/b/..",
                           "/..",   "/../a",    "/a/../../b",    "/a/...",   "/a/..b",
                           "/./..", "/a//../b", "/a/b/../../..", "/.",       "/ü/✓/../x"};
    for (const char* path : paths)
        EXPECT_EQ(Launcher::CleanPath(path), Bytes(QDir::cleanPath(QString::fromUtf8(path))))
            << path;
}

TEST(Launch, HandsOverTheItemsTheProgramWould) {
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    tavtest::WriteFileBytes(work.filePath(QStringLiteral("song.mp3")), "x");
    const QStringList params{QStringLiteral("song.mp3"),
                             QStringLiteral("./sub/../list.tav"),
                             QStringLiteral("/play"),
                             QStringLiteral("/PlayCD"),
                             QStringLiteral("/tmp"),
                             QString(),
                             QStringLiteral("/abs//x/./y.mp3"),
                             QStringLiteral("ünï ✓.mp3"),
                             QStringLiteral("a\nb.mp3"),
                             QStringLiteral(".."),
                             QStringLiteral("/unknown/"),
                             QStringLiteral("../../../../../../../../x")};
    std::vector<std::string> raw;
    for (const QString& param : params)
        raw.push_back(Bytes(param));
    for (const QString& folder : {work.path(), QStringLiteral("/")}) {
        std::vector<std::string> items;
        ASSERT_TRUE(Launcher::HandOverItems(raw, Bytes(folder), items));
        QStringList got;
        for (const std::string& item : items)
            got.append(QString::fromStdString(item));
        EXPECT_EQ(got, HandOverItems(params, folder)) << folder.toStdString();
    }
    // Text that is not UTF-8, in an item or in the working folder, is the program's to decide.
    std::vector<std::string> items;
    EXPECT_FALSE(Launcher::HandOverItems({"ok", "\xff\xfe.mp3"}, "/", items));
    EXPECT_FALSE(Launcher::HandOverItems({"a.mp3"}, "/\xc0\xaf", items));
    EXPECT_TRUE(Launcher::HandOverItems({"/play"}, "/\xc0\xaf", items));
}

TEST(Launch, FindsTheSocketWhereTheProgramPutsIt) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray runtime = QFile::encodeName(dir.path());
    {
        ScopedEnv xdg("XDG_RUNTIME_DIR", &runtime);
        EXPECT_EQ(Launcher::SocketPath(), Bytes(InstanceChannel::DefaultSocketPath()));
    }
    // Without a runtime folder: the private folder in the temporary folder, reached here through
    // a link and a doubled "/" that the program resolves.
    QDir().mkpath(dir.filePath(QStringLiteral("real")));
    ASSERT_TRUE(
        QFile::link(dir.filePath(QStringLiteral("real")), dir.filePath(QStringLiteral("tmp"))));
    const QByteArray temporary = QFile::encodeName(dir.path() + QStringLiteral("//tmp/"));
    ScopedEnv xdg("XDG_RUNTIME_DIR", nullptr);
    ScopedEnv tmp("TMPDIR", &temporary);
    // Until the program has made it, no instance can run and the launcher leaves it alone.
    EXPECT_EQ(Launcher::SocketPath(), "");
    const QString made = InstanceChannel::Folder();
    ASSERT_FALSE(made.isEmpty());
    EXPECT_EQ(Launcher::SocketPath(), Bytes(InstanceChannel::DefaultSocketPath()));
    EXPECT_TRUE(QString::fromStdString(Launcher::SocketPath()).startsWith(made));
    // A folder that others may enter is not used by either.
    ASSERT_EQ(::chmod(QFile::encodeName(made).constData(), 0755), 0);
    EXPECT_EQ(Launcher::SocketPath(), "");
    EXPECT_TRUE(InstanceChannel::DefaultSocketPath().isEmpty());
}

TEST(Launch, FindsTheProgramAndTheDesktopIsGivenTheLauncher) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The build tree: the launcher with libexec/ beside it.
    const QString build = dir.filePath(QStringLiteral("build"));
    MakeExecutable(build + QStringLiteral("/tavelin"));
    MakeExecutable(build + QStringLiteral("/libexec/tavelin"));
    // Installed: bin/ and libexec/ side by side.
    const QString prefix = dir.filePath(QStringLiteral("usr"));
    MakeExecutable(prefix + QStringLiteral("/bin/tavelin"));
    MakeExecutable(prefix + QStringLiteral("/libexec/tavelin"));
    struct Case {
        QString launcher, program;
    };
    for (const Case& c :
         {Case{build + QStringLiteral("/tavelin"), build + QStringLiteral("/libexec/tavelin")},
          Case{prefix + QStringLiteral("/bin/tavelin"),
               prefix + QStringLiteral("/libexec/tavelin")}}) {
        EXPECT_EQ(Launcher::ProgramPath(Bytes(QFileInfo(c.launcher).path())), Bytes(c.program));
        EXPECT_EQ(Associations::LauncherOf(c.program), c.launcher);
    }
    // A program outside libexec/, or one without its launcher, stands for itself.
    const QString alone = dir.filePath(QStringLiteral("alone/libexec/tavelin"));
    MakeExecutable(alone);
    EXPECT_EQ(Associations::LauncherOf(alone), alone);
    EXPECT_EQ(Associations::LauncherOf(build + QStringLiteral("/tavelin")),
              build + QStringLiteral("/tavelin"));
}

// The real launcher against an instance in this process.
TEST(Launch, TheLauncherHandsOverToTheRunningInstance) {
    QTemporaryDir runtime;
    QTemporaryDir work;
    ASSERT_TRUE(runtime.isValid() && work.isValid());
    InstanceChannel channel(runtime.filePath(QStringLiteral("tavelin-instance")));
    ASSERT_EQ(channel.ClaimOrHandOver({}), InstanceChannel::Claim::First);
    std::vector<QStringList> handed;
    channel.OnItems = [&](const QStringList& items) { handed.push_back(items); };
    channel.Listen();

    const QStringList params{QStringLiteral("list.m3u"), QStringLiteral("/play"),
                             QStringLiteral("sub/../ünï.mp3")};
    QProcess launcher;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.remove(QStringLiteral("TAVELIN_CONTROLS_VERSION"));
    launcher.setProcessEnvironment(env);
    launcher.setWorkingDirectory(work.path());
    launcher.start(QStringLiteral(TAVELIN_PROGRAM), params);
    ASSERT_TRUE(launcher.waitForStarted(10000));
    ASSERT_TRUE(WaitFor([&] { return launcher.state() == QProcess::NotRunning; }, 30000));
    EXPECT_EQ(launcher.exitCode(), 0) << launcher.readAllStandardError().toStdString();
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0], HandOverItems(params, work.path()));
}

} // namespace
