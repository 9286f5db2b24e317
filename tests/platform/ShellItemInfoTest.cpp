#include "platform/desktop/ShellInfo.h"

#include "platform/desktop/FileTypeNames.h"
#include "platform/files/RegularFile.h"
#include "tests/support/OpenWatch.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

namespace {

class ShellItemInfoFixture : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Dir.isValid()); }
    QString Make(const QString& name, const QByteArray& bytes) {
        QFile file(Dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
        file.write(bytes);
        return file.fileName();
    }
    // What the desktop says of Path when asked the slow way, one question at a time.
    static void ExpectAsTheDesktopSays(const QString& path) {
        SCOPED_TRACE(path.toStdString());
        ShellItemInfo item;
        ASSERT_TRUE(ShellReadItemInfo(path, &item));
        ShellFileInfo shell;
        ASSERT_TRUE(ShellGetFileInfo(path, false, &shell, false));
        FileEntry entry;
        ASSERT_TRUE(ShellReadFileEntry(path, &entry));
        EXPECT_EQ(item.DisplayName, shell.DisplayName);
        EXPECT_EQ(item.TypeName,
                  QMimeDatabase()
                      .mimeTypeForFile(QFileInfo(path), QMimeDatabase::MatchExtension)
                      .comment());
        EXPECT_EQ(item.TypeName, shell.TypeName);
        EXPECT_EQ(item.Entry.Attributes, entry.Attributes);
        EXPECT_EQ(item.Entry.Size, entry.Size);
        EXPECT_EQ(item.Entry.WriteTimeMs, entry.WriteTimeMs);
        const QFileInfo info(path);
        EXPECT_EQ(item.Entry.WriteTimeMs, info.lastModified().toMSecsSinceEpoch());
        const bool kernel =
            path.startsWith(QStringLiteral("/proc/")) || path.startsWith(QStringLiteral("/sys/"));
        EXPECT_EQ(item.RegularFile, info.isFile() && !kernel);
    }

    QTemporaryDir Dir;
};

// A list fills its items through the quick road; every answer is the one the slow road gives,
// also where the short extension alone must not decide the type name.
TEST_F(ShellItemInfoFixture, TheQuickLookAnswersAsTheSlowLooks) {
    const QByteArray mp3 =
        QByteArray("ID3\x03\x00\x00\x00\x00\x00\x00", 10) + QByteArray(200, '\0');
    const QByteArray pdf("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n");
    const QStringList files = {
        // The same extension in any case, and a second file of it (kept per extension).
        Make(QStringLiteral("one.mp3"), mp3),
        Make(QStringLiteral("two.mp3"), "not really"),
        Make(QStringLiteral("LOUD.MP3"), mp3),
        Make(QStringLiteral("empty.wav"), QByteArray()),
        // Names that other patterns of the database take: a double extension, a whole name, a
        // name pattern and a backup mark; the short extension must not decide them.
        Make(QStringLiteral("x.gz"), "gz"),
        Make(QStringLiteral("x.tar.gz"), "gz"),
        Make(QStringLiteral("Makefile"), "all:"),
        Make(QStringLiteral("README.mp3"), mp3),
        Make(QStringLiteral("notes.txt~"), "x"),
        Make(QStringLiteral("page.1"), ".TH"),
        // Extensions that several types share, and names without one.
        Make(QStringLiteral("clip.ts"), "xx"),
        Make(QStringLiteral("sound.mod"), "xx"),
        Make(QStringLiteral("document"), pdf),
        Make(QStringLiteral("tune"), mp3),
        Make(QStringLiteral("trailing."), "x"),
        Make(QStringLiteral(".hidden.mp3"), mp3),
        Make(QStringLiteral("Ünïcödé — song.ogg"), "OggS"),
    };
    for (const QString& file : files)
        ExpectAsTheDesktopSays(file);
    for (const QString& file : files)
        ExpectAsTheDesktopSays(file); // now from what was kept

    ASSERT_TRUE(QDir(Dir.path()).mkdir(QStringLiteral("Sub.mp3")));
    ExpectAsTheDesktopSays(Dir.filePath(QStringLiteral("Sub.mp3")));
    ExpectAsTheDesktopSays(Dir.path() + QStringLiteral("/Sub.mp3/"));
    ExpectAsTheDesktopSays(QStringLiteral("/"));

    const QString readOnly = Make(QStringLiteral("locked.mp3"), mp3);
    ASSERT_TRUE(QFile::setPermissions(readOnly, QFileDevice::ReadOwner));
    ExpectAsTheDesktopSays(readOnly);

    ASSERT_TRUE(QFile::link(files.first(), Dir.filePath(QStringLiteral("link.mp3"))));
    ExpectAsTheDesktopSays(Dir.filePath(QStringLiteral("link.mp3")));
    ShellItemInfo linked;
    ASSERT_TRUE(ShellReadItemInfo(Dir.filePath(QStringLiteral("link.mp3")), &linked));
    EXPECT_TRUE(linked.Entry.Attributes & faSymLink);

    // A pipe is no plain file; looking at it never opens it.
    const QString pipe = Dir.filePath(QStringLiteral("pipe.mp3"));
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    ExpectAsTheDesktopSays(pipe);
    ShellItemInfo fifo;
    ASSERT_TRUE(ShellReadItemInfo(pipe, &fifo));
    EXPECT_FALSE(fifo.RegularFile);
    EXPECT_TRUE(fifo.Entry.Attributes & faSysFile);
    EXPECT_FALSE(fifo.Entry.Attributes & faArchive) << "only a plain file has the archive bit";
}

// The program prepares the type names on a thread of its own once its window shows, while a list
// may already ask on the window's thread: every answer is still the desktop's.
TEST_F(ShellItemInfoFixture, TypeNamesPreparedOnAnotherThreadAnswerAsBefore) {
    const QStringList files = {
        Make(QStringLiteral("one.mp3"), "x"),
        Make(QStringLiteral("x.tar.gz"), "gz"),
        Make(QStringLiteral("Makefile"), "all:"),
        Make(QStringLiteral("clip.ts"), "xx"),
    };
    std::thread prepare([] { PrepareFileTypeNames(); });
    for (const QString& file : files)
        ExpectAsTheDesktopSays(file);
    prepare.join();
    PrepareFileTypeNames();
    for (const QString& file : files)
        ExpectAsTheDesktopSays(file);
    ExpectAsTheDesktopSays(Dir.path());
}

// Lists ask on the window's thread: no answer about a file ever opens it, since its content may
// never come (a hung network mount, /proc/kmsg). A file of /proc or /sys is no plain file.
TEST_F(ShellItemInfoFixture, NoAnswerReadsTheFile) {
    const QByteArray pdf("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n");
    for (const QString& name :
         {QStringLiteral("document"), QStringLiteral("clip.ts"), QStringLiteral("song.mp3")}) {
        SCOPED_TRACE(name.toStdString());
        const QString path = Make(name, pdf);
        const tavtest::OpenWatch watch(path);
        ShellItemInfo item;
        ASSERT_TRUE(ShellReadItemInfo(path, &item));
        ShellFileInfo shell;
        ASSERT_TRUE(ShellGetFileInfo(path, false, &shell));
        EXPECT_GE(shell.IconIndex, 0);
        EXPECT_FALSE(watch.Opened());
        EXPECT_NE(item.TypeName, QMimeDatabase().mimeTypeForName("application/pdf").comment());
    }
    for (const QString& path : {QStringLiteral("/proc/self/status"), QStringLiteral("/proc/kmsg"),
                                QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled")}) {
        if (!QFileInfo::exists(path)) continue;
        SCOPED_TRACE(path.toStdString());
        ExpectAsTheDesktopSays(path);
        ShellItemInfo item;
        ASSERT_TRUE(ShellReadItemInfo(path, &item));
        EXPECT_FALSE(item.RegularFile);
        EXPECT_TRUE(item.Entry.Attributes & faSysFile);
        EXPECT_FALSE(item.Entry.Attributes & faArchive);
        EXPECT_FALSE(IsRegularFile(path));
        QByteArray bytes;
        EXPECT_EQ(ReadRegularFile(path, bytes), RegularFileResult::NotRegular);
    }
    EXPECT_TRUE(IsRegularFile(Make(QStringLiteral("plain.mp3"), "x")));
}

TEST_F(ShellItemInfoFixture, WhatDoesNotExistIsNotDescribed) {
    ASSERT_TRUE(QFile::link(Dir.filePath(QStringLiteral("gone")),
                            Dir.filePath(QStringLiteral("dangling.mp3"))));
    for (const QString& path : {QString(), Dir.filePath(QStringLiteral("missing.mp3")),
                                Dir.filePath(QStringLiteral("dangling.mp3"))}) {
        ShellItemInfo info;
        info.DisplayName = QStringLiteral("stale");
        EXPECT_FALSE(ShellReadItemInfo(path, &info)) << path.toStdString();
        EXPECT_TRUE(info.DisplayName.isEmpty());
        EXPECT_TRUE(info.TypeName.isEmpty());
        EXPECT_EQ(info.Entry.Attributes, 0);
    }
}

} // namespace
