/*
 * Exercises the shell-help routines: shell names, type names and icon indexes for paths and
 * special folders, and the copy, move, rename and delete operations with their questions, error
 * boxes, progress reports and cancellation. The SHHelpFiles fixture swaps the file-operation
 * progress factory for one that makes RecordingProgress objects writing into the fixture's
 * ProgressLog, and TearDown puts the previous factory back. MessageBoxRecorder answers each box
 * with the results it was given, in order, and keeps the texts, buttons and types it saw. Tests
 * use it to check both what was asked and that refused, failed or cancelled operations leave the
 * folders exactly as they were. The last two tests run through the real progress window instead of
 * the recorder.
 */
#include "base/SHHelp.h"

#include "platform/app/SysUtils.h"
#include "platform/desktop/IconCache.h"
#include "platform/files/FileOpProgressWindow.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

using tavtest::MessageBoxRecorder;

namespace {

// Stands in for the progress window: counts what it is told and cancels at a chosen step.
struct ProgressLog {
    // Starts and Finishes count Start and Finish calls. Steps counts Step calls and is compared
    // with CancelAtStep, so the default -1 never matches and the operation runs to its end.
    int Starts = 0, Steps = 0, Finishes = 0;
    int CancelAtStep = -1;
    // TotalBytes keeps the total from the most recent Start and LastBytes the done count from the
    // most recent Step, so after a finished copy both should equal the bytes copied.
    qint64 TotalBytes = 0;
    qint64 LastBytes = 0;
};

// Every instance the factory makes writes into the same ProgressLog, which the fixture owns and
// which outlives each operation, so counts add up across one test.
class RecordingProgress : public FileOpProgress {
public:
    explicit RecordingProgress(ProgressLog* log) : FLog(log) {}
    void Start(const QString&, qint64 totalBytes, int) override {
        ++FLog->Starts;
        FLog->TotalBytes = totalBytes;
    }
    bool Step(const QString&, qint64 doneBytes, int) override {
        FLog->LastBytes = doneBytes;
        // Returning false asks the operation to stop. The count is incremented before the
        // comparison, so CancelAtStep 6 cancels on the sixth call: with three steps per file, that
        // is the last step of the second file.
        return ++FLog->Steps != FLog->CancelAtStep;
    }
    void Finish() override { ++FLog->Finishes; }

private:
    ProgressLog* FLog;
};

class SHHelpFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The factory captures this, so Log is reached through the fixture for the whole test. The
        // previous factory is kept so TearDown can restore it and tests outside the fixture see
        // the real window.
        FPrevious =
            SetFileOpProgressFactory([this] { return std::make_unique<RecordingProgress>(&Log); });
        // An ASSERT in SetUp ends the test before the body runs when the temporary folder could
        // not be made.
        ASSERT_TRUE(Dir.isValid());
    }
    void TearDown() override { SetFileOpProgressFactory(FPrevious); }

    QString Path(const QString& name) const { return Dir.path() + u'/' + name; }
    static void Write(const QString& path, const QByteArray& data) {
        // Parent folders are made first so nested names such as "src/album/deep/three.mp3" can be
        // written in one call; an ASSERT failure here only leaves this helper, not the test.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    static QByteArray Read(const QString& path) {
        QFile f(path);
        // A file that cannot be opened reads as "<missing>", so it never compares equal to
        // expected contents, including empty ones.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Names in Folder, sorted, to see that nothing half-made is left behind.
    static QStringList Names(const QString& folder) {
        // QDir::Hidden is included so dot-named leftovers are counted too.
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                      QDir::Name);
    }

    ProgressLog Log;
    QTemporaryDir Dir;

private:
    FileOpProgressFactory FPrevious;
};

// --- Shell information -------------------------------------------------------------------------

TEST(SHHelpInfo, PathsGiveNamesTypesAndIcons) {
    // A freshly made empty file is enough for a display name, a type name and an icon.
    QTemporaryDir dir;
    const QString song = dir.path() + QStringLiteral("/Song.wav");
    QFile f(song);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(GetShellDisplayName(song), u"Song.wav");
    // The type name is expected to be the MIME database's comment for the file, and that comment
    // must not be empty.
    EXPECT_EQ(GetShellTypeName(song), QMimeDatabase().mimeTypeForFile(song).comment());
    EXPECT_FALSE(GetShellTypeName(song).isEmpty());
    // A folder path with a trailing slash still yields the folder's own name, while the root keeps
    // "/" as its name.
    EXPECT_EQ(GetShellDisplayName(dir.path() + u'/'), QFileInfo(dir.path()).fileName());
    EXPECT_EQ(GetShellDisplayName(QStringLiteral("/")), u"/");
    // Index 0 is kept for "no icon", so a real file must get a positive index that repeats on a
    // second call and differs from a folder's.
    const int icon = GetShellIconIndex(song, false);
    EXPECT_GT(icon, 0);
    EXPECT_EQ(GetShellIconIndex(song, false), icon) << "indexes are stable";
    EXPECT_NE(GetShellIconIndex(dir.path(), false), icon);

    const QString gone = dir.path() + QStringLiteral("/gone.mp3");
    ShellFileInfo info;
    // For a path that does not exist, every lookup answers empty: no display name, no type name
    // and icon index 0.
    GetShellFileInfo(gone, false, info);
    EXPECT_TRUE(info.DisplayName.isEmpty());
    EXPECT_TRUE(GetShellTypeName(gone).isEmpty());
    EXPECT_EQ(GetShellIconIndex(gone, true), 0);
}

TEST(SHHelpInfo, SpecialFoldersMapOrAnswerEmpty) {
    // Some special folders have a name, an icon and a path; the ones looped over below answer with
    // an empty name and index 0.
    EXPECT_EQ(GetSpecialFolderDisplayName(CSIDL_DRIVES), u"Computer");
    EXPECT_EQ(GetSpecialFolderDisplayName(CSIDL_DESKTOP), u"Desktop");
    EXPECT_GT(GetSpecialFolderIconIndex(CSIDL_DRIVES, false), 0);
    EXPECT_EQ(ShellSpecialFolderPath(CSIDL_DRIVES), u"/");
    EXPECT_EQ(ShellSpecialFolderPath(CSIDL_PERSONAL),
              QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    for (int csidl :
         {CSIDL_CONTROLS, CSIDL_PRINTERS, CSIDL_NETWORK, CSIDL_NETHOOD, CSIDL_HISTORY}) {
        EXPECT_TRUE(GetSpecialFolderDisplayName(csidl).isEmpty()) << csidl;
        EXPECT_EQ(GetSpecialFolderIconIndex(csidl, false), 0) << csidl;
    }
    // The root-folder table.
    EXPECT_EQ(RootFolderToCSIDL(rDesktop), CSIDL_DESKTOP);
    EXPECT_EQ(RootFolderToCSIDL(rDrives), CSIDL_DRIVES);
    EXPECT_EQ(RootFolderToCSIDL(rCommonDesktopDirectory), CSIDL_COMMON_DESKTOPDIRECTORY);
    EXPECT_EQ(RootFolderToCSIDL(rHistory), CSIDL_HISTORY);
    // rCustom and a value outside the table, such as 99, both map to -1.
    EXPECT_EQ(RootFolderToCSIDL(rCustom), -1);
    EXPECT_EQ(RootFolderToCSIDL(99), -1);
}

TEST(SHHelpInfo, MyComputerHoldsRootHomeAndRealVolumesOnly) {
    // The list must begin with "/" and then the home folder. Every further entry must be an
    // existing folder that is not under /proc or /sys and not on a loop device.
    const QStringList entries = ShellMyComputerEntries();
    ASSERT_GE(entries.size(), 2);
    EXPECT_EQ(entries[0], u"/");
    EXPECT_EQ(entries[1], QDir::homePath());
    for (const QString& entry : entries) {
        EXPECT_FALSE(entry.startsWith(u"/proc") || entry.startsWith(u"/sys"))
            << entry.toStdString();
        EXPECT_TRUE(QFileInfo(entry).isDir()) << entry.toStdString();
        EXPECT_FALSE(QString::fromLocal8Bit(QStorageInfo(entry).device()).startsWith(u"/dev/loop"));
    }
    // Building a set from the list and comparing sizes shows that no path appears twice.
    EXPECT_EQ(entries.size(), QSet<QString>(entries.begin(), entries.end()).size());
}

// --- Arguments ---------------------------------------------------------------------------------

TEST_F(SHHelpFiles, InvalidArgumentsRaiseBeforeAnythingHappens) {
    // Each bad call must throw before any file is touched. The bad calls are an empty or root
    // destination, a rename to a bare name, a relative source in a list or alone, and a relative
    // destination.
    Write(Path(QStringLiteral("a.wav")), "a");
    const QString a = Path(QStringLiteral("a.wav"));
    EXPECT_THROW(ShellCopyFile(a, QString(), true, true), Exception);
    EXPECT_THROW(ShellCopyFile(a, QStringLiteral("/"), true, true), Exception);
    EXPECT_THROW(ShellRenameFile(a, QStringLiteral("b"), true, true), Exception);
    EXPECT_THROW(ShellDeleteFile(QStringLiteral("a"), true, true), Exception);
    // Relative names are never resolved against the current folder.
    EXPECT_THROW(ShellDeleteFile(QStringLiteral("a.wav"), true, true), Exception);
    EXPECT_THROW(
        ShellCopyFiles({a, QStringLiteral("a.wav")}, Path(QStringLiteral("out")), true, true),
        Exception);
    EXPECT_THROW(ShellCopyFile(a, QStringLiteral("out/a.wav"), true, true), Exception);
    // try/catch instead of EXPECT_THROW checks the exact message; FAIL is reached only when
    // nothing was thrown.
    try {
        ShellMoveFiles({QStringLiteral("x")}, Dir.path(), true, true);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), u"SHHelp -> PerformFileOpGeneric was passed invalid parameters");
    }
    // An empty list is no error: it returns false without starting progress, which Log.Starts
    // being 0 confirms.
    EXPECT_FALSE(ShellCopyFiles({}, Dir.path(), true, false));
    EXPECT_EQ(Log.Starts, 0);
    EXPECT_EQ(Names(Dir.path()), QStringList{QStringLiteral("a.wav")});
}

// --- Copy, move, rename ------------------------------------------------------------------------

TEST_F(SHHelpFiles, CopyKeepsContentsDateAndAsksBeforeReplacing) {
    const QString a = Path(QStringLiteral("a.wav"));
    Write(a, "first");
    // The modification time is set three days back, so a copy that took the current time would be
    // caught.
    const QDateTime old = QDateTime::currentDateTimeUtc().addDays(-3);
    {
        QFile f(a);
        // Append mode keeps the contents "first" while the file is open for setFileTime; the file
        // closes at the end of the block.
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.setFileTime(old, QFileDevice::FileModificationTime);
    }
    ASSERT_TRUE(ShellCopyFile(a, Path(QStringLiteral("b.wav")), true, false));
    EXPECT_EQ(Read(Path(QStringLiteral("b.wav"))), "first");
    // The check uses whole seconds only.
    EXPECT_EQ(QFileInfo(Path(QStringLiteral("b.wav"))).lastModified().toSecsSinceEpoch(),
              old.toSecsSinceEpoch());

    // Into an existing folder; a copy onto itself gets a name of its own.
    QDir().mkpath(Path(QStringLiteral("sub")));
    // When the destination is an existing folder, the file goes inside it under its own name.
    ASSERT_TRUE(ShellCopyFile(a, Path(QStringLiteral("sub")), true, false));
    EXPECT_EQ(Read(Path(QStringLiteral("sub/a.wav"))), "first");
    // Copying a file onto itself writes "a (copy).wav" beside it instead of failing.
    ASSERT_TRUE(ShellCopyFile(a, a, true, false));
    EXPECT_EQ(Read(Path(QStringLiteral("a (copy).wav"))), "first");

    Write(a, "second");
    {
        // A No to the replace question makes the copy return false and keep the old "first"
        // contents.
        MessageBoxRecorder boxes({mrNo});
        EXPECT_FALSE(ShellCopyFile(a, Path(QStringLiteral("b.wav")), true, false))
            << "No to replacing";
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_TRUE(boxes.Texts()[0].contains(u"already contains a file named \"b.wav\""));
        // The replace question offers Yes, Yes to all, No and Cancel.
        EXPECT_EQ(boxes.Boxes()[0].Buttons, mbYes | mbYesToAll | mbNo | mbCancel);
    }
    EXPECT_EQ(Read(Path(QStringLiteral("b.wav"))), "first");
    {
        MessageBoxRecorder boxes({mrYes});
        EXPECT_TRUE(ShellCopyFile(a, Path(QStringLiteral("b.wav")), true, false));
    }
    EXPECT_EQ(Read(Path(QStringLiteral("b.wav"))), "second");
    Write(a, "third");
    // With the last argument true, the target is replaced without any box.
    EXPECT_TRUE(ShellCopyFile(a, Path(QStringLiteral("b.wav")), true, true))
        << "no box without confirmation";
    EXPECT_EQ(Read(Path(QStringLiteral("b.wav"))), "third");
}

TEST_F(SHHelpFiles, CopyAndMoveListsIntoFolders) {
    Write(Path(QStringLiteral("src/one.mp3")), "1");
    Write(Path(QStringLiteral("src/album/two.mp3")), "22");
    Write(Path(QStringLiteral("src/album/deep/three.mp3")), "333");
    const QStringList list{Path(QStringLiteral("src/one.mp3")), Path(QStringLiteral("src/album"))};
    {
        // A missing destination folder is offered and made.
        MessageBoxRecorder boxes({mrYes});
        // The destination folder "copy" does not exist yet; the first box offers to make it and
        // the Yes answer lets the copy go on.
        ASSERT_TRUE(ShellCopyFiles(list, Path(QStringLiteral("copy")), true, false));
        EXPECT_TRUE(boxes.Texts().value(0).contains(u"does not exist"));
    }
    EXPECT_EQ(Read(Path(QStringLiteral("copy/album/deep/three.mp3"))), "333");
    // 6 is 1 + 2 + 3, the bytes of all three files, including those two levels down in album/deep,
    // so the total covers folders recursively.
    EXPECT_EQ(Log.TotalBytes, 6);
    EXPECT_EQ(Log.LastBytes, 6);
    EXPECT_EQ(Log.Finishes, 1);

    // A move within one file system renames: the file stays the same file.
    const QString oneBefore = QFileInfo(Path(QStringLiteral("src/one.mp3"))).canonicalFilePath();
    QDir().mkpath(Path(QStringLiteral("moved")));
    ASSERT_TRUE(ShellMoveFiles(list, Path(QStringLiteral("moved")), true, false));
    EXPECT_FALSE(QFileInfo::exists(oneBefore));
    EXPECT_EQ(Read(Path(QStringLiteral("moved/album/two.mp3"))), "22");
    // Both listed items are moved out, so src ends up empty.
    EXPECT_EQ(Names(Path(QStringLiteral("src"))), QStringList());
}

TEST_F(SHHelpFiles, MoveAcrossFileSystemsCopiesThenDeletes) {
    QTemporaryDir shm(QStringLiteral("/dev/shm/tavelin-XXXXXX"));
    ASSERT_TRUE(shm.isValid());
    // /dev/shm must sit on another device than the test folder, otherwise this test would not
    // cross file systems.
    ASSERT_NE(QStorageInfo(shm.path()).device(), QStorageInfo(Dir.path()).device());
    Write(shm.path() + QStringLiteral("/album/a.wav"), QByteArray(300000, 'a'));
    Write(shm.path() + QStringLiteral("/b.wav"), "b");
    ASSERT_TRUE(ShellMoveFiles(
        {shm.path() + QStringLiteral("/album"), shm.path() + QStringLiteral("/b.wav")}, Dir.path(),
        true, true));
    EXPECT_EQ(Read(Path(QStringLiteral("album/a.wav"))).size(), 300000);
    EXPECT_EQ(Read(Path(QStringLiteral("b.wav"))), "b");
    // After the move across devices the source side is empty, both the folder and the single file.
    EXPECT_EQ(Names(shm.path()), QStringList());

    // And back, file by file.
    ASSERT_TRUE(ShellMoveFiles({Path(QStringLiteral("b.wav"))}, shm.path(), true, true));
    EXPECT_EQ(Read(shm.path() + QStringLiteral("/b.wav")), "b");
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("b.wav"))));
}

TEST_F(SHHelpFiles, CancelHalfWayLeavesNoHalfFileAndTheRestUntouched) {
    // 3 << 20 is 3 MiB per file; with three steps per file, steps 1-3 belong to 1.wav and 4-6 to
    // 2.wav.
    const QByteArray big(3 << 20, 'x'); // three progress steps per file
    for (const char* name : {"1.wav", "2.wav", "3.wav"})
        Write(Path(QStringLiteral("src/") + QString::fromLatin1(name)), big);
    QStringList list;
    for (const char* name : {"1.wav", "2.wav", "3.wav"})
        list << Path(QStringLiteral("src/") + QString::fromLatin1(name));
    QDir().mkpath(Path(QStringLiteral("out")));
    Log.CancelAtStep = 6; // inside the second file
    EXPECT_FALSE(ShellCopyFiles(list, Path(QStringLiteral("out")), true, true));
    // Only the finished first file is in out: the cut-short 2.wav is removed and 3.wav is never
    // started.
    EXPECT_EQ(Names(Path(QStringLiteral("out"))), QStringList{QStringLiteral("1.wav")});
    EXPECT_EQ(Read(Path(QStringLiteral("out/1.wav"))), big);

    // A cross-device move cut short keeps its source and takes the partial copy away.
    QTemporaryDir shm(QStringLiteral("/dev/shm/tavelin-XXXXXX"));
    ASSERT_TRUE(shm.isValid());
    // The log is reset because Steps still holds the count from the copy above and would make
    // CancelAtStep 5 fire at once or never.
    Log = ProgressLog();
    Log.CancelAtStep = 5;
    EXPECT_FALSE(ShellMoveFiles({Path(QStringLiteral("src"))}, shm.path(), true, true));
    // Cancelling the cross-device move of src leaves no partial folder on shm, and all three
    // sources stay, 2.wav with its full contents.
    EXPECT_EQ(Names(shm.path()), QStringList());
    EXPECT_EQ(
        Names(Path(QStringLiteral("src"))),
        (QStringList{QStringLiteral("1.wav"), QStringLiteral("2.wav"), QStringLiteral("3.wav")}));
    EXPECT_EQ(Read(Path(QStringLiteral("src/2.wav"))), big);
}

TEST_F(SHHelpFiles, RefusalsChangeNothing) {
    Write(Path(QStringLiteral("album/a.wav")), "a");
    Write(Path(QStringLiteral("b.wav")), "b");
    // Each case pairs a description, a call expected to be refused and a piece of its error text.
    struct Case {
        const char* what;
        std::function<bool()> run;
        const char* message;
    };
    const Case cases[] = {
        {"move a folder into itself",
         [&] {
             return ShellMoveFiles({Path(QStringLiteral("album"))},
                                   Path(QStringLiteral("album/sub")), true, true);
         },
         "subfolder of the source folder"},
        {"copy a folder into itself",
         [&] {
             return ShellCopyFiles({Path(QStringLiteral("album"))}, Path(QStringLiteral("album")),
                                   true, true);
         },
         "subfolder of the source folder"},
        {"rename onto an existing name",
         [&] {
             return ShellRenameFile(Path(QStringLiteral("b.wav")), Path(QStringLiteral("album")),
                                    true, true);
         },
         "already exists"},
        {"a missing source",
         [&] {
             // b.wav exists but gone.wav does not, and the expected state shows not even b.wav is
             // copied and out is not made.
             return ShellCopyFiles(
                 {Path(QStringLiteral("b.wav")), Path(QStringLiteral("gone.wav"))},
                 Path(QStringLiteral("out")), true, true);
         },
         "Cannot find"},
    };
    for (const Case& c : cases) {
        // A fresh recorder per case makes the expected count exactly one error box for that case
        // alone.
        MessageBoxRecorder boxes;
        EXPECT_FALSE(c.run()) << c.what;
        ASSERT_EQ(boxes.Boxes().size(), 1u) << c.what;
        EXPECT_TRUE(boxes.Texts()[0].contains(QString::fromLatin1(c.message)))
            << boxes.Texts()[0].toStdString();
        EXPECT_EQ(boxes.Boxes()[0].Type, mtError);
        // After every refusal the test folder and album must hold exactly what they held before.
        EXPECT_EQ(Names(Dir.path()),
                  (QStringList{QStringLiteral("album"), QStringLiteral("b.wav")}))
            << c.what;
        EXPECT_EQ(Names(Path(QStringLiteral("album"))), QStringList{QStringLiteral("a.wav")})
            << c.what;
    }
    // A rename to a free name still succeeds afterwards, so the refusals left the files usable.
    ASSERT_TRUE(
        ShellRenameFile(Path(QStringLiteral("b.wav")), Path(QStringLiteral("c.wav")), true, false));
    EXPECT_EQ(Read(Path(QStringLiteral("c.wav"))), "b");
}

TEST_F(SHHelpFiles, AReadOnlyTargetFailsWithABoxAndLeavesNothing) {
    Write(Path(QStringLiteral("a.wav")), "a");
    QString target = Path(QStringLiteral("locked"));
    QDir().mkpath(target);
    // The folder is made read-only, keeping only read and search rights for everyone.
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                      QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                                      QFileDevice::ReadOther | QFileDevice::ExeOther);
    // The superuser writes anywhere it may; a file system that holds no files stands in then.
    if (QFileInfo(target).isWritable()) target = QStringLiteral("/proc");
    MessageBoxRecorder boxes;
    EXPECT_FALSE(ShellCopyFiles({Path(QStringLiteral("a.wav"))}, target, true, true));
    EXPECT_FALSE(ShellMoveFiles({Path(QStringLiteral("a.wav"))}, target, true, true));
    // One error box is expected for the copy and one for the move, and neither may leave a copy in
    // the target or remove the source.
    EXPECT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("/a.wav")));
    EXPECT_EQ(Read(Path(QStringLiteral("a.wav"))), "a");
    if (target != u"/proc") {
        EXPECT_EQ(Names(target), QStringList());
    }
    // Owner write rights are given back so QTemporaryDir can remove the folder at the end.
    QFile::setPermissions(Path(QStringLiteral("locked")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(SHHelpFiles, AFullDiscFailsTheCopyAndKeepsTheOldTarget) {
    // Small enough to sit in the write buffer, so only the last flush meets the full disc.
    const QByteArray small(100, 'n');
    Write(Path(QStringLiteral("a.wav")), small);
    Write(Path(QStringLiteral("b.wav")), "old");
    MessageBoxRecorder boxes;
    {
        // The copy runs inside full's scope, so the limit no longer holds when the target is read
        // back below.
        tavtest::FileSizeLimit full(10);
        EXPECT_FALSE(ShellCopyFile(Path(QStringLiteral("a.wav")), Path(QStringLiteral("b.wav")),
                                   true, true));
    }
    // A failed replace keeps the old target contents, shows one box and leaves no extra file
    // beside a.wav and b.wav.
    EXPECT_EQ(Read(Path(QStringLiteral("b.wav"))), "old");
    EXPECT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(Names(Dir.path()), QStringList({QStringLiteral("a.wav"), QStringLiteral("b.wav")}));
}

// --- Delete ------------------------------------------------------------------------------------

TEST_F(SHHelpFiles, DeleteGoesToTheTrashWithItsInfoFile) {
    // ScopedXdgHome gives the test a home of its own, so the trash it checks is a fresh one under
    // home.DataHome().
    tavtest::ScopedXdgHome home;
    // The trash of the home folder serves files on its own file system.
    QTemporaryDir dir(home.Path() + QStringLiteral("/files-XXXXXX"));
    const QString song = dir.path() + QStringLiteral("/Song.wav");
    Write(song, "la");
    {
        MessageBoxRecorder boxes({mrYes});
        // With confirmation on, the question names the file and the Trash, and Yes sends it there.
        ASSERT_TRUE(ShellDeleteFile(song, true, false));
        EXPECT_TRUE(boxes.Texts().value(0).contains(u"send \"Song.wav\" to the Trash"));
    }
    EXPECT_FALSE(QFileInfo::exists(song));
    const QString trash = home.DataHome() + QStringLiteral("/Trash");
    EXPECT_EQ(Read(trash + QStringLiteral("/files/Song.wav")), "la");
    const QByteArray info = Read(trash + QStringLiteral("/info/Song.wav.trashinfo"));
    // The info file must start with the "[Trash Info]" header and hold the original path
    // percent-encoded with slashes kept.
    EXPECT_TRUE(info.startsWith("[Trash Info]")) << info.constData();
    EXPECT_TRUE(info.contains("Path=" + QUrl::toPercentEncoding(song, "/"))) << info.constData();

    // No to the question leaves the files; a list with NoConfirmation asks nothing.
    const QString a = dir.path() + QStringLiteral("/a.wav"),
                  b = dir.path() + QStringLiteral("/b.wav");
    Write(a, "a");
    Write(b, "b");
    {
        MessageBoxRecorder boxes({mrNo});
        // For a list, the question counts the items; a No returns false and keeps both files.
        EXPECT_FALSE(ShellDeleteFiles({a, b}, true, false));
        EXPECT_TRUE(boxes.Texts().value(0).contains(u"these 2 items"));
    }
    EXPECT_TRUE(QFileInfo::exists(a));
    // The same list with the last argument true goes to the trash without a box.
    EXPECT_TRUE(ShellDeleteFiles({a, b}, true, true));
    EXPECT_TRUE(QFileInfo::exists(trash + QStringLiteral("/files/b.wav")));
}

TEST_F(SHHelpFiles, ATrashThatRefusesNeverBecomesASilentPermanentDelete) {
    // The replacement trash refuses every item, so each item gets the fallback question to delete
    // it permanently.
    const MoveToTrashRoutine previous = SetMoveToTrash([](const QString&) { return false; });
    const QString a = Path(QStringLiteral("a.wav")), b = Path(QStringLiteral("b.wav"));
    Write(a, "a");
    Write(b, "b");
    {
        // Asked for each item even without confirmation: No keeps a, Yes deletes b.
        MessageBoxRecorder boxes({mrNo, mrYes});
        // The call returns false because a stays, even though b was deleted.
        EXPECT_FALSE(ShellDeleteFiles({a, b}, true, true));
        ASSERT_EQ(boxes.Boxes().size(), 2u);
        EXPECT_TRUE(boxes.Texts()[0].contains(u"\"a.wav\" cannot be moved to the Trash"));
        EXPECT_TRUE(boxes.Texts()[0].contains(u"delete it permanently"));
    }
    EXPECT_TRUE(QFileInfo::exists(a));
    EXPECT_FALSE(QFileInfo::exists(b));
    {
        MessageBoxRecorder boxes({mrCancel});
        // Cancel on the single-file question keeps the file and returns false.
        EXPECT_FALSE(ShellDeleteFile(a, true, true));
    }
    EXPECT_TRUE(QFileInfo::exists(a));
    // The previous trash routine is put back so later tests use the usual one.
    SetMoveToTrash(previous);
}

TEST_F(SHHelpFiles, PermanentDeleteIsAlwaysConfirmed) {
    Write(Path(QStringLiteral("album/a.wav")), "a");
    {
        MessageBoxRecorder boxes({mrNo});
        // With the third argument false, deletion is permanent and asks even though the last
        // argument asks for no confirmation.
        EXPECT_FALSE(ShellDeleteFile(Path(QStringLiteral("album")), false, true));
        EXPECT_TRUE(boxes.Texts().value(0).contains(u"permanently delete"));
    }
    EXPECT_TRUE(QFileInfo::exists(Path(QStringLiteral("album/a.wav"))));
    {
        MessageBoxRecorder boxes({mrYes});
        EXPECT_TRUE(ShellDeleteFile(Path(QStringLiteral("album")), false, true));
    }
    // Yes removes the folder together with its contents, leaving the test folder empty.
    EXPECT_EQ(Names(Dir.path()), QStringList());
}

} // namespace

namespace {

// The real progress window stays hidden for quick operations and is gone afterwards.
TEST(SHHelpProgressWindow, QuickOperationsRunThroughTheRealWindow) {
    // A 4 MiB file is copied with the real window; afterwards the copy must be complete and no
    // QProgressDialog may remain among the top-level widgets.
    QTemporaryDir dir;
    const QString a = dir.path() + QStringLiteral("/a.wav");
    QFile f(a);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4 << 20, 'a'));
    f.close();
    ASSERT_TRUE(ShellCopyFiles({a}, dir.path() + QStringLiteral("/out"), false, true));
    EXPECT_EQ(QFileInfo(dir.path() + QStringLiteral("/out/a.wav")).size(), 4 << 20);
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<QProgressDialog*>(w), nullptr);
}

// The progress window is the one the application object lends the file operations: it is there
// while an operation runs (hidden for its first half second), here while the operation asks
// whether to replace a file. A program without that window copies all the same.
TEST(SHHelpProgressWindow, TheApplicationsWindowIsThereWhileAnOperationRuns) {
    // The first pass uses the application's window; the second clears it with
    // SetRealFileOpProgress(nullptr) and must still copy.
    for (const bool realWindow : {true, false}) {
        QTemporaryDir dir;
        const QString source = dir.path() + QStringLiteral("/a.wav");
        const QString out = dir.path() + QStringLiteral("/out");
        // The target out/a.wav is made beforehand with different bytes (each file holds its own
        // path), so the copy must ask whether to replace it.
        for (const QString& name : {source, out + "/a.wav"}) {
            ASSERT_TRUE(QDir().mkpath(QFileInfo(name).path()));
            QFile f(name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(name.toUtf8());
        }
        if (!realWindow) SetRealFileOpProgress(nullptr);
        bool windowWhileAsked = false;
        // The handler notes whether a QProgressDialog is a top-level widget while the question is
        // asked, then answers Yes.
        const MessageBoxHandler previous = SetMessageBoxHandler([&](const MessageBoxRequest&) {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (qobject_cast<QProgressDialog*>(w)) windowWhileAsked = true;
            return mrYes;
        });
        const bool copied = ShellCopyFiles({source}, out, false, false);
        // The handler and the real window are restored before any expectation runs, so the second
        // pass and later tests start from the usual setup.
        SetMessageBoxHandler(previous);
        SetRealFileOpProgress(&MakeFileOpProgressWindow);
        EXPECT_TRUE(copied) << realWindow;
        EXPECT_EQ(windowWhileAsked, realWindow);
        QFile copy(out + "/a.wav");
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
        // After Yes, the copy holds the source's path bytes, not the old target's.
        EXPECT_EQ(copy.readAll(), source.toUtf8());
    }
}

} // namespace
