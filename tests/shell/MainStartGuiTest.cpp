// The main window's panes as the user finds them once the program has started: the browser in
// its folder with that folder's entries and the location combo on it, each header with its
// pane's name. On a first run, on the run after it, when the stored folder has gone since, and
// when the browser was hidden at the start and the user shows it.
#include "shell/mainwindow/MainWindow.h"

#include "base/LnkLabel.h"
#include "base/ZRTools.h"
#include "catalogue/views/PlayList.h"
#include "platform/settings/Registry.h"
#include "platform/media/TMSMediaPlayer.h"
#include "platform/media/TMediaPlayer.h"
#include "playback/Player.h"
#include "tests/support/MainWindow.h"
#include "tests/support/MainWindowDriver.h"
#include "tests/support/MediaFiles.h"
#include "tests/support/PlayListLoads.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

using tavtest::Drive;

const QString kPreferences = QStringLiteral("Software\\Orsvik\\Tavelin\\Preferences");
const QString sBrowserControl = QStringLiteral("Browser Control");

class MainStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(HomeDir.isValid());
        ASSERT_TRUE(Other.isValid());
        FOldHome = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(HomeDir.path()));
        Home = HomeDir.path() + u'/';
        // Two sounds and a subfolder are listed; the text file is not media.
        ASSERT_FALSE(tavtest::MakeWav(HomeDir.filePath(QStringLiteral("b.wav")), 0.2).isEmpty());
        ASSERT_FALSE(tavtest::MakeWav(HomeDir.filePath(QStringLiteral("a.wav")), 0.2).isEmpty());
        tavtest::WriteFileBytes(HomeDir.filePath(QStringLiteral("notes.txt")), "not media");
        ASSERT_TRUE(QDir(HomeDir.path()).mkdir(QStringLiteral("Albums")));
    }

    void TearDown() override { qputenv("HOME", FOldHome); }

    // The header as it reads, whichever pane is the active one (whose name is bold).
    static QString HeaderText(const TCompoundPL& Pane) {
        return Pane.Header()
            ->Caption()
            .remove(QStringLiteral("<B>"))
            .remove(QStringLiteral("</B>"));
    }

    static QStringList Names(TPlayList& List) {
        QStringList names;
        for (const TTAVObject* item : List.GetList()->Items())
            names << item->Name;
        return names;
    }

    // What the user sees once the start is over: the browser shows the home folder, read
    // through the media filter and named by its combo; the headers name their panes.
    void ExpectStartedAtHome(TfrmMain& Main) {
        TPlayList* browser = Main.GetBrowserPL();
        EXPECT_EQ(browser->GetLocation(), lkFolder);
        EXPECT_EQ(browser->FileName(), Home);
        EXPECT_EQ(Names(*browser), (QStringList{"Albums", "a.wav", "b.wav"}));
        EXPECT_EQ(browser->GetCount(), 3);
        TPLComboBox* combo = Drive(Main).Browser()->ComboBox();
        EXPECT_EQ(combo->GetSelectedLocation(), lkFolder);
        QString shown;
        combo->GetSelectedPath(shown);
        EXPECT_EQ(shown, Home);
        EXPECT_EQ(combo->currentText(), QDir(Home).dirName());
        EXPECT_EQ(HeaderText(*Drive(Main).Browser()), u"Browser: 1 of 3, 0 selected");

        TPlayList* playList = Main.GetPlayListPL();
        EXPECT_EQ(playList->GetLocation(), lkPlayList);
        EXPECT_EQ(Drive(Main).PlayList()->ComboBox()->currentText(), u"New Play List");
        EXPECT_EQ(HeaderText(*Drive(Main).PlayList()), u"Play List: 0 of 0, 0 selected");
    }

    tavtest::ScopedXdgHome Xdg;
    QTemporaryDir HomeDir;
    QTemporaryDir Other;
    QString Home;

private:
    QByteArray FOldHome;
};

TEST_F(MainStartTest, TheFirstRunBrowsesTheHomeFolder) {
    auto main = tavtest::ShowMainWindow();
    ASSERT_TRUE(main);
    ExpectStartedAtHome(*main);
    // Reading the folder lets events through; the focus still goes where the settings say.
    EXPECT_EQ(main->GetActivePL(), main->GetBrowserPL());
    EXPECT_TRUE(Drive(*main).Browser()->Header()->Caption().startsWith(u"<B>Browser:</B>"));
}

TEST_F(MainStartTest, TheNextRunShowsTheFolderTheLastOneLeft) {
    {
        auto first = tavtest::ShowMainWindow();
        ASSERT_TRUE(first);
        ExpectStartedAtHome(*first);
        first->GetBrowserPL()->OpenFolder(Other.path());
        ASSERT_TRUE(tavtest::WaitForLoad(first->GetBrowserPL()));
        ASSERT_TRUE(first->close());
    }
    // Stored by the first run and found again: the home folder, then another folder.
    ASSERT_TRUE(QFile(Other.filePath(QStringLiteral("c.wav"))).open(QIODevice::WriteOnly));
    auto second = tavtest::ShowMainWindow();
    ASSERT_TRUE(second);
    TPlayList* browser = second->GetBrowserPL();
    EXPECT_EQ(browser->GetLocation(), lkFolder);
    EXPECT_EQ(Names(*browser), QStringList{"c.wav"});
    QString shown;
    Drive(*second).Browser()->ComboBox()->GetSelectedPath(shown);
    EXPECT_EQ(shown, IncludeTrailingBackslash(Other.path()));
    EXPECT_EQ(HeaderText(*Drive(*second).Browser()), u"Browser: 1 of 1, 0 selected");
    EXPECT_EQ(HeaderText(*Drive(*second).PlayList()), u"Play List: 0 of 0, 0 selected");
    second->GetBrowserPL()->OpenFolder(Home);
    ASSERT_TRUE(tavtest::WaitForLoad(second->GetBrowserPL()));
    ASSERT_TRUE(second->close());
    auto third = tavtest::ShowMainWindow();
    ASSERT_TRUE(third);
    ExpectStartedAtHome(*third);
}

TEST_F(MainStartTest, AStoredFolderThatHasGoneGivesWayToTheHomeFolder) {
    {
        TRegIniFile ini(kPreferences);
        ini.WriteInteger(sBrowserControl, QStringLiteral("Location"), lkFolder);
        ini.WriteString(sBrowserControl, QStringLiteral("FileName"),
                        Other.filePath(QStringLiteral("gone/")));
    }
    auto main = tavtest::ShowMainWindow();
    ASSERT_TRUE(main);
    ExpectStartedAtHome(*main);
}

TEST_F(MainStartTest, ABrowserHiddenAtTheStartReadsItsFolderWhenTheUserShowsIt) {
    TRegIniFile(kPreferences)
        .WriteString(QStringLiteral("General"), QStringLiteral("BrowserVisible"),
                     QStringLiteral("0"));
    auto main = tavtest::ShowMainWindow();
    ASSERT_TRUE(main);
    ASSERT_FALSE(Drive(*main).Browser()->isVisible());
    main->Panes().ViewWindowExecute(false);
    ASSERT_TRUE(Drive(*main).Browser()->isVisible());
    ExpectStartedAtHome(*main);
}

} // namespace

namespace {

// Two main windows at once, as the tests and a second window of a run make them: each goes with
// its own video window, while the other keeps its own and plays on through it.
TEST_F(MainStartTest, AMainWindowTakesItsOwnVideoWindowAlongAndLeavesTheOthers) {
    auto first = tavtest::ShowMainWindow();
    ASSERT_TRUE(first);
    auto second = tavtest::ShowMainWindow();
    ASSERT_TRUE(second);
    ASSERT_TRUE(first->Player()->HasDirectShow());
    ASSERT_TRUE(second->Player()->HasDirectShow());
    TMSMediaPlayer* secondControl = second->Player()->MediaPlayerControl();
    first.reset();
    EXPECT_TRUE(second->Player()->HasDirectShow()) << "the second window lost its video window";
    EXPECT_EQ(second->Player()->MediaPlayerControl(), secondControl);
    second.reset();
}

} // namespace
