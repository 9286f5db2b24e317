// The command line without a window: which items are switches, what each switch asks for, the
// usage text, when the splash shows, which files open as play lists and how a later start makes
// its file names absolute before handing them over.
#include "shell/startup/CommandLine.h"

#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(CommandLine, SwitchesAndFileNames) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString existing = dir.filePath(QStringLiteral("play"));
    // Opening for writing creates the empty file, so the path exists on disk and the table can
    // check that an existing file counts as a file name.
    ASSERT_TRUE(QFile(existing).open(QIODevice::WriteOnly));
    struct Case {
        QString Text;
        bool IsSwitch;
        CommandLineSwitch Switch;
    };
    // Switch matching ignores case: "/PLAY", "/Pause" and "/PLAYCD" map like their lowercase
    // forms. An unknown word after a single "/" is still a switch, only of kind Unknown.
    const Case cases[] = {
        {QStringLiteral("/play"), true, CommandLineSwitch::Play},
        {QStringLiteral("/PLAY"), true, CommandLineSwitch::Play},
        {QStringLiteral("/Pause"), true, CommandLineSwitch::Pause},
        {QStringLiteral("/stop"), true, CommandLineSwitch::Stop},
        {QStringLiteral("/rewind"), true, CommandLineSwitch::Rewind},
        {QStringLiteral("/eject"), true, CommandLineSwitch::Eject},
        {QStringLiteral("/next"), true, CommandLineSwitch::Next},
        {QStringLiteral("/previous"), true, CommandLineSwitch::Previous},
        {QStringLiteral("/playcd"), true, CommandLineSwitch::PlayCD},
        {QStringLiteral("/PLAYCD"), true, CommandLineSwitch::PlayCD},
        {QStringLiteral("/bogus"), true, CommandLineSwitch::Unknown},
        // The root folder exists.
        {QStringLiteral("/"), false, CommandLineSwitch::Unknown},
        // A path begins with "/" too: another "/" or an existing file makes it a file name.
        {QStringLiteral("/music/song.mp3"), false, CommandLineSwitch::Unknown},
        {QStringLiteral("/play/"), false, CommandLineSwitch::Play},
        {existing, false, CommandLineSwitch::Unknown},
        {QStringLiteral("song.mp3"), false, CommandLineSwitch::Unknown},
        {QStringLiteral("-play"), false, CommandLineSwitch::Unknown},
        {QString(), false, CommandLineSwitch::Unknown},
    };
    // The Switch column is checked only for rows marked as switches, so the Play given for
    // "/play/" is never compared.
    for (const Case& c : cases) {
        EXPECT_EQ(IsSwitchItem(c.Text), c.IsSwitch) << c.Text.toStdString();
        if (c.IsSwitch) {
            EXPECT_EQ(SwitchOf(c.Text), c.Switch) << c.Text.toStdString();
        }
    }
    // The root folder's "/tmp" exists, so it is no switch however it is written.
    EXPECT_FALSE(IsSwitchItem(QStringLiteral("/tmp")));
}

TEST(CommandLine, UsageTextLineByLine) {
    // The pieces are split on "\r\n", so 22 pieces mean 21 separators. Because the text has no
    // trailing newline, the last piece is a real line, not an empty one.
    const QStringList lines = UsageText().split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 22);
    EXPECT_EQ(lines[0], u"Usage: tavelin [options] filename");
    EXPECT_EQ(lines[1], u"");
    EXPECT_EQ(lines[2], u"\"filename\" can either be a media file or a Play List.");
    EXPECT_EQ(lines[4], u"These are the available options:");
    EXPECT_EQ(lines[6], u"/play");
    EXPECT_EQ(lines[7], u"   Play the selected item in the active window");
    EXPECT_EQ(lines[20], u"/playcd");
    EXPECT_EQ(lines[21], u"   Play the first track on the currently inserted CD");
    EXPECT_FALSE(UsageText().endsWith(u'\n'));
    // Every switch of the text is one the program knows, each description indented by three.
    for (int i = 6; i < lines.size(); i += 2) {
        // Switch lines sit at the even indices 6 to 20 and their descriptions at the odd indices 7
        // to 21, which gives eight pairs. With 22 lines, i + 1 stays in range up to index 21.
        EXPECT_NE(SwitchOf(lines[i]), CommandLineSwitch::Unknown) << lines[i].toStdString();
        // Three spaces followed by a non-space character means exactly three spaces of
        // indentation, no more.
        EXPECT_TRUE(lines[i + 1].startsWith(QStringLiteral("   ")) && lines[i + 1][3] != u' ');
    }
}

// The splash is hidden only when the single item is "/playcd" in lowercase. Uppercase, an extra
// item, another switch, or no items at all keep it showing.
TEST(CommandLine, SplashShowsUnlessTheOnlyItemIsPlayCDInLowerCase) {
    EXPECT_TRUE(ShowSplashScreen({}));
    EXPECT_FALSE(ShowSplashScreen({QStringLiteral("/playcd")}));
    EXPECT_TRUE(ShowSplashScreen({QStringLiteral("/PLAYCD")}));
    EXPECT_TRUE(ShowSplashScreen({QStringLiteral("/playcd"), QStringLiteral("/next")}));
    EXPECT_TRUE(ShowSplashScreen({QStringLiteral("/play")}));
}

// Only the file's own extension counts, in any case. A ".tav" on a folder name, or a file named
// just "tav" with no dot, is not a play list.
TEST(CommandLine, PlayListFilesByExtensionInAnyCase) {
    EXPECT_TRUE(IsPlayListFileName(QStringLiteral("/a/list.tav")));
    EXPECT_TRUE(IsPlayListFileName(QStringLiteral("/a/LIST.M3U")));
    EXPECT_TRUE(IsPlayListFileName(QStringLiteral("list.Tav")));
    EXPECT_FALSE(IsPlayListFileName(QStringLiteral("/a/song.mp3")));
    EXPECT_FALSE(IsPlayListFileName(QStringLiteral("/a.tav/song")));
    EXPECT_FALSE(IsPlayListFileName(QStringLiteral("/a/tav")));
}

// Relative names are resolved against the given folder. For example, "../lists/a.tav" from
// /home/user/music climbs to /home/user and gives /home/user/lists/a.tav. The absolute
// "/srv/b.m3u" and the switch "/play" pass through unchanged, and a name with a line feed is still
// treated as a file name.
TEST(CommandLine, HandedOverFileNamesAreAbsoluteSwitchesStay) {
    const QString folder = QStringLiteral("/home/user/music");
    const QStringList items = HandOverItems(
        {QStringLiteral("/play"), QStringLiteral("song.mp3"), QStringLiteral("../lists/a.tav"),
         QStringLiteral("/srv/b.m3u"), QStringLiteral("line\nfeed.wav")},
        folder);
    EXPECT_EQ(items,
              (QStringList{QStringLiteral("/play"), QStringLiteral("/home/user/music/song.mp3"),
                           QStringLiteral("/home/user/lists/a.tav"), QStringLiteral("/srv/b.m3u"),
                           QStringLiteral("/home/user/music/line\nfeed.wav")}));
}

// The extension after the last dot is replaced by ".HLP", or ".HLP" is appended when there is
// none. So "tavelin" becomes "tavelin.HLP" and "Tavelin.exe" becomes "Tavelin.HLP".
TEST(CommandLine, HelpFileBesideTheProgram) {
    EXPECT_EQ(GetHelpFileName(QStringLiteral("/usr/bin/tavelin")), u"/usr/bin/tavelin.HLP");
    EXPECT_EQ(GetHelpFileName(QStringLiteral("/opt/Tavelin.exe")), u"/opt/Tavelin.HLP");
}

} // namespace
