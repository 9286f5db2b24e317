// The main window's life on the real settings store (a private XDG home per test): what creation
// builds, the first showing, closing with a changed play list, the settings through a whole life
// and into the next window, the welcome screen, and a stale background picture.
#include "shell/mainwindow/MainWindow.h"

#include "base/Tilemap.h"
#include "base/ZRTreeVw.h"
#include "base/ZRTrackB.h"
#include "catalogue/views/PlayList.h"
#include "catalogue/PlayListFile.h"
#include "platform/app/ActionList.h"
#include "platform/settings/Registry.h"
#include "playback/Player.h"
#include "playback/cmpMidiMixer.h"
#include "shell/dialogs/TipsWindow.h"
#include "shell/dialogs/Welcome.h"
#include "shell/playlists/PlayListWindow.h"
#include "shell/preferences/PreferencesDialog.h"
#include "shell/remote/RemoteServer.h"
#include "tests/support/MainWindowDriver.h"
#include "tests/support/NetSupport.h"
#include "tests/support/PlayListLoads.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <arpa/inet.h>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using tavtest::Drive;

// The preferences key that SetStored writes its sections under (General, Backgrounds, Internet
// Control); the Cancel-then-No close test checks afterwards that its General section exists.
const QString kPreferences = QStringLiteral("Software\\Orsvik\\Tavelin\\Preferences");

// Hashes the file's whole content with SHA-256 so a test can tell whether closing rewrote it; a
// file that cannot be opened gives an empty array, so two unreadable files compare equal.
QByteArray FileHash(const QString& Path) {
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Each test gets its own Home for the settings store and a temporary Folder for media and
// play-list files; both members are built before SetUp runs, so SetUp can check the folder and
// write a setting.
class MainWindowTest : public ::testing::Test {
protected:
    // The folder must exist before any test writes into it, and storing ShowWelcomeScreen as "0"
    // keeps the welcome dialog out of Open; only the welcome test sets it back to "1".
    void SetUp() override {
        ASSERT_TRUE(Folder.isValid());
        SetStored(QStringLiteral("General"), QStringLiteral("ShowWelcomeScreen"),
                  QStringLiteral("0"));
    }

    // Opens the preferences key anew on each call, so a value written here is already in the store
    // when the next TfrmMain is built.
    static void SetStored(const QString& Section, const QString& Name, const QString& Value) {
        TRegIniFile(kPreferences).WriteString(Section, Name, Value);
    }

    // A main window as the program makes it, shown until its first showing is done.
    std::unique_ptr<TfrmMain> Open(QStringList CommandLine = {}) {
        // The command line is moved into the window; the tests pass a play-list path here to have
        // that list opened at start.
        auto main = std::make_unique<TfrmMain>(std::move(CommandLine));
        bool done = false;
        // Connected before show() so the signal cannot be emitted before anyone listens.
        QObject::connect(main.get(), &TfrmMain::FirstShowingDone, [&] { done = true; });
        main->show();
        // EXPECT rather than ASSERT, so a window that never finishes its first showing still comes
        // back after 30 s and the test fails in its own checks too.
        EXPECT_TRUE(tavtest::WaitFor([&] { return done; }, 30000));
        return main;
    }

    // The settings file under the test's config home; the close tests hash it to see whether a
    // close wrote the settings.
    QString SettingsFile() const {
        return Home.ConfigHome() + QStringLiteral("/Orsvik/Tavelin/registry.json");
    }

    // A play list of two files in the play-list pane, changed since it was loaded.
    QString ChangedList(TfrmMain& Main) {
        // Two empty files in the test folder: only a goes into the saved list, and b is added
        // after loading, so the pane's list differs from its file.
        const QString a = Folder.filePath(QStringLiteral("a.wav")),
                      b = Folder.filePath(QStringLiteral("b.wav"));
        for (const QString& f : {a, b})
            EXPECT_TRUE(QFile(f).open(QIODevice::WriteOnly));
        // maker is a TPlayList outside the window, used only to hold the items that
        // WritePlayListFile writes.
        TPlayList maker;
        maker.GetList()->AddObject(mtFile, -1, false, a, 0, 0);
        const QString path = Folder.filePath(QStringLiteral("list.tav"));
        // The file on disk lists a alone; the close tests compare it against this one-item state.
        WritePlayListFile(path, maker.GetList()->Items());
        TPlayList* list = Main.GetPlayListPL();
        list->LoadFromFile(path);
        // The load is waited for before b is added, so the pane ends with a then b.
        EXPECT_TRUE(tavtest::WaitForLoad(*list));
        list->GetList()->AddObject(mtFile, -1, false, b, 0, 0);
        // Set by hand so the "save changes" question is certain at close, whether or not AddObject
        // marks the list itself.
        list->GetList()->Modified = true;
        // Callers hash this path, or read it back, to see whether closing wrote the list.
        return path;
    }

    tavtest::ScopedXdgHome Home;
    QTemporaryDir Folder;
};

// The columns whose contents have a fixed form (size, type, date, played, length) and their
// captions fit in the list's columns at the list's font; names are as long as they are.
void ExpectColumnsShowTheirContent(TPlayList* List, const char* Where) {
    // The tree view of the list is the one whose columns and delegates are measured.
    QTreeView* view = List->ReportView();
    ASSERT_NE(view, nullptr);
    // An empty list would leave only the captions to check; Where names the caller in each failure
    // message.
    ASSERT_GT(List->GetCount(), 0) << Where;
    // The name column is left out because names may be any length; a hidden or zero-width column
    // shows nothing and is skipped.
    for (const TPLColumn column : {vcSize, vcType, vcDate, vcPlayed, vcLength}) {
        if (view->isColumnHidden(column) || view->columnWidth(column) == 0) continue;
        const QString caption = view->model()->headerData(column, Qt::Horizontal).toString();
        // The option carries the view's font and its metrics, so the delegate's sizeHint measures
        // a cell as the view would draw it; it is built once per column and reused for every row.
        QStyleOptionViewItem option;
        option.initFrom(view->viewport());
        option.font = view->font();
        option.fontMetrics = QFontMetrics(option.font);
        for (int row = 0; row < view->model()->rowCount(); ++row) {
            const QModelIndex index = view->model()->index(row, column);
            // Each cell's hinted width must not exceed the column's width; the message names the
            // caption, the cell text and the list's point size.
            EXPECT_LE(view->itemDelegateForIndex(index)->sizeHint(option, index).width(),
                      view->columnWidth(column))
                << Where << ": " << caption.toStdString() << " \""
                << index.data().toString().toStdString() << "\" at "
                << List->font().pointSize();
        }
        // The caption is measured with the header's own font metrics, which can differ from the
        // list's font.
        EXPECT_LE(view->header()->fontMetrics().horizontalAdvance(caption),
                  view->columnWidth(column))
            << Where << ": " << caption.toStdString();
    }
}

// Edit > Preferences, Play List, Font, at a larger size, OK: the panes' columns and those of a
// play-list window opened afterwards grow with the letters and still show what they hold.
TEST_F(MainWindowTest, TheColumnsShowTheirContentAtTheListFontTheUserChooses) {
    TPlayList maker;
    // Two files of 70000 bytes each, so the size column has a value to show in both rows; the
    // second name is long on purpose for the name column.
    for (const char* name : {"Morning.wav", "A song with a long name.mp3"}) {
        const QString file = Folder.filePath(QString::fromLatin1(name));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray(70000, 'x'));
        out.close();
        maker.GetList()->AddObject(mtFile, -1, false, file, 0, 0);
    }
    const QString list = Folder.filePath(QStringLiteral("list.tav"));
    WritePlayListFile(list, maker.GetList()->Items());
    // The list reaches the play-list pane through the command line, as at a real start.
    auto main = Open({list});
    ASSERT_TRUE(tavtest::WaitForLoad(main->GetPlayListPL()));
    TPlayList* browser = main->GetBrowserPL();
    // The folder holds the two media files and list.tav, hence the wait for at least three
    // entries.
    browser->OpenFolder(Folder.path());
    ASSERT_TRUE(tavtest::WaitForLoad(browser));
    ASSERT_TRUE(tavtest::WaitFor([&] { return browser->GetCount() >= 3; }, 5000));
    // The first check is at the default font, before the preferences change it.
    ExpectColumnsShowTheirContent(browser, "browser at the default font");

    // The answerer runs this lambda on the dialog that Edit > Preferences opens; dynamic_cast on a
    // reference throws std::bad_cast if some other dialog appears.
    tavtest::DialogAnswerer answers({[](QDialog& Dialog) {
        auto& preferences = dynamic_cast<TfrmPref&>(Dialog);
        preferences.show();
        preferences.TreeView->setCurrentItem(preferences.TreeView->IndexOf(QStringLiteral("Font")));
        // The spin box is typed into through its inner line edit, as a user would; selectAll first
        // so "12" replaces the old size instead of being appended to it.
        QLineEdit* size = preferences.speFont->findChild<QLineEdit*>();
        ASSERT_NE(size, nullptr);
        size->selectAll();
        QTest::keyClicks(size, QStringLiteral("12"));
        QTest::mouseClick(preferences.btnOK, Qt::LeftButton);
    }});
    main->FindAction(QStringLiteral("EditPreferences"))->trigger();
    // Zero answers left means the preferences dialog really appeared and was answered.
    EXPECT_EQ(answers.Left(), 0);
    // Both the stored size and the browser's font must be 12 before the columns are measured, or
    // the measuring would prove nothing.
    ASSERT_EQ(main->Preferences().FontSize, 12);
    ASSERT_EQ(browser->font().pointSize(), 12);
    ExpectColumnsShowTheirContent(browser, "browser");
    ExpectColumnsShowTheirContent(main->GetPlayListPL(), "play-list pane");

    // A play-list window made after the change, so its columns must take the new font when it is
    // created.
    TfrmPlayList* window = main->WindowNewWindowExecute();
    ASSERT_NE(window, nullptr);
    window->GetPlayList()->LoadFromFile(list);
    EXPECT_TRUE(tavtest::WaitForLoad(*(window->GetPlayList())));
    ExpectColumnsShowTheirContent(window->GetPlayList(), "play-list window");
}

TEST_F(MainWindowTest, CreationBuildsEveryPartAndTheBrowserIsActive) {
    // Built without being shown, so everything checked is the state right after construction.
    TfrmMain main;
    EXPECT_EQ(main.objectName(), u"frmMain");
    EXPECT_EQ(main.windowTitle(), u"Tavelin");
    ASSERT_NE(main.GetPlayListPL(), nullptr);
    ASSERT_NE(main.GetBrowserPL(), nullptr);
    EXPECT_EQ(main.ListRoles().Panes().Count(), 2);
    EXPECT_EQ(main.ListRoles().Panes().GetItem(0), Drive(main).PlayList());
    EXPECT_EQ(main.ListRoles().Panes().GetItem(1), Drive(main).Browser());
    // The browser starts as the active list and the play-list pane as the other one.
    EXPECT_EQ(main.GetActivePL(), main.GetBrowserPL());
    EXPECT_EQ(main.ListRoles().ActivePane(), Drive(main).Browser());
    EXPECT_EQ(main.ListRoles().OtherPane(), Drive(main).PlayList());
    EXPECT_EQ(main.ListRoles().OtherList(), main.GetPlayListPL());
    EXPECT_TRUE(Drive(main).Browser()->Active());
    EXPECT_FALSE(Drive(main).PlayList()->Active());
    EXPECT_EQ(main.PlayingPL(), nullptr);
    EXPECT_TRUE(main.Starting());
    EXPECT_EQ(main.Panes().DividerPosition(), 16777215);
    EXPECT_EQ(main.GetBrowserPL()->Filter(), kMediaFilterList);
    EXPECT_EQ(main.GetPlayListPL()->VisibleColumns(), PLColumns({vcName, vcPlayed, vcLength}));
    EXPECT_EQ(main.GetBrowserPL()->VisibleColumns(), PLColumns({vcName, vcSize, vcType, vcDate}));
    EXPECT_EQ(main.GetPlayListPL()->Document()->AppName(), u"Tavelin");
    EXPECT_EQ(main.GetBrowserPL()->Document()->AppVer(), u"5.0");
    EXPECT_NE(main.RemoteServer(), nullptr);
    EXPECT_NE(main.CD().CDDB, nullptr);
    // The CD database text's file is made empty when it is missing.
    EXPECT_TRUE(QFileInfo(main.CD().CDDBFileName).isFile());
    EXPECT_TRUE(main.CD().CDDatabase.isEmpty());
    // Hints: the caption without "&" is the tool tip, the stored text what the status bar shows.
    EXPECT_EQ(Drive(main).Command("AudioPlay")->toolTip(), u"Play");
    EXPECT_EQ(Drive(main).Command("AudioPlay")->statusTip(), u"Play the selected item");
    EXPECT_EQ(Drive(main).Command("FileExit")->shortcut(), QKeySequence(Qt::ALT | Qt::Key_F4));
    // The stored shortcuts start as the design's, item by item of the main menu.
    ASSERT_EQ(main.Preferences().ShortCuts.size(), main.DefaultShortCutList().size());
    QStringList names;
    for (const TKeyboardShortCut& s : main.Preferences().ShortCuts)
        names << s.Name;
    EXPECT_TRUE(names.contains(QStringLiteral("mitNext")));
    // The transport actions wait for something to play.
    EXPECT_FALSE(Drive(main).Command("AudioPlay")->isEnabled());
    EXPECT_FALSE(Drive(main).Command("AudioStop")->isEnabled());
}

TEST_F(MainWindowTest, ACDDatabaseFileThatCannotBeReadIsNamedAndTheProgramRunsWithout) {
    const QString file = Home.DataHome() + QStringLiteral("/Orsvik/Tavelin/CDDB.INI");
    // mkpath makes CDDB.INI a folder, so the path exists but cannot be read as a file.
    ASSERT_TRUE(QDir().mkpath(file));
    // Made before the window so it records the box shown during construction; exactly one error
    // box naming the file is expected.
    tavtest::MessageBoxRecorder boxes;
    TfrmMain main;
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes().front().Type, mtError);
    EXPECT_TRUE(boxes.Texts().front().contains(QStringLiteral("CDDB.INI")))
        << boxes.Texts().front().toStdString();
    // The window goes on without the database: the text stays empty and the browser and player
    // still exist.
    EXPECT_TRUE(main.CD().CDDatabase.isEmpty());
    EXPECT_NE(main.GetBrowserPL(), nullptr);
    EXPECT_NE(main.Player(), nullptr);
}

TEST_F(MainWindowTest, ClosingAsksEveryChangedListCancelKeepsAll) {
    auto main = Open();
    const QString list = ChangedList(*main);
    // Both hashes are taken before closing, so any write made by a cancelled close would show.
    const QByteArray before = FileHash(list);
    const QByteArray settings = FileHash(SettingsFile());
    {
        // Scoped so this recorder, with its single Cancel answer, is gone before the No recorder
        // is made.
        tavtest::MessageBoxRecorder boxes({mrCancel});
        // close() returns false when the close is refused, as Cancel does.
        EXPECT_FALSE(main->close());
        ASSERT_EQ(boxes.Texts(),
                  QStringList{QStringLiteral("Would you like to save changes made to list?")});
    }
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(main->GetPlayListPL()->GetList()->Modified);
    EXPECT_EQ(FileHash(list), before);
    // A cancelled close writes no settings either.
    EXPECT_EQ(FileHash(SettingsFile()), settings);

    // No: nothing saved to the list, but the window closes and the settings are saved.
    tavtest::MessageBoxRecorder boxes({mrNo});
    // No lets the close go ahead: the list file keeps its hash while the settings are written.
    EXPECT_TRUE(main->close());
    EXPECT_EQ(boxes.Texts().size(), 1);
    EXPECT_EQ(FileHash(list), before);
    EXPECT_TRUE(TRegistry().KeyExists(kPreferences + QStringLiteral("\\General")));
}

TEST_F(MainWindowTest, ClosingWithYesSavesTheListThenCloses) {
    auto main = Open();
    const QString list = ChangedList(*main);
    tavtest::MessageBoxRecorder boxes({mrYes});
    // Yes writes the pane's list, so the file now holds a and b.
    EXPECT_TRUE(main->close());
    EXPECT_EQ(boxes.Texts().size(), 1);
    EXPECT_EQ(ReadPlayListFile(list).size(), 2);
}

// Yes, but the list cannot be written (it names a file no line of a play list can hold): the
// error box says so, and the window stays open with the list and its changes as they were.
TEST_F(MainWindowTest, ClosingWithYesWhenTheSaveFailsKeepsTheWindowAndTheChanges) {
    auto main = Open();
    const QString list = ChangedList(*main);
    TPlayList* pl = main->GetPlayListPL();
    // A file name with a newline in it, which one line of the list file cannot hold; adding it
    // still succeeds, so the list has three items.
    ASSERT_TRUE(pl->GetList()->AddObject(
        mtFile, -1, false, Folder.filePath(QStringLiteral("two\nlines.wav")), 0, 0));
    const QByteArray before = FileHash(list);
    {
        // Two answers: Yes to the save question and OK to the error box that follows.
        tavtest::MessageBoxRecorder boxes({mrYes, mrOk});
        EXPECT_FALSE(main->close());
        ASSERT_EQ(boxes.Boxes().size(), 2u);
        EXPECT_EQ(boxes.Texts().front(),
                  QStringLiteral("Would you like to save changes made to list?"));
        EXPECT_EQ(boxes.Boxes().back().Type, mtError);
    }
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(pl->GetList()->Modified);
    EXPECT_EQ(pl->GetCount(), 3);
    // The list file keeps its one-item content because nothing was written.
    EXPECT_EQ(FileHash(list), before);
    // Cleared before the window is destroyed at the end of the test, when no recorder is left to
    // answer another save question.
    pl->GetList()->Modified = false;
}

// The first window changes three preferences, the browser's folder and the active list, then
// closes; a second window must read all of it back.
TEST_F(MainWindowTest, SettingsLiveThroughTheWindowsLifeIntoTheNext) {
    {
        auto main = Open();
        EXPECT_FALSE(main->Starting());
        main->Preferences().GridLines = true;
        main->Preferences().IntervalValue = 1500;
        main->Preferences().StackHorisontally = true;
        main->GetBrowserPL()->OpenFolder(Folder.path());
        ASSERT_TRUE(tavtest::WaitForLoad(main->GetBrowserPL()));
        // SetActivePL and CPLEnter both make the play-list pane the active one, so the close
        // stores PlayListActive as true.
        main->ListRoles().SetActivePL(main->GetPlayListPL());
        main->CPLEnter(Drive(*main).PlayList());
        // Nothing is modified, so the close succeeds without questions and writes the settings.
        EXPECT_TRUE(main->close());
    }
    auto next = Open();
    EXPECT_TRUE(next->Preferences().GridLines);
    EXPECT_EQ(next->Preferences().IntervalValue, 1500);
    EXPECT_TRUE(next->Preferences().StackHorisontally);
    // The browser pane stands under the play-list pane.
    EXPECT_GT(Drive(*next).Browser()->y(), Drive(*next).PlayList()->geometry().bottom());
    // The browser reopens the folder that was open at the last close.
    EXPECT_EQ(next->GetBrowserPL()->FileName(), Folder.path());
    EXPECT_TRUE(next->Preferences().PlayListActive);
    EXPECT_EQ(next->GetActivePL(), next->GetPlayListPL());
}

TEST_F(MainWindowTest, TheWelcomeScreenShowsOnTheFirstShowingOnly) {
    // Overrides the fixture's "0" so this window shows the welcome screen.
    SetStored(QStringLiteral("General"), QStringLiteral("ShowWelcomeScreen"), QStringLiteral("1"));
    std::unique_ptr<TfrmMain> main;
    {
        // Accepts the welcome dialog; Shown() lists the object names of the dialogs that came up.
        tavtest::DialogAnswerer answers({[](QDialog& Dialog) { Dialog.accept(); }});
        main = Open();
        EXPECT_EQ(answers.Shown(), QStringList{QStringLiteral("frmWelcome")});
    }
    // The global frmWelcome is back to null once the dialog has been answered.
    EXPECT_EQ(frmWelcome, nullptr);
    // Hidden (to the tray) and shown again: no welcome, no command line, no new start.
    main->hide();
    main->show();
    // An answerer with no answers only records, so any dialog shown by the second showing would
    // appear in Shown().
    tavtest::DialogAnswerer none;
    // Lets whatever the second show queued run before the check.
    QCoreApplication::processEvents();
    EXPECT_TRUE(none.Shown().isEmpty());
}

TEST_F(MainWindowTest, AStaleBackgroundPictureIsReportedAndTheStartGoesOn) {
    const QString gone = Folder.filePath(QStringLiteral("gone.jpg"));
    // Points the main background at a file that is never created.
    SetStored(QStringLiteral("Backgrounds"), QStringLiteral("Main"), gone);
    TPlayList maker;
    const QString list = Folder.filePath(QStringLiteral("list.tav"));
    // maker holds no items, so this writes an empty play list.
    WritePlayListFile(list, maker.GetList()->Items());
    // Made before Open so a box shown during start is counted; the missing picture must be the
    // only one.
    tavtest::MessageBoxRecorder boxes;
    // The command line opens a play list all the same.
    auto main = Open({list});
    ASSERT_EQ(boxes.Boxes().size(), 1u) << boxes.Texts().join(u'|').toStdString();
    EXPECT_TRUE(boxes.Texts().front().contains(QStringLiteral("gone.jpg")))
        << boxes.Texts().front().toStdString();
    EXPECT_FALSE(main->Starting());
    // The start went on after the box: the command-line list is loaded.
    EXPECT_TRUE(tavtest::WaitForLoad(main->GetPlayListPL()));
    EXPECT_EQ(main->GetPlayListPL()->Document()->LoadedFile(), list);
    // The mixer was bound: the volume bar holds the mixer's range (or is off without one).
    EXPECT_TRUE(main->MasterVolume().Mixer->Active());
    EXPECT_TRUE(Drive(*main).VolumeSlider()->maximum() > 0 ||
                !Drive(*main).VolumeSlider()->isEnabled());
}

TEST_F(MainWindowTest, WithoutASoundServerTheVolumeControlsAreOffAndTheStartGoesOn) {
    const QByteArray old = qgetenv("PULSE_SERVER");
    // Points the sound server at a path in the temporary folder, where no server listens.
    qputenv("PULSE_SERVER", QFile::encodeName(Folder.filePath(QStringLiteral("no-server"))));
    TPlayList maker;
    const QString list = Folder.filePath(QStringLiteral("list.tav"));
    WritePlayListFile(list, maker.GetList()->Items());
    tavtest::MessageBoxRecorder boxes;
    auto main = Open({list});
    // qgetenv gives a null array for an unset variable, so an unset variable is unset again
    // instead of being left set to empty.
    if (old.isNull())
        qunsetenv("PULSE_SERVER");
    else
        qputenv("PULSE_SERVER", old);
    // The only box must be the one about the mixer.
    ASSERT_EQ(boxes.Boxes().size(), 1u) << boxes.Texts().join(u'|').toStdString();
    EXPECT_TRUE(boxes.Texts().front().contains(QStringLiteral("mixer")))
        << boxes.Texts().front().toStdString();
    // Without a mixer both volume controls are off, and the command-line list still loads.
    EXPECT_FALSE(Drive(*main).VolumeSlider()->isEnabled());
    EXPECT_FALSE(Drive(*main).MuteButton()->isEnabled());
    EXPECT_TRUE(tavtest::WaitForLoad(main->GetPlayListPL()));
    EXPECT_EQ(main->GetPlayListPL()->Document()->LoadedFile(), list);
}

TEST_F(MainWindowTest, EndingWhileARemoteRequestWaitsForTheWindowIsClean) {
    const int port = tavtest::FreeTcpPort();
    // A free port and AutoStart, stored before Open, so the remote server is listening once the
    // window is shown.
    SetStored(QStringLiteral("Internet Control"), QStringLiteral("Port"), QString::number(port));
    SetStored(QStringLiteral("Internet Control"), QStringLiteral("AutoStart"), QStringLiteral("1"));
    auto main = Open();
    ASSERT_TRUE(main->RemoteServer()->Active());
    // A client whose command waits for this thread, which does not turn meanwhile.
    std::atomic<bool> sent = false;
    std::string answer;
    // The client thread sends one request and reads until the server closes the connection; the
    // GUI thread never handles events meanwhile.
    std::thread client([&] {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // If the connection fails, nothing is sent, but sent is still set below so the wait ends.
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            const char request[] = "GET /Version HTTP/1.0\r\n\r\n";
            ::send(fd, request, sizeof request - 1, MSG_NOSIGNAL);
            sent = true;
            char byte;
            // One byte at a time until the server closes the connection or an error ends the read;
            // answer keeps every byte received.
            while (::recv(fd, &byte, 1, 0) == 1)
                answer += byte;
        }
        sent = true;
        ::close(fd);
    });
    // Spins without processing events, so the GUI thread cannot answer the request meanwhile.
    while (!sent)
        std::this_thread::yield();
    // The listener and its threads end first; the request still waiting is refused, not run.
    main->StopServer();
    // The window is destroyed before the join, so the client's read ends when the connection
    // closes.
    main.reset();
    client.join();
    // "Version" appears nowhere in the bytes received: the waiting request was not run.
    EXPECT_EQ(answer.find("Version"), std::string::npos);
}

} // namespace
