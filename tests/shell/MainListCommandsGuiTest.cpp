// The main window's list commands on real files: Fill Out Empty Tags read back by id3v2, the
// boxes that offer not to show again as Search and Fill Out use them, deleting (for good with
// Shift, never while a name is edited), the panes' save dialog, the window's drop rules, Esc
// while a length calculation keeps the window disabled, and the two program launchers.
#include "shell/mainwindow/MainWindow.h"

#include "base/DSAMsg.h"
#include "catalogue/Entry.h"
#include "catalogue/PlayListFile.h"
#include "catalogue/views/PlayList.h"
#include "platform/app/ActionList.h"
#include "platform/files/FindFiles.h"
#include "platform/settings/Registry.h"
#include "shell/commands/ListCommands.h"
#include "shell/commands/MainListCommands.h"
#include "shell/mainwindow/MainStatus.h"
#include "tests/support/FileDrops.h"
#include "tests/support/MainWindow.h"
#include "tests/support/MainWindowDriver.h"
#include "tests/support/MediaFiles.h"
#include "tests/support/MountNamespace.h"
#include "tests/support/PlayListLoads.h"
#include "tests/support/PumpCounter.h"
#include "tests/support/TestSupport.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QProcess>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>

namespace {

using tavtest::Drive;

const QString kMsgBox = QStringLiteral("Software\\Orsvik\\Tavelin\\MsgBox");
const QString kPreferences = QStringLiteral("Software\\Orsvik\\Tavelin\\Preferences");

QString Q(const char* Text) {
    return QString::fromUtf8(Text);
}

QByteArray Bytes(const QString& Path) {
    QFile file(Path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What id3v2 lists of a file's tags.
QString Id3v2List(const QString& Path) {
    QProcess id3v2;
    id3v2.start(QStringLiteral("id3v2"), {QStringLiteral("-l"), Path});
    if (!id3v2.waitForFinished(10000)) return QString();
    return QString::fromLocal8Bit(id3v2.readAllStandardOutput());
}

int StoredDontShow(const QString& Ident) {
    TRegistry registry;
    const QString key = kMsgBox + u'\\' + SanitizeDSAIdent(Ident, false);
    if (!registry.OpenKeyReadOnly(key) || !registry.ValueExists(QStringLiteral("DontShow")))
        return -1;
    return registry.ReadInteger(QStringLiteral("DontShow"));
}

// Answers every box with Answer and ticks its check box as told; counts them.
class TickingBoxes {
public:
    TickingBoxes(int Answer, bool Tick) {
        FPrevious = SetMessageBoxHandler([this, Answer, Tick](const MessageBoxRequest& Request) {
            Requests.push_back(Request);
            if (Request.CheckBoxChecked) *Request.CheckBoxChecked = Tick;
            return Answer;
        });
    }
    ~TickingBoxes() { SetMessageBoxHandler(FPrevious); }
    std::vector<MessageBoxRequest> Requests;

private:
    MessageBoxHandler FPrevious;
};

FindFilesWindow* ShownFindFiles() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<FindFilesWindow*>(widget); window && window->isVisible())
            return window;
    return nullptr;
}

class MainListCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Folder.isValid());
        Main = tavtest::ShowMainWindow();
        ASSERT_NE(Main, nullptr);
    }

    void TearDown() override {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<FindFilesWindow*>(widget)) widget->close();
        Main.reset();
    }

    TAction* A(const char* Name) { return Main->FindAction(QString::fromLatin1(Name)); }

    QString Path(const QString& Name) const { return Folder.filePath(Name); }

    QString MakeFile(const QString& Name, const QByteArray& Content = "RIFF") {
        const QString path = Path(Name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        EXPECT_TRUE(tavtest::WriteFile(path, Content));
        return path;
    }

    // List shows a play list of Files and is the active list.
    void ShowPlayList(TPlayList* List, const QStringList& Files) {
        List->NewPlayList(false);
        for (const QString& file : Files)
            List->GetList()->AddObject(mtFile, -1, false, file, 0, 0);
        List->UpdateItems();
        List->GetList()->Modified = false;
        Main->CPLEnter(List == Main->GetBrowserPL() ? Drive(*Main).Browser()
                                                    : Drive(*Main).PlayList());
    }

    // Opens List's pop-up menu as a right click over its rows does and clicks Item in it.
    void ClickPopupItem(TPlayList* List, QAction* Item) {
        QMenu* menu = Drive(*Main).PopupMenu();
        bool clicked = false;
        const auto connection = QObject::connect(menu, &QMenu::aboutToShow, menu, [&] {
            QTimer::singleShot(0, menu, [&] {
                if (!Item->isEnabled() || !Item->isVisible()) {
                    menu->close();
                    return;
                }
                QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier,
                                  menu->actionGeometry(Item).center());
                clicked = true;
            });
        });
        QWidget* viewport = List->ActiveView()->viewport();
        const QPoint local(20, 10);
        QContextMenuEvent event(QContextMenuEvent::Mouse, local, viewport->mapToGlobal(local));
        QApplication::sendEvent(viewport, &event);
        QObject::disconnect(connection);
        EXPECT_TRUE(clicked) << Item->text().toStdString() << " was not there to click";
    }

    QStringList Names(TPlayList* List) {
        QStringList names;
        for (int i = 0; i < List->GetCount(); ++i)
            names << QFileInfo(List->GetList()->GetItem(i)->FileName).fileName();
        return names;
    }

    QTemporaryDir Folder;
    tavtest::ScopedXdgHome Home;
    std::unique_ptr<TfrmMain> Main;
};

// --- Fill Out Empty Tags -------------------------------------------------------------------

TEST_F(MainListCommandsTest, FillOutEmptyTagsWritesTagsFromFileNamesAndLeavesTheRestAlone) {
    const QString song = tavtest::MakeMediaFile(Folder.path(), Q("mp3"), Q("Band - Song"));
    ASSERT_FALSE(song.isEmpty()) << "sox cannot write MP3 here";
    ASSERT_FALSE(Bytes(song).right(128).startsWith("TAG"));
    const QString capital = MakeFile(Q("Other - Track.MP3"), Bytes(song));
    const QString missing = Path(Q("Gone - Away.mp3"));
    const QString capitalBefore = QString::fromLatin1(Bytes(capital).toHex());

    TPlayList* list = Main->GetPlayListPL();
    ShowPlayList(list, {song, capital, missing});
    list->SetVisibleColumns(PLColumns({vcName}));
    std::vector<int> statuses;
    QObject::disconnect(list, &TPlayList::StatusChange, nullptr, nullptr);
    QObject::connect(
        list, &TPlayList::StatusChange, Main.get(),
        [&](QObject* Sender, TStatus State, const QString& Info, int Progress, bool ShowMsg) {
            statuses.push_back(State);
            Main->StatusDisplay()->StatusChange(Sender, State, Info, Progress, ShowMsg);
        });
    {
        TickingBoxes boxes(mrYes, false);
        ASSERT_TRUE(Drive(*Main).Trigger({"Organize", "Fill Out Empty Tags..."}));
        ASSERT_EQ(boxes.Requests.size(), 1u) << "a missing file is skipped without a message";
        EXPECT_EQ(boxes.Requests[0].Text, kFillOutEmptyTagsQuestion);
        EXPECT_EQ(boxes.Requests[0].Type, mtConfirmation);
        EXPECT_EQ(boxes.Requests[0].Buttons, MsgDlgButtons(mbYes | mbNo));
        EXPECT_EQ(boxes.Requests[0].CheckBoxName, Q("__DSA_CheckBox"));
    }
    ASSERT_TRUE(tavtest::WaitFor([&] { return list->Status() == stReady; }, 30000));
    const QString tags = Id3v2List(song);
    EXPECT_TRUE(tags.contains(Q("Title  : Song"))) << tags.toStdString();
    EXPECT_TRUE(tags.contains(Q("Artist: Band"))) << tags.toStdString();
    EXPECT_EQ(QString::fromLatin1(Bytes(capital).toHex()), capitalBefore);
    EXPECT_FALSE(QFileInfo::exists(missing));
    // A report as the walk starts, one for the one file written, and ready at the end.
    EXPECT_EQ(statuses, (std::vector<int>{stFixingTags, stFixingTags, stReady}));
    EXPECT_EQ(list->Status(), stReady);
    EXPECT_TRUE(Main->isEnabled());
    EXPECT_TRUE(list->VisibleColumns()[vcTitle]);
    EXPECT_TRUE(list->VisibleColumns()[vcArtist]);
    // The columns show what the tag now holds, once read.
    EXPECT_TRUE(tavtest::WaitFor(
        [&] { return list->Model()->index(0, vcTitle).data().toString() == Q("Song"); }, 10000));
    EXPECT_EQ(list->Model()->index(0, vcArtist).data().toString(), Q("Band"));

    // "No" changes nothing.
    const QString another = MakeFile(Q("Someone - Else.mp3"), Bytes(capital));
    ShowPlayList(list, {another});
    {
        TickingBoxes boxes(mrNo, false);
        ASSERT_TRUE(Drive(*Main).Trigger({"Organize", "Fill Out Empty Tags..."}));
    }
    EXPECT_EQ(Bytes(another), Bytes(capital));
}

TEST_F(MainListCommandsTest, AFailedTagWriteEndsTheRunWithTheListReady) {
    tavtest::MountNamespace ns;
    if (!ns.Ready())
        GTEST_SKIP() << "a mount namespace of its own is not permitted here (unshare --mount): "
                     << ns.Failure().toStdString();
    const QString volume = Path(Q("volume"));
    ASSERT_TRUE(QDir().mkpath(volume));
    const QString source = MakeFile(Q("Loud - Noise.mp3"), QByteArray(4096, 'x'));
    ns.Run(QStringLiteral("mount -t tmpfs -o size=1m tmpfs '%1'").arg(volume));
    ns.Run(QStringLiteral("cp '%1' '%2/Stuck - Here.mp3' && chmod 644 '%2/Stuck - Here.mp3'")
               .arg(source, volume));
    ns.Run(QStringLiteral("mount -o remount,ro '%1'").arg(volume));
    const QString stuck = ns.Inside(volume + Q("/Stuck - Here.mp3"));
    const QString after = MakeFile(Q("Later - Song.mp3"), QByteArray(4096, 'y'));

    TPlayList* list = Main->GetPlayListPL();
    ShowPlayList(list, {stuck, after});
    const QByteArray stuckBefore = Bytes(stuck);
    {
        tavtest::MessageBoxRecorder boxes({mrYes});
        Drive(*Main).Trigger({"Organize", "Fill Out Empty Tags..."});
        ASSERT_TRUE(tavtest::WaitFor([&] { return boxes.Boxes().size() >= 2; }, 30000));
        ASSERT_EQ(boxes.Boxes().size(), 2u);
        EXPECT_EQ(boxes.Boxes()[1].Type, mtError) << boxes.Texts().join(u'|').toStdString();
    }
    EXPECT_EQ(Bytes(stuck), stuckBefore);
    EXPECT_EQ(Bytes(after), QByteArray(4096, 'y')) << "the run ends at the failure";
    EXPECT_EQ(list->Status(), stReady);
    EXPECT_TRUE(Main->isEnabled());
}

// Copies of one real MP3 without a tag, named "Artist N - Title N.mp3".
class UntaggedMp3s {
public:
    UntaggedMp3s(const QString& Folder, int Count) {
        const QString made = tavtest::MakeMediaFile(Folder, Q("mp3"), Q("made"));
        if (made.isEmpty()) return;
        Audio = Bytes(made);
        QFile::remove(made);
        for (int i = 0; i < Count; ++i) {
            const QString path = Folder + Q("/Artist %1 - Title %1.mp3").arg(i);
            if (!tavtest::WriteFile(path, Audio)) return;
            Files << path;
        }
    }
    bool Made(int Count) const { return !Audio.isEmpty() && Files.size() == Count; }

    // 0 when file I is as it was made, 1 when it is that and a whole tag filled from its name
    // after it, -1 otherwise.
    int State(int I) const {
        const QByteArray now = Bytes(Files[I]);
        if (now == Audio) return 0;
        if (now.size() != Audio.size() + 128 || !now.startsWith(Audio)) return -1;
        const QByteArray tag = now.right(128);
        const auto field = [&](int At) { return QString::fromLatin1(tag.mid(At, 30)).trimmed(); };
        const bool whole = tag.startsWith("TAG") &&
                           field(3).remove(QChar(0)) == Q("Title %1").arg(I) &&
                           field(33).remove(QChar(0)) == Q("Artist %1").arg(I);
        return whole ? 1 : -1;
    }

    QByteArray Audio;
    QStringList Files;
};

// The walk runs beside the window: the command returns at once without running the event loop
// inside (nothing else of the program runs in its middle), the files get their tags, and the
// rows show them.
TEST_F(MainListCommandsTest, FillOutEmptyTagsRunsBesideTheWindowAndTheRowsShowTheNewTags) {
    const UntaggedMp3s mp3s(Folder.path(), 40);
    ASSERT_TRUE(mp3s.Made(40)) << "sox cannot write MP3 here";
    TPlayList* list = Main->GetPlayListPL();
    ShowPlayList(list, mp3s.Files);
    list->SetVisibleColumns(PLColumns({vcName, vcTitle, vcArtist}));
    tavtest::PumpCounter pumps;
    {
        TickingBoxes boxes(mrYes, false);
        pumps.Inside = true;
        ASSERT_TRUE(Drive(*Main).Trigger({"Organize", "Fill Out Empty Tags..."}));
        pumps.Inside = false;
    }
    EXPECT_EQ(pumps.Pumped, 0) << "Fill Out Empty Tags ran the event loop";
    ASSERT_TRUE(tavtest::WaitFor([&] { return list->Status() == stReady; }, 60000));
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(mp3s.State(i), 1) << mp3s.Files[i].toStdString();
    const QString tags = Id3v2List(mp3s.Files[7]);
    EXPECT_TRUE(tags.contains(Q("Title  : Title 7"))) << tags.toStdString();
    EXPECT_TRUE(tags.contains(Q("Artist: Artist 7"))) << tags.toStdString();
    EXPECT_TRUE(tavtest::WaitFor(
        [&] { return list->Model()->index(0, vcTitle).data().toString() == Q("Title 0"); }, 10000));
    EXPECT_EQ(list->Model()->index(0, vcArtist).data().toString(), Q("Artist 0"));
}

// Esc in the list stops the walk between two files: every file has its whole tag or is as it
// was, and the list is ready again.
TEST_F(MainListCommandsTest, EscInTheListStopsFillingOutBetweenFiles) {
    constexpr int kCount = 3000;
    const UntaggedMp3s mp3s(Folder.path(), kCount);
    ASSERT_TRUE(mp3s.Made(kCount)) << "sox cannot write MP3 here";
    TPlayList* list = Main->GetPlayListPL();
    ShowPlayList(list, mp3s.Files);
    {
        TickingBoxes boxes(mrYes, false);
        ASSERT_TRUE(Drive(*Main).Trigger({"Organize", "Fill Out Empty Tags..."}));
    }
    QTest::keyClick(list->ActiveView(), Qt::Key_Escape);
    ASSERT_TRUE(tavtest::WaitFor([&] { return list->Status() == stReady; }, 60000));
    int fixed = 0;
    for (int i = 0; i < kCount; ++i) {
        const int state = mp3s.State(i);
        EXPECT_NE(state, -1) << mp3s.Files[i].toStdString();
        fixed += state == 1 ? 1 : 0;
    }
    EXPECT_LT(fixed, kCount) << "Esc did not stop the walk";
    // Nothing more is written after the list is ready.
    tavtest::DrainLoadWorkers();
    int after = 0;
    for (int i = 0; i < kCount; ++i)
        after += mp3s.State(i) == 1 ? 1 : 0;
    EXPECT_EQ(after, fixed);
    EXPECT_TRUE(Main->isEnabled());
}

// The window gone while the tags are filled out goes at once; the walk ends without touching
// it, and every file has its whole tag or is as it was.
TEST_F(MainListCommandsTest, TheWindowGoneWhileFillingOutIsHarmless) {
    constexpr int kCount = 3000;
    const UntaggedMp3s mp3s(Folder.path(), kCount);
    ASSERT_TRUE(mp3s.Made(kCount)) << "sox cannot write MP3 here";
    ShowPlayList(Main->GetPlayListPL(), mp3s.Files);
    {
        TickingBoxes boxes(mrYes, false);
        ASSERT_TRUE(Drive(*Main).Trigger({"Organize", "Fill Out Empty Tags..."}));
    }
    QPointer<TPlayList> gone(Main->GetPlayListPL());
    Main.reset();
    EXPECT_TRUE(gone.isNull());
    tavtest::DrainLoadWorkers();
    for (int i = 0; i < kCount; ++i)
        EXPECT_NE(mp3s.State(i), -1) << mp3s.Files[i].toStdString();
}

// --- Boxes that offer not to show again ------------------------------------------------------

TEST_F(MainListCommandsTest, ATickedBoxIsRememberedUnderTheProgramsMsgBoxKey) {
    // Search: ticked and OK stores "DontShow" 1; the next Search opens Find Files at once.
    {
        TickingBoxes boxes(mrOk, true);
        ASSERT_TRUE(RunAction(*A("FileSearch")));
        ASSERT_EQ(boxes.Requests.size(), 1u);
        EXPECT_EQ(boxes.Requests[0].Text, kSearchNote);
        EXPECT_EQ(boxes.Requests[0].Type, mtInformation);
    }
    EXPECT_EQ(StoredDontShow(kSearchNote), 1);
    ASSERT_NE(ShownFindFiles(), nullptr);
    ShownFindFiles()->close();
    {
        TickingBoxes boxes(mrOk, false);
        ASSERT_TRUE(RunAction(*A("FileSearch")));
        EXPECT_TRUE(boxes.Requests.empty());
        EXPECT_NE(ShownFindFiles(), nullptr);
    }
    ShownFindFiles()->close();
    // "DontShow" 0 shows it again.
    SetDSAState(kMsgBox, kSearchNote, true);
    {
        TickingBoxes boxes(mrOk, false);
        ASSERT_TRUE(RunAction(*A("FileSearch")));
        EXPECT_EQ(boxes.Requests.size(), 1u);
    }
    EXPECT_EQ(StoredDontShow(kSearchNote), 0);

    // Fill Out Empty Tags with Yes and the tick: its long question is remembered too, and the
    // next run goes straight to work.
    const QString song = MakeFile(Q("Band - Tune.mp3"), QByteArray(1000, 'z'));
    ShowPlayList(Main->GetPlayListPL(), {song});
    {
        TickingBoxes boxes(mrYes, true);
        ASSERT_TRUE(Drive(*Main).Trigger({"Organize", "Fill Out Empty Tags..."}));
        EXPECT_EQ(boxes.Requests.size(), 1u);
    }
    ASSERT_TRUE(tavtest::WaitFor(
        [&] { return Main->GetPlayListPL()->Status() == stReady; }, 30000));
    EXPECT_EQ(StoredDontShow(kFillOutEmptyTagsQuestion), 1);
    EXPECT_EQ(SanitizeDSAIdent(kFillOutEmptyTagsQuestion, false).size(), 255);
    const QString other = MakeFile(Q("Group - Hit.mp3"), QByteArray(1000, 'z'));
    ShowPlayList(Main->GetPlayListPL(), {other});
    {
        TickingBoxes boxes(mrNo, false);
        ASSERT_TRUE(Drive(*Main).Trigger({"Organize", "Fill Out Empty Tags..."}));
        EXPECT_TRUE(boxes.Requests.empty());
    }
    ASSERT_TRUE(tavtest::WaitFor(
        [&] { return Main->GetPlayListPL()->Status() == stReady; }, 30000));
    EXPECT_TRUE(Bytes(other).right(128).startsWith("TAG"));
}

// --- Deleting ------------------------------------------------------------------------------

TEST_F(MainListCommandsTest, ShiftDeleteFromTheMenuIsForGoodAfterAQuestionNamingTheFiles) {
    const QString a = MakeFile(Q("f/a.wav"));
    const QString b = MakeFile(Q("f/b.wav"));
    MakeFile(Q("f/c.wav"));
    TPlayList* browser = Main->GetBrowserPL();
    browser->OpenFolder(Path(Q("f")));
    ASSERT_TRUE(tavtest::WaitForLoad(browser));
    ASSERT_TRUE(tavtest::WaitFor([&] { return browser->GetCount() == 3; }, 10000));
    Main->CPLEnter(Drive(*Main).Browser());

    // Deleting while a name is being edited does nothing: the key belongs to the editor.
    browser->SetItemIndex(0);
    browser->SetItemSelected(0, true);
    browser->EditCaption(0);
    ASSERT_TRUE(browser->IsEditing());
    {
        tavtest::MessageBoxRecorder boxes;
        RunAction(*A("FileDelete"));
        EXPECT_TRUE(boxes.Boxes().empty());
    }
    EXPECT_TRUE(QFileInfo::exists(a));
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Escape);
    ASSERT_TRUE(tavtest::WaitFor([&] { return !browser->IsEditing(); }, 5000));

    // Shift held while the menu item runs: for good, the question names both files.
    browser->SelectNone();
    browser->SetItemSelected(0, true);
    browser->SetItemSelected(1, true);
    QTest::keyPress(Main->windowHandle(), Qt::Key_Shift, Qt::ShiftModifier);
    ASSERT_TRUE(QApplication::keyboardModifiers() & Qt::ShiftModifier);
    {
        tavtest::MessageBoxRecorder boxes({mrNo});
        ASSERT_TRUE(RunAction(*A("FileDelete")));
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        const QString text = boxes.Texts().front();
        EXPECT_TRUE(text.contains(Q("permanently"))) << text.toStdString();
        EXPECT_TRUE(text.contains(a) && text.contains(b)) << text.toStdString();
    }
    EXPECT_TRUE(QFileInfo::exists(a) && QFileInfo::exists(b));
    browser->SetItemSelected(0, true);
    browser->SetItemSelected(1, true);
    {
        tavtest::MessageBoxRecorder boxes({mrYes, mrYes});
        ASSERT_TRUE(RunAction(*A("FileDelete")));
    }
    QTest::keyRelease(Main->windowHandle(), Qt::Key_Shift, Qt::NoModifier);
    EXPECT_FALSE(QFileInfo::exists(a));
    EXPECT_FALSE(QFileInfo::exists(b));
    const QString trash = QDir(qEnvironmentVariable("XDG_DATA_HOME")).filePath(Q("Trash/files"));
    EXPECT_FALSE(QFileInfo::exists(trash + Q("/a.wav"))) << "not in the trash";
    EXPECT_TRUE(tavtest::WaitFor([&] { return Names(browser) == QStringList{"c.wav"}; }, 10000));
}

// --- The clipboard ---------------------------------------------------------------------------

TEST_F(MainListCommandsTest, CutCopyAndPasteFromTheEditMenuWorkOnTheActiveList) {
    const QString a = MakeFile(Q("c/a.wav"));
    const QString b = MakeFile(Q("c/b.wav"));
    const auto line = [](const QString& Path) {
        return TTAVEntry::MakeFileLine(Path, -1, false) + Q("\r\n");
    };
    TPlayList* list = Main->GetBrowserPL();
    ShowPlayList(list, {a, b});

    list->SetItemSelected(0, true);
    ASSERT_TRUE(RunAction(*A("EditCopy")));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), line(a));
    EXPECT_EQ(Names(list), (QStringList{"a.wav", "b.wav"}));

    // A paste goes before the focused item.
    list->SelectNone();
    list->SetItemIndex(1);
    ASSERT_TRUE(RunAction(*A("EditPaste")));
    EXPECT_EQ(Names(list), (QStringList{"a.wav", "a.wav", "b.wav"}));

    // A cut in a play list takes the item out at once; its file stays.
    list->SelectNone();
    list->SetItemSelected(2, true);
    ASSERT_TRUE(RunAction(*A("EditCut")));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), line(b));
    EXPECT_EQ(Names(list), (QStringList{"a.wav", "a.wav"}));
    EXPECT_TRUE(QFileInfo::exists(b));

    // Pasted into a folder, the file is copied there: a play list's cut moves nothing.
    ASSERT_TRUE(QDir().mkpath(Path(Q("d"))));
    list->OpenFolder(Path(Q("d")));
    ASSERT_EQ(list->GetCount(), 0);
    ASSERT_TRUE(RunAction(*A("EditPaste")));
    EXPECT_TRUE(QFileInfo::exists(Path(Q("d/b.wav"))));
    EXPECT_TRUE(QFileInfo::exists(b));
    EXPECT_TRUE(tavtest::WaitFor([&] { return Names(list) == QStringList{"b.wav"}; }, 10000));
}

TEST_F(MainListCommandsTest, RefreshReadsTheShownFolderAgainAndLeavesAPlayListAlone) {
    MakeFile(Q("r/one.wav"));
    TPlayList* browser = Main->GetBrowserPL();
    browser->OpenFolder(Path(Q("r")));
    ASSERT_TRUE(tavtest::WaitForLoad(browser));
    ASSERT_TRUE(tavtest::WaitFor([&] { return browser->GetCount() == 1; }, 10000));
    Main->CPLEnter(Drive(*Main).Browser());
    MakeFile(Q("r/two.wav"));
    ASSERT_TRUE(RunAction(*A("FileRefresh")));
    EXPECT_TRUE(tavtest::WaitFor([&] { return browser->GetCount() == 2; }, 10000));

    // A play list is never re-read: an item whose file went stays.
    ShowPlayList(browser, {Path(Q("r/one.wav")), Path(Q("r/gone.wav"))});
    ASSERT_TRUE(RunAction(*A("FileRefresh")));
    EXPECT_EQ(Names(browser), (QStringList{"one.wav", "gone.wav"}));
}

// --- Saving play lists -----------------------------------------------------------------------

TEST_F(MainListCommandsTest, TheSaveDialogSavesTheListThatAsked) {
    const QString one = MakeFile(Q("one.wav"));
    const QString two = MakeFile(Q("two.wav"));
    TPlayList* playList = Main->GetPlayListPL();
    TPlayList* browser = Main->GetBrowserPL();
    ShowPlayList(playList, {one});
    ShowPlayList(browser, {two});
    browser->GetList()->Modified = true;
    Main->Preferences().DefaultSaveDir = Folder.path() + Q("/");
    const QString target = Path(Q("saved/browser.tav"));
    QDir().mkpath(Path(Q("saved")));
    {
        tavtest::MessageBoxRecorder boxes({mrYes});
        tavtest::DialogAnswerer answer({[&](QDialog& Dialog) {
            auto& files = static_cast<QFileDialog&>(Dialog);
            EXPECT_EQ(files.windowTitle(), Q("Save Play List"));
            EXPECT_EQ(QDir(files.directory()).absolutePath(), QDir(Folder.path()).absolutePath());
            files.selectFile(target);
            Dialog.accept();
        }});
        // The browser's list is left (its location changes): it asks to be saved.
        EXPECT_TRUE(browser->QuerySave());
        EXPECT_EQ(answer.Left(), 0);
    }
    ASSERT_TRUE(QFileInfo::exists(target));
    EXPECT_TRUE(QString::fromUtf8(Bytes(target)).contains(two));
    EXPECT_FALSE(QString::fromUtf8(Bytes(target)).contains(one));
    EXPECT_EQ(Main->Preferences().DefaultSaveDir, Path(Q("saved")));

    // Save As from the menu saves the default list; a cancelled dialog changes nothing.
    {
        tavtest::DialogAnswerer answer({[](QDialog& Dialog) { Dialog.reject(); }});
        ASSERT_TRUE(RunAction(*A("FileSaveAs")));
    }
    EXPECT_EQ(Main->Preferences().DefaultSaveDir, Path(Q("saved")));
}

// File > Save As under a new name: the list is that file from now on, unchanged, first among the
// recent play lists, under its new name among the favourites, and the location box shows it.
TEST_F(MainListCommandsTest, SaveAsFromTheMenuMakesTheNewFileTheListsEverywhere) {
    const QString one = MakeFile(Q("one.wav"));
    const QString two = MakeFile(Q("two.wav"));
    const QString old = Path(Q("Old Mix.tav"));
    ASSERT_TRUE(
        tavtest::WriteFile(old, TTAVEntry::MakeFileLine(one, -1, false).toUtf8() + "\r\n"));
    TPlayList* list = Main->GetPlayListPL();
    list->LoadFromFile(old);
    ASSERT_TRUE(tavtest::WaitForLoad(list));
    const QString key = list->RegKey();
    tavtest::WriteNumberedList(key, sFavoritePlayLists, {old});
    list->GetList()->AddObject(mtFile, -1, false, two, 0, 0);
    list->GetList()->Modified = true;
    Main->CPLEnter(Drive(*Main).PlayList());

    const QString renamed = Path(Q("New Mix.tav"));
    {
        tavtest::DialogAnswerer answer({[&](QDialog& Dialog) {
            static_cast<QFileDialog&>(Dialog).selectFile(renamed);
            Dialog.accept();
        }});
        ASSERT_TRUE(Drive(*Main).Trigger({"File", "Save As..."}));
        EXPECT_EQ(answer.Left(), 0);
    }
    EXPECT_EQ(ReadPlayListFile(renamed).size(), 2);
    EXPECT_EQ(ReadPlayListFile(old).size(), 1) << "the old file stays as it was";
    EXPECT_EQ(list->FileName(), renamed);
    EXPECT_FALSE(list->GetList()->Modified);
    EXPECT_EQ(tavtest::ReadNumberedList(key, sRecentPlayLists).value(0), renamed);
    EXPECT_EQ(tavtest::ReadNumberedList(key, sFavoritePlayLists), QStringList{renamed});
    EXPECT_EQ(GetSelectedItemText(Drive(*Main).PlayList()->ComboBox()), Q("New Mix"));
}

// A play list longer than a list can show keeps the entries past the shown ones for its saves
// only until the list is emptied as a whole: after Remove All from the pop-up menu or File > New
// a save writes what the list shows and nothing of the old file. Removing the shown rows one by
// one loses nothing: the next entries of the file come in.
TEST_F(MainListCommandsTest, EmptyingALongPlayListLeavesNothingOfItsFileBehind) {
    constexpr int kExtra = 10;
    const QString file = Path(Q("long.m3u"));
    QByteArray text;
    for (int i = 0; i < kMaxCreatedItems + kExtra; ++i)
        text += Path(QStringLiteral("long/%1.wav").arg(i)).toUtf8() + '\n';
    const QString one = MakeFile(Q("one.wav"));
    TPlayList* list = Main->GetPlayListPL();
    const auto load = [&] {
        ASSERT_TRUE(tavtest::WriteFile(file, text));
        tavtest::MessageBoxRecorder boxes({mrOk});
        list->LoadFromFile(file);
        EXPECT_TRUE(tavtest::WaitForLoad(*list));
        ASSERT_EQ(boxes.Boxes().size(), 1u) << "the list says that it shows only a part";
        ASSERT_EQ(list->GetCount(), kMaxCreatedItems);
        Main->CPLEnter(Drive(*Main).PlayList());
    };
    const auto saved = [&] { return ReadPlayListFile(file); };

    ASSERT_NO_FATAL_FAILURE(load());
    ClickPopupItem(list, Drive(*Main).PopupItem({"Remove All"}));
    EXPECT_EQ(list->GetCount(), 0);
    list->AddFiles({one}, -1);
    ASSERT_TRUE(tavtest::WaitForLoad(list));
    ASSERT_TRUE(RunAction(*A("FileSave")));
    ASSERT_EQ(saved().size(), 1);
    EXPECT_TRUE(saved()[0].contains(one)) << saved()[0].toStdString();

    // File > New, one file, saved under the old name and once more.
    ASSERT_NO_FATAL_FAILURE(load());
    ASSERT_TRUE(RunAction(*A("FileNew")));
    EXPECT_EQ(list->GetCount(), 0);
    list->AddFiles({one}, -1);
    ASSERT_TRUE(tavtest::WaitForLoad(list));
    list->SaveToFile(file);
    EXPECT_EQ(saved().size(), 1);
    ASSERT_TRUE(RunAction(*A("FileSave")));
    EXPECT_EQ(saved().size(), 1);

    // Every shown row selected and removed: the rest of the file shows and is what a save keeps.
    ASSERT_NO_FATAL_FAILURE(load());
    ASSERT_TRUE(RunAction(*A("EditSelectAll")));
    ASSERT_EQ(list->SelCount(), kMaxCreatedItems);
    ClickPopupItem(list, Drive(*Main).PopupItem({"Remove"}));
    ASSERT_EQ(list->GetCount(), kExtra);
    EXPECT_EQ(list->GetList()->GetItem(0)->FileName,
              Path(QStringLiteral("long/%1.wav").arg(kMaxCreatedItems)));
    ASSERT_TRUE(RunAction(*A("FileSave")));
    EXPECT_EQ(saved().size(), kExtra);
}

// --- Drops -----------------------------------------------------------------------------------

class DropTest : public MainListCommandsTest {
protected:
    // Drags Urls over Target (a widget) and drops them there; answers whether the drop was taken.
    bool Drop(QWidget* Target, const QList<QUrl>& Urls) { return tavtest::DropUrls(Target, Urls); }

    QWidget* Viewport(TPlayList* List) { return List->ActiveView()->viewport(); }
};

TEST_F(DropTest, FilesAreTakenOnlyByAListThatShowsAPlayList) {
    const QString one = MakeFile(Q("d/one.wav"));
    const QString two = MakeFile(Q("d/two.wav"));
    const QString dropped = MakeFile(Q("new.wav"));
    TPlayList* browser = Main->GetBrowserPL();
    browser->OpenFolder(Path(Q("d")));
    ASSERT_TRUE(tavtest::WaitForLoad(browser));
    ASSERT_TRUE(tavtest::WaitFor([&] { return browser->GetCount() == 2; }, 10000));

    // On the browser while it shows a folder: refused.
    EXPECT_FALSE(Drop(Viewport(browser), {QUrl::fromLocalFile(dropped)}));
    EXPECT_EQ(Names(browser), (QStringList{"one.wav", "two.wav"}));

    // On it while it shows a play list: added at the end; addresses that are no files are left.
    ShowPlayList(browser, {one, two});
    browser->SetItemIndex(0);
    EXPECT_TRUE(Drop(Viewport(browser),
                     {QUrl(Q("http://example.invalid/stream.mp3")), QUrl::fromLocalFile(dropped)}));
    ASSERT_TRUE(tavtest::WaitForLoad(browser));
    EXPECT_EQ(Names(browser), (QStringList{"one.wav", "two.wav", "new.wav"}));
    // Only web addresses: nothing to take.
    EXPECT_FALSE(Drop(Viewport(browser), {QUrl(Q("http://example.invalid/a.mp3"))}));
    EXPECT_EQ(browser->GetCount(), 3);

    // Elsewhere on the window, an edit field included, files are refused.
    auto* edit = new QLineEdit(Main->statusBar());
    edit->show();
    EXPECT_FALSE(Drop(edit, {QUrl::fromLocalFile(dropped)}));
    EXPECT_TRUE(edit->text().isEmpty());
    delete edit;
    EXPECT_FALSE(Drop(Drive(*Main).ClientArea(), {QUrl::fromLocalFile(dropped)}));
    EXPECT_EQ(browser->GetCount(), 3);
}

// --- Esc while busy --------------------------------------------------------------------------

TEST_F(MainListCommandsTest, EscCancelsALengthCalculationAndClearsTheListsCounters) {
    TPlayList* list = Main->GetPlayListPL();
    list->NewPlayList(false);
    for (int i = 0; i < 5000; ++i)
        list->GetList()->AddObject(mtFile, -1, false, Path(Q("missing%1.wav").arg(i)), 0, 0);
    list->UpdateItems();
    list->GetList()->Modified = false;
    Main->CPLEnter(Drive(*Main).PlayList());
    list->WholeListCounters = wcLength | wcRemaining;

    // Esc while the window is enabled does nothing here.
    QTest::keyClick(Main->windowHandle(), Qt::Key_Escape);
    EXPECT_FALSE(list->CancelRequested());

    int measured = 0;
    bool disabledSeen = false;
    list->OnGetLength.Set(Main.get(), [&](QObject*, TMediaType, const QString&, int, int,
                                          TLengthAnswer Answer) {
        ++measured;
        disabledSeen = disabledSeen || !Main->isEnabled();
        // The user presses Esc while the total is under way.
        if (measured == 10) QTest::keyClick(Main->windowHandle(), Qt::Key_Escape);
        Answer(1000);
    });
    list->GetListLength(0);
    EXPECT_TRUE(disabledSeen);
    EXPECT_GE(measured, 10);
    EXPECT_LT(measured, 5000);
    EXPECT_EQ(list->WholeListCounters, 0u);
    EXPECT_EQ(list->Status(), stReady);
    EXPECT_TRUE(Main->isEnabled());
    EXPECT_FALSE(list->CancelRequested());
}

// --- Launchers -------------------------------------------------------------------------------

TEST_F(MainListCommandsTest, TheLaunchersSplitArgumentsWithoutAShellAndNameAMissingProgram) {
    const QString output = Path(Q("arguments.txt"));
    const QString script = MakeFile(
        Q("mixer.sh"), QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done "
                                      "> '%1.part' && mv '%1.part' '%1'\n")
                           .arg(output)
                           .toUtf8());
    ASSERT_TRUE(QFile::setPermissions(script, QFile::permissions(script) | QFile::ExeUser));
    const QString work = Path(Q("work"));
    QDir().mkpath(work);
    const QString previous = QDir::currentPath();
    QDir::setCurrent(work);

    Main->Preferences().Mixer = script + Q(" 'a b' c;touch x");
    Main->Menus().SetMixerActionEnabled(true);
    ASSERT_TRUE(RunAction(*A("ViewMixer")));
    EXPECT_GT(Main->LastLaunched(), 0);
    ASSERT_TRUE(tavtest::WaitFor([&] { return QFileInfo::exists(output); }, 10000));
    EXPECT_EQ(QString::fromUtf8(Bytes(output)), Q("a b\nc;touch\nx\n"));
    EXPECT_TRUE(QDir(work).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty())
        << "nothing but the program ran";

    // The sound settings program comes from its own setting.
    QFile::remove(output);
    TRegIniFile(kPreferences)
        .WriteString(Q("General"), Q("MultimediaProperties"), script + Q(" settings"));
    ASSERT_TRUE(RunAction(*A("ViewMMProperties")));
    ASSERT_TRUE(tavtest::WaitFor([&] { return QFileInfo::exists(output); }, 10000));
    EXPECT_EQ(QString::fromUtf8(Bytes(output)), Q("settings\n"));
    QDir::setCurrent(previous);

    // A program that cannot start is named in an error box.
    Main->Preferences().Mixer = Q("/nonexistent/tavelin-mixer --volume");
    {
        tavtest::MessageBoxRecorder boxes;
        ASSERT_TRUE(RunAction(*A("ViewMixer")));
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].Type, mtError);
        EXPECT_TRUE(boxes.Texts()[0].contains(Q("\"/nonexistent/tavelin-mixer\"")))
            << boxes.Texts()[0].toStdString();
    }
    EXPECT_EQ(Main->LastLaunched(), 0);
    // No mixer program: the action is off.
    Main->Preferences().Mixer.clear();
    Main->Menus().SetMixerActionEnabled(false);
    EXPECT_FALSE(RunAction(*A("ViewMixer")));
}

TEST(MediaSaveName, TheChosenNameGetsThePlayingFilesExtensionOnlyWhenItHasNone) {
    struct Case {
        const char* chosen;
        const char* playing;
        const char* expected;
    };
    const Case cases[] = {
        {"/m/copy", "/p/song.mp3", "/m/copy.mp3"},
        {"/m/copy.", "/p/song.mp3", "/m/copy.mp3"},
        {"/m/copy.wav", "/p/song.mp3", "/m/copy.wav"},
        {"/m.d/copy", "/p/song.ogg", "/m.d/copy.ogg"},
        {"/m/copy.", "/p/noext", "/m/copy"},
        {"/m/a.b.", "/p.x/song.flac", "/m/a.b.flac"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MediaSaveName(Q(c.chosen), Q(c.playing)), Q(c.expected)) << c.chosen;
}

} // namespace
