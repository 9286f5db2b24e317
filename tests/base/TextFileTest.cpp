#include "base/TextFile.h"

#include "platform/app/SysUtils.h"
#include "tests/support/MediaFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <vector>

namespace {

bool WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

TEST(TextFile, ReadsEveryEncodingAndLineEnding) {
    struct Case {
        const char* what;
        QByteArray bytes;
        QStringList lines;
    };
    const Case cases[] = {
        {"empty file", "", {}},
        {"CR LF", "a\r\nb\r\n", {"a", "b"}},
        {"no break at the end", "a\r\nb", {"a", "b"}},
        {"LF and lone CR", "a\nb\rc\n", {"a", "b", "c"}},
        {"empty lines kept", "[1]\r\n\r\n\r\n[2]\r\n", {"[1]", "", "", "[2]"}},
        {"trailing empty line", "a\r\n\r\n", {"a", ""}},
        {"LF CR is two breaks", "a\n\rb", {"a", "", "b"}},
        {"UTF-8", "Name=Bj\xC3\xB6rk \xE2\x82\xAC\r\n", {QStringLiteral("Name=Bj\u00F6rk \u20AC")}},
        {"byte-order mark skipped",
         "\xEF\xBB\xBFName=\xC3\xA9t\xC3\xA9\r\n",
         {QStringLiteral("Name=\u00E9t\u00E9")}},
        {"Windows-1252 fallback",
         "Name=Bj\xF6rk \x80\r\nTrack1=\x93Q\x94\r\n",
         {QStringLiteral("Name=Bj\u00F6rk \u20AC"), QStringLiteral("Track1=\u201CQ\u201D")}},
        {"only the line that is not UTF-8 is read as Windows-1252",
         "Name=\xC3\xA9t\xC3\xA9\r\nTrack1=\xE9t\xE9\nTrack2=\xE2\x82\xAC\rTrack3=\x80",
         {QStringLiteral("Name=\u00E9t\u00E9"), QStringLiteral("Track1=\u00E9t\u00E9"),
          QStringLiteral("Track2=\u20AC"), QStringLiteral("Track3=\u20AC")}},
        {"only the file's first mark is skipped: a line that begins with U+FEFF keeps it",
         "\xEF\xBB\xBF\xEF\xBB\xBF"
         "a\r\n\xEF\xBB\xBF"
         "b\n\xEF\xBB\xBF\r\n",
         {QStringLiteral("\uFEFFa"), QStringLiteral("\uFEFFb"), QStringLiteral("\uFEFF")}},
        {"a UTF-8 character cut by a line break is not UTF-8",
         "\xC3\r\n\xA9\r\n",
         {QStringLiteral("\u00C3"), QStringLiteral("\u00A9")}},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("CDDB.INI"));
    for (const auto& c : cases) {
        ASSERT_TRUE(WriteBytes(path, c.bytes));
        EXPECT_EQ(LoadTextFile(path), c.lines) << c.what;
    }
}

TEST(TextFile, WritesUtf8WithCrLfAndReadsItBack) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.txt"));
    const QStringList lines = {QStringLiteral("[-12]"),
                               QStringLiteral("Name=Caf\u00E9 \u20AC \u65E5"), QString(),
                               QStringLiteral("x")};
    SaveTextFile(path, lines);
    EXPECT_EQ(tavtest::FileBytes(path),
              QByteArray("[-12]\r\nName=Caf\xC3\xA9 \xE2\x82\xAC \xE6\x97\xA5\r\n\r\nx\r\n"));
    EXPECT_EQ(LoadTextFile(path), lines);

    SaveTextFile(path, {});
    EXPECT_EQ(QFile(path).size(), 0);
}

TEST(TextFile, LinesThatBeginWithUFeffSurviveSaveAndLoad) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.tav"));
    const QStringList lines = {QStringLiteral("\uFEFFfirst"), QStringLiteral("\uFEFFsecond"),
                               QStringLiteral("third\uFEFF")};
    for (int round = 0; round < 3; ++round) {
        SaveTextFile(path, round == 0 ? lines : LoadTextFile(path));
        EXPECT_EQ(LoadTextFile(path), lines) << "round " << round;
    }
    EXPECT_TRUE(tavtest::FileBytes(path).startsWith("\xEF\xBB\xBF\xEF\xBB\xBF"
                                                    "first"))
        << "a mark in front of the first line's own U+FEFF";
    SaveTextFile(path, {QStringLiteral("plain")});
    EXPECT_EQ(tavtest::FileBytes(path), QByteArray("plain\r\n")) << "no mark otherwise";
}

TEST(TextFile, AMixedFileKeepsItsUtf8LinesThroughASave) {
    // Our UTF-8 names, then a line added by a program that writes Windows-1252.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("CDDB.INI"));
    const QStringList names = {QStringLiteral("Name=Caf\u00E9 \u65E5"),
                               QStringLiteral("Track1=Bj\u00F6rk")};
    SaveTextFile(path, names);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("Track2=Sj\xF6man\r\n");
    }
    const QStringList want = names + QStringList{QStringLiteral("Track2=Sj\u00F6man")};
    EXPECT_EQ(LoadTextFile(path), want);
    SaveTextFile(path, LoadTextFile(path));
    EXPECT_EQ(LoadTextFile(path), want) << "nothing changed by the save";
}

TEST(TextFile, ASaveThatFailsLeavesTheOldFileWhole) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("CDDB.INI"));
    SaveTextFile(path, {QStringLiteral("[1]"), QStringLiteral("Name=Old")});
    ASSERT_TRUE(
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    const QByteArray before = tavtest::FileBytes(path);

    QStringList big;
    for (int i = 0; i < 2000; ++i)
        big.append(QStringLiteral("Track%1=A rather long track name to fill the file").arg(i));
    {
        tavtest::FileSizeLimit limit(4096);
        EXPECT_THROW(SaveTextFile(path, big), EFCreateError);
        // A small file goes out in the last flush only: that one must not fail unseen either.
        EXPECT_THROW(SaveTextFile(path, big.mid(0, 100)), EFCreateError);
    }
    EXPECT_EQ(tavtest::FileBytes(path), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1)
        << "no temporary file left";

    SaveTextFile(path, big);
    EXPECT_EQ(LoadTextFile(path), big);
    EXPECT_EQ(QFile::permissions(path) & 0x7077,
              (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup) & 0x7077)
        << "a replaced file keeps its permissions";
}

// A save killed between writing its temporary file and the rename leaves the temporary behind;
// the next save of the same file removes it. A save of it that another process is running (its
// temporary locked), other files' temporaries and the user's look-alike files stay.
TEST(TextFile, ASaveRemovesWhatAKilledSaveOfTheFileLeft) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.tav"));
    const QString stale = QStringLiteral(".big.tav.tavelin-save-vIUniG");
    const QString running = QStringLiteral(".big.tav.tavelin-save-AbC123");
    const QStringList kept = {running, QStringLiteral("big.tav.vIUniG"),
                              QStringLiteral("big.tav.backup"),
                              QStringLiteral(".big.tav.tavelin-save-notes.txt"),
                              QStringLiteral(".other.tav.tavelin-save-vIUniG")};
    const QStringList planted = QStringList(kept) << stale;
    for (const QString& name : planted)
        ASSERT_TRUE(WriteBytes(dir.filePath(name), "[FILE=\"/a.mp3\", L=-1, P=0]\r\n"));
    QFile held(dir.filePath(running));
    ASSERT_TRUE(held.open(QIODevice::ReadWrite));
    ASSERT_EQ(::flock(held.handle(), LOCK_EX), 0);

    SaveTextFile(path, {QStringLiteral("new")});
    EXPECT_EQ(LoadTextFile(path), QStringList{QStringLiteral("new")});
    QStringList expected = QStringList(kept) << QStringLiteral("big.tav");
    expected.sort();
    QStringList entries = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    entries.sort();
    EXPECT_EQ(entries, expected);
}

TEST(TextFile, AMissingFileRaisesOpenError) {
    QTemporaryDir dir;
    EXPECT_THROW(LoadTextFile(dir.filePath(QStringLiteral("none.ini"))), EFOpenError);
    EXPECT_THROW(SaveTextFile(dir.filePath(QStringLiteral("no/such/folder.ini")), {}),
                 EFCreateError);
}

// A play list or a log named by a user may be anything: opening a named pipe would wait for the
// other end, and a device or a file of /proc might never end. Reading and appending refuse each
// at once with a message that says why.
TEST(TextFile, WhatIsNotARegularFileIsRefusedWithoutWaiting) {
    QTemporaryDir dir;
    const QString pipe = dir.filePath(QStringLiteral("pipe.tav"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const std::pair<const char*, std::function<void(const QString&)>> operations[] = {
        {"load", [](const QString& path) { LoadTextFile(path); }},
        {"append", [](const QString& path) { AppendTextFile(path, {"x"}, {"Header"}); }},
    };
    // A file of /proc shows the kernel's state: some never end, some block for ever
    // (/proc/kmsg), and writing one changes the system.
    for (const QString& path :
         {pipe, dir.path(), QStringLiteral("/dev/zero"), QStringLiteral("/proc/self/status")})
        for (const auto& [what, operation] : operations) {
            SCOPED_TRACE(path.toStdString() + ", " + what);
            auto run = std::async(std::launch::async, [&] {
                try {
                    operation(path);
                } catch (const EFOpenError& e) {
                    return e.Message();
                } catch (const EInOutError& e) {
                    return e.Message();
                }
                return QStringLiteral("no error");
            });
            if (run.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
                // Free the waiting end before failing, so that the test program can end.
                QFile other(path);
                (void)other.open(QIODevice::ReadWrite);
                FAIL() << "it waited";
            }
            const QString message = run.get();
            EXPECT_TRUE(message.contains(path)) << message.toStdString();
            EXPECT_TRUE(message.contains(QStringLiteral("not a regular file")))
                << message.toStdString();
        }
}

// Logs grow by appending: a new file gets its header once, an existing one only the new lines,
// and what it held (in whatever encoding) is never rewritten.
TEST(TextFile, AppendingAddsLinesAndTheHeaderOnlyToANewFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("List.tvl"));
    const QStringList header{QStringLiteral("Title"), QString()};
    AppendTextFile(path, {QStringLiteral("one \u20AC")}, header);
    EXPECT_EQ(tavtest::FileBytes(path), QByteArray("Title\r\n\r\none \xE2\x82\xAC\r\n"));
    AppendTextFile(path, {QStringLiteral("two"), QStringLiteral("three")}, header);
    EXPECT_EQ(LoadTextFile(path),
              (QStringList{"Title", "", QStringLiteral("one \u20AC"), "two", "three"}));

    // An old file in Windows-1252 without a final line break keeps every byte it had.
    const QByteArray old = "Bj\xF6rk";
    ASSERT_TRUE(WriteBytes(path, old));
    const auto inodeOf = [](const QString& file) {
        struct stat info {};
        return ::stat(QFile::encodeName(file).constData(), &info) == 0 ? info.st_ino : ino_t(0);
    };
    const ino_t inode = inodeOf(path);
    AppendTextFile(path, {QStringLiteral("\uFEFFnext")}, header);
    EXPECT_EQ(tavtest::FileBytes(path), old + "\xEF\xBB\xBFnext\r\n");
    EXPECT_EQ(inodeOf(path), inode) << "appended in place, not replaced";
}

// Several writers at once: one of them creates the file with its header, and no line is torn.
TEST(TextFile, WritersAppendingAtOnceKeepEveryLineWhole) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("List.tvl"));
    constexpr int kWriters = 8;
    constexpr int kLines = 200;
    const QString filler(300, u'x');
    std::vector<std::future<void>> writers;
    for (int w = 0; w < kWriters; ++w)
        writers.push_back(std::async(std::launch::async, [&, w] {
            for (int i = 0; i < kLines; ++i)
                AppendTextFile(path, {QStringLiteral("%1 %2 ").arg(w).arg(i) + filler},
                               {QStringLiteral("Header")});
        }));
    for (auto& writer : writers)
        writer.get();
    const QStringList lines = LoadTextFile(path);
    ASSERT_EQ(lines.size(), 1 + kWriters * kLines);
    EXPECT_EQ(lines.front(), QStringLiteral("Header"));
    EXPECT_EQ(lines.count(QStringLiteral("Header")), 1);
    QSet<QString> seen;
    for (const QString& line : lines.mid(1)) {
        EXPECT_TRUE(line.endsWith(filler)) << line.left(20).toStdString();
        seen.insert(line);
    }
    EXPECT_EQ(seen.size(), kWriters * kLines);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("List.tvl")})
        << "nothing of the creation is left beside the file";
}

// A full disc: the append fails with the reason and leaves the file exactly as it was; a file it
// was creating is not left behind without its header.
TEST(TextFile, AnAppendThatFailsTakesBackWhatItWrote) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("List.tvl"));
    AppendTextFile(path, {QString(3000, u'a')}, {QStringLiteral("Header")});
    const QByteArray before = tavtest::FileBytes(path);
    const QString fresh = dir.filePath(QStringLiteral("Fresh.tvl"));
    {
        tavtest::FileSizeLimit limit(4096);
        try {
            AppendTextFile(path, {QString(3000, u'b')});
            ADD_FAILURE() << "the append went through";
        } catch (const EInOutError& e) {
            EXPECT_TRUE(e.Message().contains(path)) << e.Message().toStdString();
        }
        EXPECT_THROW(AppendTextFile(fresh, {QString(5000, u'c')}, {QStringLiteral("Header")}),
                     EInOutError);
    }
    EXPECT_EQ(tavtest::FileBytes(path), before);
    EXPECT_FALSE(QFileInfo::exists(fresh));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("List.tvl")});
    EXPECT_THROW(AppendTextFile(dir.filePath(QStringLiteral("no/such/List.tvl")), {"x"}),
                 EInOutError);
}

} // namespace
