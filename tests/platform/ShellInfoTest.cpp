// What the shell information says of real entries in a temporary folder: the attribute bits, the
// times a directory search reports, and the read-only state set on files and folders.
#include "platform/desktop/ShellInfo.h"

#include "tests/support/MountNamespace.h"
#include "tests/support/TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Each test gets a fresh temporary folder; Make writes a file there and returns its path, and Mode
// and SetMode read and set permission bits through stat and chmod.
class ShellInfoEntries : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Dir.isValid()); }
    // The default content "data" is four bytes, which is why most cases below expect a size of 4;
    // the QFile closes when it goes out of scope, so the bytes are written before the path is
    // returned.
    QString Make(const QString& name, const QByteArray& bytes = "data") {
        QFile file(Dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
    static mode_t Mode(const QString& path) {
        struct stat status {};
        EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
        // Masking with 07777 drops the file-type bits, so the result compares directly with values
        // such as 0444.
        return status.st_mode & 07777;
    }
    static void SetMode(const QString& path, mode_t mode) {
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
    }
    QTemporaryDir Dir;
};

TEST_F(ShellInfoEntries, AttributesSayWhatTheEntryIsAndWhetherItsOwnerMayWriteIt) {
    // 3000 bytes sets this file apart from the four-byte default and shows up again as the size
    // reported for the link to it.
    const QString file = Make("x.mp3", QByteArray(3000, 'x'));
    const QString dot = Make(".hidden.mp3");
    const QString readOnly = Make("ro.mp3");
    SetMode(readOnly, 0444);
    // Others may not write, the owner may: not read-only.
    const QString ownerOnly = Make("owner.mp3");
    SetMode(ownerOnly, 0600);
    // The owner may not write though others may: read-only, as the tag writer sees it.
    const QString othersOnly = Make("others.mp3");
    // 0466 gives the owner read only while group and others may read and write.
    SetMode(othersOnly, 0466);
    const QString folder = Dir.filePath("folder");
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString pipe = Dir.filePath("f.mp3");
    // The pipe carries an .mp3 name so that its extension alone cannot make it count as a plain
    // file.
    ASSERT_EQ(tavtest::RunTool(QStringLiteral("mkfifo"), {pipe}), 0);
    const QString link = Dir.filePath("link.mp3");
    // The link points at the 3000-byte file, and its expected size is that of the target.
    ASSERT_TRUE(QFile::link(file, link));

    // Each case pairs a path with the attributes and size expected for it; the folder and the pipe
    // report size 0.
    const struct {
        QString Path;
        int Attributes;
        qint64 Size;
    } cases[] = {
        {file, faArchive, 3000},
        {dot, faArchive | faHidden, 4},
        {readOnly, faArchive | faReadOnly, 4},
        {ownerOnly, faArchive, 4},
        {othersOnly, faArchive | faReadOnly, 4},
        {folder, faDirectory, 0},
        {pipe, faSysFile, 0},
        {link, faArchive | faSymLink, 3000},
    };
    for (const auto& c : cases) {
        FileEntry entry;
        ASSERT_TRUE(ShellReadFileEntry(c.Path, &entry)) << c.Path.toStdString();
        EXPECT_EQ(entry.Attributes, c.Attributes) << c.Path.toStdString();
        EXPECT_EQ(entry.Size, c.Size) << c.Path.toStdString();
    }
    // The entry is preset to faArchive to show that a failed read resets Attributes to 0 rather
    // than leaving the old value.
    FileEntry entry;
    entry.Attributes = faArchive;
    EXPECT_FALSE(ShellReadFileEntry(Dir.filePath("gone.mp3"), &entry));
    EXPECT_EQ(entry.Attributes, 0);
}

TEST_F(ShellInfoEntries, TimesAreReadWithoutOpeningTheEntry) {
    // The two clock readings bracket the file's creation, and the creation-time check below allows
    // one second of slack on either side.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const QString file = Make("x.mp3");
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // The millisecond parts 123 and 456 show that the times come back to the millisecond.
        const QDateTime written = QDateTime::fromMSecsSinceEpoch(1'000'000'000'123, Qt::UTC);
        const QDateTime read = QDateTime::fromMSecsSinceEpoch(1'100'000'000'456, Qt::UTC);
        ASSERT_TRUE(f.setFileTime(written, QFileDevice::FileModificationTime));
        ASSERT_TRUE(f.setFileTime(read, QFileDevice::FileAccessTime));
    }
    FileTimes times;
    ASSERT_TRUE(FindFileTimes(file, &times));
    EXPECT_EQ(times.LastWriteTimeMs, 1'000'000'000'123);
    EXPECT_EQ(times.LastAccessTimeMs, 1'100'000'000'456);
    EXPECT_TRUE(times.ShortName.isEmpty());
    // A file system that keeps creation times gives the moment the file was made.
    if (times.CreationTimeMs != 0) {
        EXPECT_GE(times.CreationTimeMs, before - 1000);
        EXPECT_LE(times.CreationTimeMs, after + 1000);
    }

    // A named pipe is never opened: opening it would wait for a writer.
    const QString pipe = Dir.filePath("f.mp3");
    ASSERT_EQ(tavtest::RunTool(QStringLiteral("mkfifo"), {pipe}), 0);
    EXPECT_TRUE(FindFileTimes(pipe, &times));
    // A positive write time shows the pipe's times are read even though it is never opened.
    EXPECT_GT(times.LastWriteTimeMs, 0);

    // The preset 5 shows that a failed lookup clears the times to 0.
    times.LastWriteTimeMs = 5;
    EXPECT_FALSE(FindFileTimes(Dir.filePath("gone.mp3"), &times));
    EXPECT_EQ(times.LastWriteTimeMs, 0);
    EXPECT_EQ(times.CreationTimeMs, 0);
}

// Setting faReadOnly clears the write bit for all three classes, 0664 becoming 0444; clearing it
// restores only the owner's, giving 0644, not the group's 0664.
TEST_F(ShellInfoEntries, ReadOnlyTakesEveryWriteBitAndGivesTheOwnersBack) {
    const QString file = Make("x.mp3");
    SetMode(file, 0664);
    ASSERT_TRUE(FileSetAttr(file, faArchive | faReadOnly));
    EXPECT_EQ(Mode(file), mode_t(0444));
    FileEntry entry;
    ASSERT_TRUE(ShellReadFileEntry(file, &entry));
    // Root may write the file anyway, yet the attribute follows the mode bits.
    EXPECT_TRUE(entry.Attributes & faReadOnly) << "as root too";
    ASSERT_TRUE(FileSetAttr(file, faArchive));
    EXPECT_EQ(Mode(file), mode_t(0644));
    // The bits that say what the entry is change nothing; nor does a state that already agrees.
    SetMode(file, 0640);
    EXPECT_TRUE(FileSetAttr(file, faHidden | faSysFile));
    EXPECT_EQ(Mode(file), mode_t(0640));

    const QString folder = Dir.filePath("folder");
    ASSERT_TRUE(QDir().mkdir(folder));
    SetMode(folder, 0775);
    // A folder follows the same rule: 0775 becomes 0555, then 0755.
    ASSERT_TRUE(FileSetAttr(folder, faDirectory | faReadOnly));
    EXPECT_EQ(Mode(folder), mode_t(0555));
    ASSERT_TRUE(FileSetAttr(folder, faDirectory));
    EXPECT_EQ(Mode(folder), mode_t(0755));

    QString error;
    EXPECT_FALSE(FileSetAttr(Dir.filePath("gone.mp3"), faReadOnly, &error));
    // The reason is the system's message for a missing entry.
    EXPECT_EQ(error, QStringLiteral("No such file or directory"));
}

TEST_F(ShellInfoEntries, AChangeTheFileSystemRefusesIsReportedWithItsReason) {
    // Skips when the namespace cannot be set up.
    tavtest::MountNamespace ns;
    if (!ns.Ready())
        GTEST_SKIP() << "a mount namespace of its own is not permitted here (unshare --mount): "
                     << ns.Failure().toStdString();
    const QString volume = Dir.filePath("volume");
    ASSERT_TRUE(QDir().mkdir(volume));
    // A small tmpfs gets a file with mode 644 and is then remounted read-only, so any chmod on it
    // fails.
    ns.Run(QStringLiteral("mount -t tmpfs -o size=1m tmpfs '%1'").arg(volume));
    ns.Run(QStringLiteral("echo data > '%1/x.mp3' && chmod 644 '%1/x.mp3'").arg(volume));
    ns.Run(QStringLiteral("mount -o remount,ro '%1'").arg(volume));
    const QString file = ns.Inside(volume + QStringLiteral("/x.mp3"));
    ASSERT_TRUE(QFileInfo::exists(file));
    QString error;
    EXPECT_FALSE(FileSetAttr(file, faArchive | faReadOnly, &error));
    EXPECT_EQ(error, QStringLiteral("Read-only file system"));
    // The refused change leaves the mode as it was.
    EXPECT_EQ(Mode(file), mode_t(0644));
    // Asking for what the file already has touches nothing, so nothing is refused.
    EXPECT_TRUE(FileSetAttr(file, faArchive));
}

} // namespace
