/*
 * Checks the shared helper routines against fixed inputs and known results: path and file-name
 * handling through a table that Apply dispatches, string splitting, wrapping and eliding, time
 * formatting, CD-ROM lookup driven by an environment variable, opening addresses, starting
 * programs, numbered registry lists, and the tool bar, menu, widget and icon list helpers. Cases
 * that open addresses or show messages use recorders from the test support code and then check
 * what those recorders caught.
 */
#include "base/ZRTools.h"

#include "platform/app/Application.h"
#include "platform/desktop/IconCache.h"
#include "platform/settings/Registry.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <gtest/gtest.h>

using tavtest::MessageBoxRecorder;

namespace {

// One row of the path table: the routine's name as Apply knows it, the input, and the exact
// expected result.
struct PathCase {
    const char* routine;
    const char* input;
    const char* expected;
};

// Maps a routine name to a call so that one table can cover every path helper. The three Absolute
// names differ only in the base folder passed: none, an absolute one, or a relative one. An
// unknown name returns "?", which makes any row with a misspelt routine fail.
QString Apply(const QString& routine, const QString& input) {
    if (routine == u"Include") return IncludeTrailingBackslash(input);
    if (routine == u"Exclude") return ExcludeTrailingBackslash(input);
    if (routine == u"StripExtension") return StripExtension(input);
    if (routine == u"ParentFolder") return ParentFolder(input);
    if (routine == u"LastFolderName") return LastFolderName(input);
    if (routine == u"StripAmpersands") return StripAmpersands(input);
    if (routine == u"DoubleAmpersands") return DoubleAmpersands(input);
    if (routine == u"ExtractFileExt") return ExtractFileExt(input);
    if (routine == u"ChangeFileExt.tvl") return ChangeFileExt(input, QStringLiteral(".tvl"));
    if (routine == u"Absolute") return AbsolutePath(input);
    if (routine == u"Absolute in /m/l") return AbsolutePath(input, QStringLiteral("/m/l"));
    if (routine == u"Absolute in rel") return AbsolutePath(input, QStringLiteral("rel"));
    return QStringLiteral("?");
}

TEST(ZRToolsPaths, RoutinesFollowTheirRules) {
    // Worked rows: StripExtension cuts at the last dot anywhere in the path, so "/home/a.b/song"
    // loses ".b/song", while ExtractFileExt and ChangeFileExt look only at the last component, so
    // "/m/v1.2/list" has no extension and gains ".tvl". AbsolutePath folds "." and "..", removes
    // doubled and trailing slashes except on the root, and returns an empty string when neither
    // the input nor the base is absolute. For example, "./x/../y.mp3" in "/m/l" becomes
    // "/m/l/y.mp3".
    const PathCase cases[] = {
        {"Include", "", "/"},
        {"Include", "/music", "/music/"},
        {"Include", "/music/", "/music/"},
        {"Exclude", "/music//", "/music/"},
        {"Exclude", "/music", "/music"},
        {"Exclude", "", ""},
        {"StripExtension", "/home/a.b/song", "/home/a"},
        {"StripExtension", "/home/ab/song.mp3", "/home/ab/song"},
        {"StripExtension", "/home/ab/song", "/home/ab/song"},
        {"StripExtension", "song.tar.gz", "song.tar"},
        {"ParentFolder", "/a/b", "/a/"},
        {"ParentFolder", "/a/b/", "/a/"},
        {"ParentFolder", "/a", "/"},
        {"ParentFolder", "/", ""},
        {"ParentFolder", "", ""},
        {"LastFolderName", "/", "/"},
        {"LastFolderName", "/music/rock/", "rock"},
        {"LastFolderName", "/music/rock", "rock"},
        {"LastFolderName", "/media/cdrom", "cdrom"},
        {"StripAmpersands", "&File && more", "File  more"},
        {"DoubleAmpersands", "Rock & Roll", "Rock && Roll"},
        {"ExtractFileExt", "/m/Party.tav", ".tav"},
        {"ExtractFileExt", "/m/my.list.m3u", ".m3u"},
        {"ExtractFileExt", "/m/v1.2/list", ""},
        {"ExtractFileExt", "/m/list.", "."},
        {"ChangeFileExt.tvl", "/m/Party.tav", "/m/Party.tvl"},
        {"ChangeFileExt.tvl", "/m/my.list.tav", "/m/my.list.tvl"},
        {"ChangeFileExt.tvl", "/m/v1.2/list", "/m/v1.2/list.tvl"}, // the folder's "." stays
        {"ChangeFileExt.tvl", "/m/.tav", "/m/.tvl"},
        {"Absolute", "/a/./b//c/", "/a/b/c"},
        {"Absolute", "/a/b c/.d/e..", "/a/b c/.d/e.."},
        {"Absolute", "/", "/"},
        {"Absolute", "//", "/"},
        {"Absolute", "/a/", "/a"},
        {"Absolute", "/a/.", "/a"},
        {"Absolute", "/a/b/..", "/a"},
        {"Absolute", "/./a", "/a"},
        {"Absolute", "/a/b/../../../../etc/passwd", "/etc/passwd"}, // ".." at the root stays there
        {"Absolute", "/..", "/"},
        {"Absolute", "/a/..b/c..", "/a/..b/c.."},
        {"Absolute", "env.sh", ""}, // never against the working folder
        {"Absolute", "", ""},
        {"Absolute in /m/l", "env.sh", "/m/l/env.sh"},
        {"Absolute in /m/l", "../../../../etc/passwd", "/etc/passwd"},
        {"Absolute in /m/l", "./x/../y.mp3", "/m/l/y.mp3"},
        {"Absolute in /m/l", "/abs/x.mp3", "/abs/x.mp3"},
        {"Absolute in rel", "x.mp3", ""},
        {"Absolute in rel", "/abs/./x.mp3", "/abs/x.mp3"},
    };
    // Each failure prints its routine and input, so a broken row can be found without counting
    // table positions. Edge rows: an empty path given a trailing slash becomes "/", only one of
    // two trailing slashes is removed, the parent of "/" is empty, and the last folder name of "/"
    // is "/".
    for (const auto& c : cases)
        EXPECT_EQ(Apply(QString::fromLatin1(c.routine), QString::fromLatin1(c.input)).toStdString(),
                  c.expected)
            << c.routine << "(" << c.input << ")";
}

// TrueCasePath matches each component against the entries on disk without regard to case, and it
// returns their spelling; a trailing slash in the input is kept.
TEST(ZRToolsPaths, TrueCasePathTakesTheSpellingOnDisk) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Music/Rock")));
    QFile file(dir.path() + QStringLiteral("/Music/Rock/Song.MP3"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    EXPECT_EQ(TrueCasePath(dir.path() + QStringLiteral("/music/ROCK/song.mp3")),
              dir.path() + QStringLiteral("/Music/Rock/Song.MP3"));
    EXPECT_EQ(TrueCasePath(dir.path() + QStringLiteral("/music/rock/")),
              dir.path() + QStringLiteral("/Music/Rock/"));
    // A component that is not there leaves the whole path as it was.
    const QString missing = dir.path() + QStringLiteral("/music/jazz/song.mp3");
    EXPECT_EQ(TrueCasePath(missing), missing);
    // Two entries that differ only in case: no guess is made.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("music")));
    const QString ambiguous = dir.path() + QStringLiteral("/MUSIC/Rock/Song.MP3");
    EXPECT_EQ(TrueCasePath(ambiguous), ambiguous);
}

TEST(ZRToolsStrings, SplitStringKeepsOnlyNonEmptyRuns) {
    QStringList list{QStringLiteral("old")};
    // SplitString replaces the list's contents, so "old" is gone. It skips the empty runs made by
    // leading, doubled and trailing separators and keeps the space inside "b c". A null list makes
    // the call do nothing.
    SplitString(QStringLiteral(";a;;b c;"), u';', &list);
    EXPECT_EQ(list, (QStringList{QStringLiteral("a"), QStringLiteral("b c")}));
    SplitString(QStringLiteral("x"), u';', nullptr); // nothing happens, nothing crashes
}

TEST(ZRToolsStrings, SplitLines) {
    struct {
        const char* text;
        QStringList lines;
    } cases[] = {
        {"a\r\nbc", {"a", "bc"}},
        {"\r\n\r\n", {}},
        {"one\r\n", {"one"}},
        {"a\rb\nc", {"abc"}}, // a lone CR or LF is dropped
        {"", {}},
    };
    // Only a CR followed by an LF separates lines. Empty lines vanish, so "\r\n\r\n" yields no
    // lines, and a lone CR or LF is removed rather than splitting, so "a\rb\nc" becomes the single
    // line "abc".
    for (const auto& c : cases)
        EXPECT_EQ(SplitLines(QString::fromLatin1(c.text)), c.lines) << c.text;
}

TEST(ZRToolsStrings, SmallConversions) {
    QString s = QStringLiteral("a-b-c");
    // ReplaceFirst changes only the first match, so the second "-" stays, and it returns whether
    // it found a match at all.
    EXPECT_TRUE(ReplaceFirst(QStringLiteral("-"), QStringLiteral("+"), s));
    EXPECT_EQ(s, QStringLiteral("a+b-c"));
    EXPECT_FALSE(ReplaceFirst(QStringLiteral("B"), QStringLiteral("x"), s)); // case-sensitive
    EXPECT_EQ(BoolToYesNo(true), QStringLiteral("Yes"));
    EXPECT_EQ(BoolToYesNo(false), QStringLiteral("No"));
    // Only the low byte is kept: 0x1FF is 511, and its low eight bits give 255.
    EXPECT_EQ(ByteToStr(0x1FF), QStringLiteral("255"));
    // ZeroPad gives the one zero that pads 5 to two digits, and nothing for 12, which already has
    // two, or for -5.
    EXPECT_EQ(ZeroPad(5), QStringLiteral("0"));
    EXPECT_EQ(ZeroPad(-5), QString());
    EXPECT_EQ(ZeroPad(12), QString());
}

TEST(ZRToolsTime, MSecsToHMS) {
    // Worked numbers: 3723000 ms is 3723 s, that is 1 h 2 min 3 s. 59999 ms is truncated to 59 s.
    // Hours do not wrap at 24 and may pass two digits, as 360000000 ms gives 100 h. A negative
    // time reads as zero. The last row is 2592061000 ms, which is more than a signed 32-bit count
    // can hold.
    const std::pair<qint64, const char*> cases[] = {
        {3723000, "01:02:03"},
        {0, "00:00:00"},
        {360000000, "100:00:00"},
        {59999, "00:00:59"},
        {86400000, "24:00:00"},
        {-1, "00:00:00"},
        // Lists longer than 24 days do not overflow.
        {qint64(30) * 24 * 3600000 + 61000, "720:01:01"},
    };
    for (const auto& [ms, text] : cases)
        EXPECT_EQ(MSecsToHMS(ms).toStdString(), text) << ms;
}

TEST(ZRToolsText, EllipsizeText) {
    // Widths come from the application font, so every expectation is stated against measured
    // widths rather than fixed pixels.
    const QFontMetrics fm(QApplication::font());
    const QString text = QStringLiteral("A rather long title of a song");
    const int full = fm.horizontalAdvance(text);
    // The text stays whole only when the space is strictly wider than the text; at exactly its own
    // width it is shortened.
    EXPECT_EQ(EllipsizeText(full + 1, fm, text), text);
    // Exactly as wide as the space is shortened.
    const QString shortened = EllipsizeText(full, fm, text);
    EXPECT_TRUE(shortened.endsWith(QStringLiteral("...")));
    EXPECT_LE(fm.horizontalAdvance(shortened), full);
    // A space narrower than the three dots leaves an empty string rather than partial dots.
    EXPECT_EQ(EllipsizeText(fm.horizontalAdvance(QStringLiteral("...")) - 1, fm, text), QString());
    // A trailing space before the dots goes.
    const QString spaced = QStringLiteral("Abc defgh");
    // The width of "Abc ..." keeps "Abc " in front of the dots, and then that trailing space is
    // dropped.
    const QString cut = EllipsizeText(fm.horizontalAdvance(QStringLiteral("Abc ...")), fm, spaced);
    EXPECT_EQ(cut, QStringLiteral("Abc..."));
}

TEST(ZRToolsText, WrapTextAt) {
    struct {
        const char* text;
        int maxCol;
        const char* expected;
    } cases[] = {
        {"aaa bbb ccc", 5, "aaa \r\nbbb \r\nccc"},
        {"short", 85, "short"},
        // Quoted runs are not broken.
        {"see \"a b c d e\" now", 6, "see \r\n\"a b c d e\" \r\nnow"},
        // A break already in the text is kept, and no second one is added.
        {"ab\r\ncd ef", 40, "ab\r\ncd ef"},
        {"ab\r\n\r\ncd", 40, "ab\r\n\r\ncd"},
        // Blanks after an inserted break do not begin the next line.
        {"aaaa    bbbb", 5, "aaaa  \r\nbbbb"},
        // Hyphens and full stops are break positions too.
        {"well-known.words", 6, "well-\r\nknown.\r\nwords"},
        // One character left: no break for it.
        {"aaaa b", 4, "aaaa b"},
        // No break position at all: the text stays long.
        {"abcdefghij", 3, "abcdefghij"},
    };
    // Tracing the first row: at 5 columns "aaa bbb ccc" breaks after each space, and each space
    // stays at the end of its line. In the blanks row, two of the four blanks stay before the
    // break and the rest are dropped.
    for (const auto& c : cases)
        EXPECT_EQ(WrapTextAt(QString::fromLatin1(c.text), c.maxCol).toStdString(), c.expected)
            << c.text;

    QString message;
    for (int i = 0; i < 30; ++i)
        message += QStringLiteral("word%1 ").arg(i);
    // About thirty words, around 200 characters, are wrapped at the common width of 85; the check
    // allows each line one character past that width.
    for (const QString& line : WrapTextAt(message, 85).split(QStringLiteral("\r\n")))
        EXPECT_LE(line.size(), 86) << line.toStdString();
}

TEST(ZRToolsSystem, CdRomDrivesFollowTheDiscImageSetting) {
    QTemporaryDir dir;
    const QString image = dir.path() + QStringLiteral("/disc.cue");
    // The environment variable names a disc image that is never created, and the three lookups
    // report it as a drive without checking the disk.
    qputenv("TAVELIN_CD_IMAGE", image.toLocal8Bit());
    EXPECT_TRUE(HasCDROMDrive());
    EXPECT_EQ(GetFirstCDROMDrive(false), image);
    // Passing true returns the drive with a trailing slash added.
    EXPECT_EQ(GetFirstCDROMDrive(true), image + u'/');
    QStringList list{QStringLiteral("kept")};
    // ListCDROMDrives appends after what the list already holds, so "kept" stays first.
    ListCDROMDrives(&list);
    EXPECT_EQ(list.value(0), QStringLiteral("kept"));
    EXPECT_EQ(list.value(1), image);
    // The variable is removed before the second half, so that half sees the machine's real drives.
    qunsetenv("TAVELIN_CD_IMAGE");

    // Without an image, the answers agree with each other (this machine may have no drive).
    QStringList drives;
    ListCDROMDrives(&drives);
    EXPECT_EQ(HasCDROMDrive(), !drives.isEmpty());
    EXPECT_EQ(GetFirstCDROMDrive(false), drives.value(0));
    // A null list makes the call do nothing.
    ListCDROMDrives(nullptr);
}

TEST(ZRToolsSystem, OpenURLOpensWebAndMailAddresses) {
    // The catcher also takes file URLs, so if OpenURL passed any on they would be recorded. The
    // count still being 5 after the refused addresses shows none were passed on.
    auto catcher = std::make_unique<tavtest::UrlCatcher>(
        QStringList{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto"),
                    QStringLiteral("file")});
    {
        MessageBoxRecorder boxes;
        OpenURL(nullptr, QStringLiteral("https://orsvik.example/tavelin"));
        // A bare address with "@" and no scheme is opened as a mailto URL, as the second recorded
        // entry shows.
        OpenURL(nullptr, QStringLiteral("support@orsvik.example"));
        // An address with a scheme stays what it is, whatever "@" it holds.
        OpenURL(nullptr, QStringLiteral("https://orsvik.example/@tavelin"));
        OpenURL(nullptr, QStringLiteral("http://guest@orsvik.example/"));
        OpenURL(nullptr, QStringLiteral("MAILTO:support@orsvik.example"));
        EXPECT_TRUE(boxes.Boxes().empty());
    }
    ASSERT_EQ(catcher->urls.size(), 5);
    EXPECT_EQ(catcher->urls[0].toString(), QStringLiteral("https://orsvik.example/tavelin"));
    EXPECT_EQ(catcher->urls[1].toString(), QStringLiteral("mailto:support@orsvik.example"));
    EXPECT_EQ(catcher->urls[2].toString(), QStringLiteral("https://orsvik.example/@tavelin"));
    EXPECT_EQ(catcher->urls[3].toString(), QStringLiteral("http://guest@orsvik.example/"));
    // The upper-case scheme may be kept as written, so the fifth URL is compared fully encoded and
    // in lower case.
    EXPECT_EQ(catcher->urls[4].toString(QUrl::FullyEncoded).toLower(),
              QStringLiteral("mailto:support@orsvik.example"));

    // Anything that is not a web or mail address is refused, and the user is told.
    {
        MessageBoxRecorder boxes;
        OpenURL(nullptr, QStringLiteral("file:///etc/passwd"));
        OpenURL(nullptr, QStringLiteral("/usr/bin/xterm"));
        ASSERT_EQ(boxes.Boxes().size(), 2u);
        // The whole text of the box is compared, including its CR LF breaks and the refused
        // address at the end.
        EXPECT_EQ(boxes.Texts()[0],
                  QStringLiteral("Unable to open the default web browser. Please start \r\n"
                                 "your browser manually and browse to this address:\r\n\r\n"
                                 "file:///etc/passwd"));
    }
    EXPECT_EQ(catcher->urls.size(), 5);
    // The catcher is destroyed before the last block, so the address with a space is not caught by
    // it.
    catcher.reset();

    // A mail address that cannot be opened is shown without its "mailto:".
    {
        MessageBoxRecorder boxes;
        OpenURL(nullptr, QStringLiteral("mailto:bad address@x"));
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Texts()[0],
                  QStringLiteral("Unable to open the default mail client. Please start \r\n"
                                 "it manually and send e-mail to this address:\r\n\r\n"
                                 "bad address@x"));
    }
}

TEST(ZRToolsSystem, ExecuteFileStartsAProgramWithSplitArgumentsAndNoShell) {
    QTemporaryDir dir;
    // The file name holds a space and a semicolon. The quotes keep it one argument to touch, so
    // exactly one file appears, named with the whole text.
    const QString marker = dir.path() + QStringLiteral("/made by touch; echo injected");
    qint64 pid = 0;
    // The third argument receives the process id, which must be positive.
    EXPECT_TRUE(ExecuteFile(QStringLiteral("touch \"%1\"").arg(marker), 1, &pid));
    EXPECT_GT(pid, 0);
    // touch runs as a separate process, so the file is polled for up to 5000 ms rather than
    // checked at once.
    EXPECT_TRUE(tavtest::WaitFor([&] { return QFile::exists(marker); }, 5000));
    // The ";" stayed inside the one argument: no shell ever saw it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
    // A program that cannot start is reported to the caller, with no exception.
    EXPECT_FALSE(ExecuteFile(QStringLiteral("/nonexistent/program")));
    // A command made only of blanks has no program to start, and it also returns false.
    EXPECT_FALSE(ExecuteFile(QStringLiteral("   ")));
}

TEST(ZRToolsRegistry, ReadRegistryListReadsAsManyNumberedEntriesAsTheKeyHasValues) {
    tavtest::ScopedXdgHome home;
    {
        // Writes four values into the "Recent" section: "0" and "2" hold paths, "1" is empty, and
        // "Other" is named. The block destroys the TRegIniFile before anything is read.
        TRegIniFile ini(QStringLiteral("Software\\Orsvik\\Tavelin"));
        ini.WriteString(QStringLiteral("Recent"), QStringLiteral("0"), QStringLiteral("/a.tav"));
        ini.WriteString(QStringLiteral("Recent"), QStringLiteral("1"), QString());
        ini.WriteString(QStringLiteral("Recent"), QStringLiteral("2"), QStringLiteral("/c.tav"));
        ini.WriteString(QStringLiteral("Recent"), QStringLiteral("Other"), QStringLiteral("x"));
    }
    // The named "Other" counts too, which gives 4.
    EXPECT_EQ(GetRegKeyValueCount(QStringLiteral("Software\\Orsvik\\Tavelin\\Recent")), 4);
    QStringList list;
    // Names "0" up to count−1 are read whether or not they exist. A count of 4 reads "0" to "3",
    // giving empty strings for the empty "1" and the missing "3", and "Other" is never read.
    ReadRegistryList(QStringLiteral("Software\\Orsvik\\Tavelin"), QStringLiteral("Recent"), &list);
    // Four values: four numbered entries are read; "3" is missing and reads as empty.
    EXPECT_EQ(list, (QStringList{QStringLiteral("/a.tav"), QString(), QStringLiteral("/c.tav"),
                                 QString()}));
    QStringList untouched{QStringLiteral("x")};
    // An empty key or an empty section leaves the list as it was instead of clearing it.
    ReadRegistryList(QString(), QStringLiteral("Recent"), &untouched);
    ReadRegistryList(QStringLiteral("Software"), QString(), &untouched);
    EXPECT_EQ(untouched.size(), 1);
    EXPECT_EQ(GetRegKeyValueCount(QStringLiteral("Software\\Orsvik\\Tavelin\\Missing")), 0);
}

TEST(ZRToolsMessages, ProcessMessagesSafeHandlesWhatIsPending) {
    bool posted = false;
    // The lambda is queued, so it runs only when pending events are processed. posted turning true
    // shows that ProcessMessagesSafe delivered it.
    QMetaObject::invokeMethod(
        qApp, [&] { posted = true; }, Qt::QueuedConnection);
    ProcessMessagesSafe();
    EXPECT_TRUE(posted);
}

TEST(ZRToolsUi, ToolBarAndMenuHelpers) {
    QToolBar bar;
    QAction open(QStringLiteral("&Open"));
    QAction hidden(QStringLiteral("Hidden"));
    hidden.setVisible(false);
    bar.addAction(&open);
    bar.addSeparator();
    bar.addAction(&hidden);
    bar.show();
    EXPECT_EQ(ToolBarButtonsWidth(nullptr), 0);
    // Only visible buttons count: the separator and the hidden action add nothing, so the width
    // equals the size hint of the Open button alone. FitToolBarWidth then resizes the bar to
    // exactly that width, and a null bar gives 0 or does nothing.
    const int width = ToolBarButtonsWidth(&bar);
    EXPECT_EQ(width, bar.widgetForAction(&open)->sizeHint().width());
    FitToolBarWidth(&bar);
    EXPECT_EQ(bar.width(), width);
    FitToolBarWidth(nullptr);
    // The accelerator ampersand is stripped: the Hint property becomes "Open|" and the tool tip
    // "Open".
    SetToolButtonHints(&bar);
    auto* button = qobject_cast<QToolButton*>(bar.widgetForAction(&open));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->property("Hint").toString(), QStringLiteral("Open|"));
    EXPECT_EQ(button->toolTip(), QStringLiteral("Open"));

    QMenuBar menuBar;
    EXPECT_EQ(CountMenuItems(&menuBar), 0);
    QMenu* file = menuBar.addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("&Open"));
    file->addSeparator();
    QMenu* recent = file->addMenu(QStringLiteral("&Recent"));
    SetActionTag(recent->addAction(QStringLiteral("/a.tav")), 1); // built at run time: skipped
    recent->addAction(QStringLiteral("&Clear"));
    QMenu* runtime = file->addMenu(QStringLiteral("Built"));
    SetActionTag(runtime->menuAction(), 5);
    runtime->addAction(QStringLiteral("skipped with its parent"));
    // File, Open, Recent, Clear.
    EXPECT_EQ(CountMenuItems(&menuBar), 4);
    QMenuBar separators;
    separators.addSeparator();
    EXPECT_EQ(CountMenuItems(&separators), 0);
    EXPECT_EQ(CountMenuItems(nullptr), 0);
}

TEST(ZRToolsUi, GetWinControlFromScreenPointFindsTheInnermostWidget) {
    QWidget top;
    top.setGeometry(100, 100, 300, 200);
    auto* panel = new QWidget(&top);
    panel->setGeometry(10, 10, 200, 150);
    auto* button = new QPushButton(QStringLiteral("x"), panel);
    button->setGeometry(20, 20, 50, 30);
    top.show();
    // Points are in top's coordinates. (35, 35) lies in the panel at (25, 25) and in the button at
    // (5, 5), so the button wins. (15, 150) is inside the panel but below the button. (280, 190)
    // is past the panel's right edge at 210, which leaves top.
    EXPECT_EQ(GetWinControlFromScreenPoint(&top, top.mapToGlobal(QPoint(10 + 20 + 5, 10 + 20 + 5))),
              button);
    EXPECT_EQ(GetWinControlFromScreenPoint(&top, top.mapToGlobal(QPoint(15, 150))), panel);
    EXPECT_EQ(GetWinControlFromScreenPoint(&top, top.mapToGlobal(QPoint(280, 190))), &top);
}

TEST(ZRToolsUi, SystemImageListSharesTheIconCache) {
    std::unique_ptr<TImageList> small, large;
    // The flag picks the size: true gives 16×16 and false gives 32×32.
    CreateSystemImageList(small, true);
    CreateSystemImageList(large, false);
    EXPECT_EQ(small->IconSize(), QSize(16, 16));
    EXPECT_EQ(large->IconSize(), QSize(32, 32));
    EXPECT_TRUE(small->ShareImages());
    // An existing folder gets an index above 0 from the cache, while an unknown path gets 0. The
    // shared list's count follows the cache's count.
    const int index = IconCache::Instance().IndexOfPath(QDir::tempPath(), false);
    EXPECT_GT(index, 0);
    EXPECT_EQ(small->Count(), IconCache::Instance().Count());
    EXPECT_EQ(IconCache::Instance().IndexOfPath(QStringLiteral("/no/such/path"), false), 0);
    // Freeing one list leaves the cache, and the other list's view of it, unchanged.
    small.reset(); // freeing a list leaves the cache alone
    EXPECT_EQ(large->Count(), IconCache::Instance().Count());
}

} // namespace
