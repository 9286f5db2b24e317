// Lists as a file manager's windows: the clipboard (the real one of the offscreen platform),
// renaming in place, new folders, and deleting, copying and moving files, with the playing file
// released and resumed around them. Real files in temporary folders; the trash is a folder of
// the test's.
#include "catalogue/views/PlayList.h"

#include "catalogue/Entry.h"
#include "platform/files/FileOperations.h"
#include "tests/catalogue/ListEditFixture.h"
#include "tests/support/PlayListLoads.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>

using tavtest::MessageBoxRecorder;

namespace {

// Short helper that turns the UTF-8 literals into QString.
QString Q(const char* s) {
    return QString::fromUtf8(s);
}

// The message expected whenever a paste target cannot take the clipboard's content; the CR LF
// inside it is compared exactly.
const QString kInvalidData =
    Q("The information contained in the clipboard\r\ndoes not appear to be valid data.");

class FileOpsFixture : public tavtest::ListEditFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(Trash()));
        // Swaps in a trash routine that renames the file into Trash() under the same name, so a
        // test finds a trashed file at Trash()/name. QFile::rename does not overwrite, so a second
        // file with the same name would fail to move.
        FPreviousTrash = SetMoveToTrash([this](const QString& path) {
            return QFile::rename(path, Trash() + u'/' + QFileInfo(path).fileName());
        });
        ListEditFixture::SetUp();
    }
    void TearDown() override { SetMoveToTrash(FPreviousTrash); }
    QString Trash() const { return Dir.filePath(Q("Trash")); }
    // This is the application's real clipboard, so text set here is exactly what a paste reads.
    static QString ClipboardText() { return QGuiApplication::clipboard()->text(); }
    static void SetClipboardText(const QString& text) {
        QGuiApplication::clipboard()->setText(text);
    }
    // The editor open on row Row's name; a closed one may still wait to be deleted beside it.
    static QLineEdit* Editor(TPlayList& list, int row) {
        // The widget placed on the name column of the row; qobject_cast gives null when there is
        // none or when it is not a QLineEdit.
        return qobject_cast<QLineEdit*>(
            list.ActiveView()->indexWidget(list.ListModel()->index(row, vcName)));
    }
    static QString Line(const QString& path) {
        return TTAVEntry::MakeFileLine(path, -1, false) + Q("\r\n");
    }

private:
    // Kept between SetUp and TearDown so the earlier trash routine can be put back.
    MoveToTrashRoutine FPreviousTrash;
};

// --- The clipboard ---------------------------------------------------------------------------

TEST_F(FileOpsFixture, CopyAndCutPutExactlyTheSelectedLinesOnTheClipboard) {
    PlayListOf(List, {Q("a.wav"), Q("b.wav"), Q("c.wav")});
    Select(List, {0, 2});
    List.CopyToClipboard(false);
    // One line per selected item, in row order; the unselected b is left out, and copying leaves
    // the items in place.
    EXPECT_EQ(ClipboardText(), Q("[FILE=\"") + Path(Q("a.wav")) + Q("\", L=-1, P=0]\r\n") +
                                   Q("[FILE=\"") + Path(Q("c.wav")) + Q("\", L=-1, P=0]\r\n"));
    EXPECT_EQ(List.GetCount(), 3);

    // A cut in a play list copies without the mark and removes the items at once.
    List.CutToClipboard();
    EXPECT_EQ(ClipboardText(), Line(Path(Q("a.wav"))) + Line(Path(Q("c.wav"))));
    EXPECT_EQ(Names(List), QStringList{"b.wav"});

    // A cut in a folder view marks the text and only ghosts the items.
    List.OpenFolder(Dir.path());
    ASSERT_TRUE(tavtest::WaitForLoad(List));
    const int files = List.GetCount();
    const int b = Names(List).indexOf(Q("b.wav"));
    Select(List, {b});
    List.CutToClipboard();
    // The cut marker goes first, and the clipboard also carries the list's own MIME format. A
    // later paste checks for that format to tell a genuine cut from text that only looks like one.
    EXPECT_EQ(ClipboardText(), Q("%FileOp=Cut%\r\n") + Line(Path(Q("b.wav"))));
    EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasFormat(TPlayList::kCutMimeType));
    EXPECT_EQ(List.GetCount(), files);
    EXPECT_TRUE(List.ItemCut(b));
    List.CopyToClipboard(false);
    // The item is marked as cut but stays in the list until a later copy clears the mark.
    EXPECT_FALSE(List.ItemCut(b)) << "the next copy clears the marks";

    // Entries of a virtual location are never copied.
    SetClipboardText(Q("kept"));
    List.SetLocation(lkRoot);
    List.SelectAll();
    List.CopyToClipboard(false);
    EXPECT_EQ(ClipboardText(), Q("kept"));
}

TEST_F(FileOpsFixture, APasteIntoAPlayListGoesBeforeTheFocusedItemInClipboardOrder) {
    const QString x = MakeFile(Q("x.wav"));
    const QString y = MakeFile(Q("y.wav"));
    struct Case {
        const char* What;
        QString Text;
        int Focus;
        QStringList Expected;
        bool Message;
    };
    // Worked cases: a focus of 2 inserts before "c"; -1 appends at the end. A folder's cut marker
    // is ignored and x goes to the front. In the fourth case x is still pasted before the bad line
    // brings up the message. A CD track line adds an item called "Unknown Track".
    const Case cases[] = {
        {"at the focus", Line(x) + Line(y), 2, {"a", "b", "x.wav", "y.wav", "c", "d"}, false},
        {"without a focus", Line(x) + Line(y), -1, {"a", "b", "c", "d", "x.wav", "y.wav"}, false},
        {"a folder's cut",
         Q("%FileOp=Cut%\r\n") + Line(x),
         0,
         {"x.wav", "a", "b", "c", "d"},
         false},
        {"a line of no kind", Line(x) + Q("hello\r\n"), 0, {"x.wav", "a", "b", "c", "d"}, true},
        {"a CD track",
         Q("[CDID=77, T=3, L=750, P=0]\r\n"),
         -1,
         {"a", "b", "c", "d", "Unknown Track"},
         false},
    };
    for (const Case& c : cases) {
        PlayListOf(List, {Q("a"), Q("b"), Q("c"), Q("d")});
        List.SetItemIndex(c.Focus);
        SetClipboardText(c.Text);
        // A fresh recorder per case, so each case's expected messages are counted on their own.
        MessageBoxRecorder boxes;
        List.PasteFromClipboard();
        EXPECT_EQ(Names(List), c.Expected) << c.What;
        EXPECT_EQ(boxes.Texts(), c.Message ? QStringList{kInvalidData} : QStringList()) << c.What;
        // Pasting reads the clipboard but does not clear it.
        EXPECT_EQ(ClipboardText(), c.Text) << "the clipboard keeps its text";
    }
}

TEST_F(FileOpsFixture, APasteIntoAFolderCopiesOrAfterOurOwnConfirmedCutMovesTheFiles) {
    MakeFile(Q("src/a.wav"));
    MakeFile(Q("src/b.wav"));
    QDir().mkpath(Path(Q("dest")));
    // A second list, so there is a clipboard source separate from the destination folder.
    auto source = MakeList();
    source->OpenFolder(Path(Q("src")));
    ASSERT_TRUE(tavtest::WaitForLoad(*source));
    List.OpenFolder(Path(Q("dest")));
    ASSERT_TRUE(tavtest::WaitForLoad(List));

    // A copy.
    Select(*source, {0});
    source->CopyToClipboard(false);
    List.PasteFromClipboard();
    ASSERT_TRUE(tavtest::WaitForLoad(List));
    EXPECT_TRUE(QFileInfo::exists(Path(Q("src/a.wav"))));
    // The source file stays after a copy, and the destination folder is read again to show it.
    EXPECT_EQ(Names(List), QStringList{"a.wav"}) << "the folder is read again";

    // Text that says "cut" but is not our own cut is copied, never moved.
    SetClipboardText(Q("%FileOp=Cut%\r\n") + Line(Path(Q("src/b.wav"))));
    List.PasteFromClipboard();
    ASSERT_TRUE(tavtest::WaitForLoad(List));
    EXPECT_TRUE(QFileInfo::exists(Path(Q("src/b.wav"))));
    EXPECT_TRUE(QFileInfo::exists(Path(Q("dest/b.wav"))));
    // Removed so the later move of b is not blocked by a file already there.
    ASSERT_TRUE(QFile::remove(Path(Q("dest/b.wav"))));

    // Our own cut moves after the user saw the files; a "No" moves nothing.
    source->OpenFolder(Path(Q("src")));
    ASSERT_TRUE(tavtest::WaitForLoad(*source));
    Select(*source, {1});
    source->CutToClipboard();
    {
        // Answering No to the one question, which names the file, moves nothing. The cut stays on
        // the clipboard, so the next paste asks again.
        MessageBoxRecorder boxes({mrNo});
        List.PasteFromClipboard();
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_TRUE(boxes.Texts().front().contains(Path(Q("src/b.wav"))));
        EXPECT_TRUE(QFileInfo::exists(Path(Q("src/b.wav"))));
    }
    {
        MessageBoxRecorder boxes({mrYes});
        List.PasteFromClipboard();
        ASSERT_TRUE(tavtest::WaitForLoad(List));
        EXPECT_FALSE(QFileInfo::exists(Path(Q("src/b.wav"))));
        EXPECT_TRUE(QFileInfo::exists(Path(Q("dest/b.wav"))));
        EXPECT_EQ(Names(List), (QStringList{"a.wav", "b.wav"}));
    }

    // Lines no folder can take: CD tracks, relative paths, plain text.
    for (const QString& text : {Q("[CDID=77, T=3, L=750, P=0]\r\n"),
                                Q("[FILE=\"src/a.wav\", L=-1, P=0]\r\n"), Q("hello")}) {
        SetClipboardText(text);
        MessageBoxRecorder boxes;
        List.PasteFromClipboard();
        ASSERT_TRUE(tavtest::WaitForLoad(List));
        EXPECT_EQ(boxes.Texts(), QStringList{kInvalidData}) << text.toStdString();
    }
    EXPECT_EQ(Names(List), (QStringList{"a.wav", "b.wav"}));
}

// --- Renaming --------------------------------------------------------------------------------

TEST_F(FileOpsFixture, RenamingAFileKeepsItsExtensionUnlessANewOneIsTyped) {
    struct Case {
        const char* What;
        const char* Old;
        TMediaType Kind;
        const char* Typed;
        const char* Result; // nullptr: nothing renamed
        bool Warning;
    };
    // Worked cases: "two" keeps .mp3 and gives two.mp3; "four.wav" has a dot, so it replaces the
    // extension. A folder gets no extension. A separator, "..", or an empty name is refused with
    // one message box.
    const Case cases[] = {
        {"a base name", "one.mp3", mtFile, "two", "two.mp3", false},
        {"a name with a dot", "three.mp3", mtFile, "four.wav", "four.wav", false},
        {"a folder", "Old Folder", mtFolder, "New", "New", false},
        {"a separator", "five.mp3", mtFile, "../five", nullptr, true},
        {"dot dot", "six.mp3", mtFile, "..", nullptr, true},
        {"nothing", "seven.mp3", mtFile, "", nullptr, true},
    };
    // All cases go into one new play list, so row i holds case i.
    List.NewPlayList(false);
    for (const Case& c : cases) {
        if (c.Kind == mtFolder)
            QDir().mkpath(Path(Q(c.Old)));
        else
            MakeFile(Q(c.Old));
        ASSERT_TRUE(List.GetList()->AddObject(c.Kind, -1, false, Path(Q(c.Old)), -1, -1));
    }
    List.UpdateItems();
    // Cleared after filling, so the check below sees only what the renames did.
    List.GetList()->Modified = false;
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const Case& c = cases[i];
        MessageBoxRecorder boxes;
        List.Edit(i, Q(c.Typed));
        TTAVObject* item = List.GetList()->GetItem(i);
        // The expected path is the new name if the rename happened, and the old name otherwise.
        const QString expected = Path(Q(c.Result ? c.Result : c.Old));
        EXPECT_EQ(item->FileName, expected) << c.What;
        EXPECT_TRUE(QFileInfo::exists(expected)) << c.What;
        EXPECT_EQ(Names(List).at(i), QFileInfo(expected).fileName()) << c.What;
        EXPECT_EQ(boxes.Boxes().size(), c.Warning ? 1u : 0u) << c.What;
    }
    EXPECT_FALSE(List.GetList()->Modified) << "a rename is no change of the play list";
    EXPECT_FALSE(List.FileOpRunning);

    // A file that has gone is not renamed.
    ASSERT_TRUE(QFile::remove(Path(Q("two.mp3"))));
    MessageBoxRecorder boxes;
    List.Edit(0, Q("eight"));
    EXPECT_EQ(boxes.Texts(), QStringList{"The file or folder you tried to rename does not exist."});
    EXPECT_FALSE(QFileInfo::exists(Path(Q("eight.mp3"))));
}

TEST_F(FileOpsFixture, ThePlayingFileIsReleasedRenamedAndResumedOnItsNewPath) {
    PlayListOf(List, {Q("song.mp3"), Q("other.mp3")});
    // Playback records "release" before a file operation and "resume" with a path after it.
    Play(List, 0);
    List.Edit(0, Q("renamed"));
    EXPECT_EQ(Playback, (QStringList{"release", "resume " + Path(Q("renamed.mp3"))}));
    // A refused rename resumes on the old path.
    Playback.clear();
    // A file already named taken.mp3 blocks renaming to "taken", so playback resumes on
    // renamed.mp3, the path in use at that point.
    MakeFile(Q("taken.mp3"));
    {
        MessageBoxRecorder boxes;
        List.Edit(0, Q("taken"));
        EXPECT_EQ(boxes.Boxes().size(), 1u);
    }
    EXPECT_EQ(Playback, (QStringList{"release", "resume " + Path(Q("renamed.mp3"))}));
    // Another item renames without touching playback.
    Playback.clear();
    // Renaming an item that is not playing adds nothing to Playback.
    List.Edit(1, Q("moved"));
    EXPECT_TRUE(Playback.isEmpty());
}

TEST_F(FileOpsFixture, TheEditorInTheViewRenames) {
    PlayListOf(List, {Q("song.mp3")});
    EXPECT_TRUE(List.CanEdit(0));
    // Row 1 does not exist in a one-item list, so it cannot be edited.
    EXPECT_FALSE(List.CanEdit(1));
    List.EditCaption(0);
    ASSERT_TRUE(List.IsEditing());
    auto* editor = Editor(List, 0);
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->text(), Q("song.mp3"));
    editor->setText(Q("tune"));
    // The view commits the text once the key has been handled.
    QTest::keyClick(editor, Qt::Key_Return);
    // Waits up to 5000 ms for the editor to close after the key is handled.
    EXPECT_TRUE(tavtest::WaitFor([this] { return !List.IsEditing(); }, 5000));
    EXPECT_TRUE(QFileInfo::exists(Path(Q("tune.mp3"))));
    EXPECT_EQ(Names(List), QStringList{"tune.mp3"});
    // F2 on the view starts the editor too; Esc leaves the name as it was.
    List.SetItemIndex(0);
    QTest::keyClick(List.ActiveView(), Qt::Key_F2);
    ASSERT_TRUE(List.IsEditing());
    editor = Editor(List, 0);
    ASSERT_TRUE(editor);
    editor->setText(Q("other"));
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_TRUE(tavtest::WaitFor([this] { return !List.IsEditing(); }, 5000));
    EXPECT_EQ(Names(List), QStringList{"tune.mp3"});
}

TEST_F(FileOpsFixture, ATrackIsNamedInTheCDTextDatabase) {
    QStringList database{Q("[77]"), Q("Name=Blue"), Q("Track1=One"), Q("Track2=Two")};
    // Held through a pointer so that setting it to null later makes the handler report that there
    // is no database.
    QStringList* text = &database;
    int saves = 0;
    int changes = 0;
    List.OnGetCDDBData = [&](QObject*, QStringList*& SL) { SL = text; };
    QObject::connect(&List, &TPlayList::SaveCDDBData, [&](QObject*) { ++saves; });
    QObject::connect(&List, &TPlayList::CDChange, [&](QObject*) { ++changes; });
    // Reports disc 88 with two tracks, which supplies a block for a disc the database lacks.
    List.OnGetCDInfo = [](QObject*, int& cdid, int& tracks) {
        cdid = 88;
        tracks = 2;
    };
    List.NewPlayList(false);
    ASSERT_TRUE(List.GetList()->AddObject(mtCDTrack, -1, false, QString(), 77, 2));
    ASSERT_TRUE(List.GetList()->AddObject(mtCDTrack, -1, false, QString(), 88, 1));
    List.UpdateItems();
    List.Edit(0, Q("Deux"));
    EXPECT_EQ(database.at(3), Q("Track2=Deux"));
    EXPECT_EQ(Names(List).at(0), Q("Deux"));
    // A disc the database does not know gets its block from the disc in the drive.
    List.Edit(1, Q("Premier"));
    EXPECT_TRUE(database.contains(Q("[88]")));
    EXPECT_TRUE(database.contains(Q("Track1=Premier")));
    // One save and one CD change for each of the two renames.
    EXPECT_EQ(saves, 2);
    EXPECT_EQ(changes, 2);
    // Without a database nothing changes.
    text = nullptr;
    List.Edit(0, Q("Zwei"));
    EXPECT_EQ(Names(List).at(0), Q("Deux"));
}

// --- New folders -----------------------------------------------------------------------------

TEST_F(FileOpsFixture, ANewFolderTakesTheFirstFreeNameAndOpensItForNaming) {
    QDir().mkpath(Path(Q("Here/New Folder")));
    QDir().mkpath(Path(Q("Here/New Folder 2")));
    MakeFile(Q("Here/a.wav"));
    List.OpenFolder(Path(Q("Here")));
    ASSERT_TRUE(tavtest::WaitForLoad(List));
    // "New Folder" and "New Folder 2" are taken, so the first free name is "New Folder 3".
    EXPECT_EQ(List.GetNewFolderName(), Path(Q("Here/New Folder 3")));
    // The new folder becomes the last row, gets the focus, and opens in the editor for naming.
    List.NewFolder();
    EXPECT_TRUE(QFileInfo(Path(Q("Here/New Folder 3"))).isDir());
    EXPECT_EQ(Names(List).last(), Q("New Folder 3"));
    EXPECT_TRUE(List.IsEditing());
    EXPECT_EQ(List.GetItemIndex(), List.GetCount() - 1);
    EXPECT_FALSE(List.FileOpRunning);
    auto* editor = Editor(List, List.GetCount() - 1);
    ASSERT_TRUE(editor);
    editor->setText(Q("Live"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(tavtest::WaitFor([this] { return !List.IsEditing(); }, 5000));
    EXPECT_TRUE(QFileInfo(Path(Q("Here/Live"))).isDir()) << "a folder gets no extension";

    // With 2 through 100 taken and the plain name freed, the plain name is chosen again. Once it
    // is taken too, GetNewFolderName throws rather than try 101.
    for (int n = 2; n <= 100; ++n)
        QDir().mkpath(Path(Q("Here/New Folder %1").arg(n)));
    ASSERT_TRUE(QDir().rmdir(Path(Q("Here/New Folder"))));
    EXPECT_EQ(List.GetNewFolderName(), Path(Q("Here/New Folder")));
    QDir().mkpath(Path(Q("Here/New Folder")));
    EXPECT_THROW(List.GetNewFolderName(), EPlayListError);
}

// --- Deleting, copying and moving ------------------------------------------------------------

TEST_F(FileOpsFixture, DeletingGoesToTheTrashOrAfterAQuestionForGood) {
    MakeFile(Q("f/a.wav"));
    MakeFile(Q("f/b.wav"));
    MakeFile(Q("f/c.wav"));
    List.OpenFolder(Path(Q("f")));
    ASSERT_TRUE(tavtest::WaitForLoad(List));
    Select(List, {0});
    {
        // Deleting to the trash asks one question; after Yes the file is in Trash, its row is gone
        // and the selection is empty.
        MessageBoxRecorder boxes({mrYes});
        List.DeleteSelected(true);
        EXPECT_EQ(boxes.Boxes().size(), 1u);
    }
    EXPECT_TRUE(QFileInfo::exists(Trash() + Q("/a.wav")));
    EXPECT_EQ(Names(List), (QStringList{"b.wav", "c.wav"}));
    EXPECT_EQ(List.SelCount(), 0);
    // Shift+Del: for good, after a question that names the files; "No" keeps them and the items.
    Select(List, {0, 1});
    {
        // Deleting for good asks a question that says "permanently" and names each file; answering
        // No keeps both the files and the rows.
        MessageBoxRecorder boxes({mrNo});
        List.DeleteSelected(false);
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_TRUE(boxes.Texts().front().contains(Q("permanently")));
        EXPECT_TRUE(boxes.Texts().front().contains(Path(Q("f/b.wav"))));
        EXPECT_TRUE(boxes.Texts().front().contains(Path(Q("f/c.wav"))));
    }
    EXPECT_TRUE(QFileInfo::exists(Path(Q("f/b.wav"))));
    EXPECT_EQ(List.GetCount(), 2);

    // In a play list the question names the files.
    PlayListOf(List, {Q("f/b.wav"), Q("f/c.wav")});
    Select(List, {1});
    {
        MessageBoxRecorder boxes({mrYes});
        List.DeleteSelected(true);
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_TRUE(boxes.Texts().front().contains(Path(Q("f/c.wav"))));
    }
    EXPECT_TRUE(QFileInfo::exists(Trash() + Q("/c.wav")));
    EXPECT_EQ(Names(List), QStringList{"b.wav"});

    // A CD's tracks are never deleted.
    List.GetList()->Modified = false;
    List.OnGetCDDBData = [](QObject*, QStringList*& SL) { SL = nullptr; };
    List.GetLocationList()->SetLocation(lkCD);
    MessageBoxRecorder boxes;
    // Tracks in the CD location are refused with this message.
    List.DeleteSelected(true);
    EXPECT_EQ(boxes.Texts(), QStringList{"You cannot delete tracks from a CD."});
}

TEST_F(FileOpsFixture, MovingThePlayingFileOntoAnotherListsFolderCarriesThePlayingMark) {
    MakeFile(Q("one/song.mp3"));
    MakeFile(Q("one/other.mp3"));
    QDir().mkpath(Path(Q("two")));
    auto target = MakeList();
    List.OpenFolder(Path(Q("one")));
    ASSERT_TRUE(tavtest::WaitForLoad(List));
    target->OpenFolder(Path(Q("two")));
    ASSERT_TRUE(tavtest::WaitForLoad(*target));
    // Rows are in name order, so the song is row 1.
    ASSERT_EQ(Names(List), (QStringList{"other.mp3", "song.mp3"}));
    Play(List, 1);
    Select(List, {1});
    // The test owns the drag data and frees it when the unique_ptr goes out of scope.
    std::unique_ptr<QMimeData> data(List.DragData());
    target->DragDrop(List.ActiveView(), data.get(), QPoint(5, 300));
    ASSERT_TRUE(tavtest::WaitForLoad(*target));
    // The moved file resumes at its new path in the target folder.
    EXPECT_EQ(Playback, (QStringList{"release", "resume " + Path(Q("two/song.mp3"))}));
    EXPECT_EQ(Names(*target), QStringList{"song.mp3"});
    // The playing mark moves with the file: the target's item 0 now plays, and the source has no
    // playing item.
    EXPECT_EQ(target->GetList()->ItemIndex(), 0);
    EXPECT_EQ(List.GetList()->ItemIndex(), -1);
    EXPECT_EQ(Names(List), QStringList{"other.mp3"});

    // A move that fails resumes on the old place and leaves the list as it was.
    Playback.clear();
    // A folder named other.mp3 in the target blocks the move of the file with that name.
    QDir().mkpath(Path(Q("two/other.mp3")));
    Play(List, 0);
    Select(List, {0});
    {
        MessageBoxRecorder boxes;
        List.MoveSelectionTo(Path(Q("two")), target.get());
        EXPECT_EQ(boxes.Boxes().size(), 1u);
    }
    // After the failed move, playback resumes at the old path, and the file and its row stay where
    // they were.
    EXPECT_EQ(Playback, (QStringList{"release", "resume " + Path(Q("one/other.mp3"))}));
    EXPECT_EQ(Names(List), QStringList{"other.mp3"});
    EXPECT_TRUE(QFileInfo(Path(Q("one/other.mp3"))).isFile());
    EXPECT_FALSE(List.FileOpRunning);
}

TEST_F(FileOpsFixture, CopyingLeavesTheItemsAndPartialFailureChangesNothing) {
    PlayListOf(List, {Q("a.wav"), Q("b.wav"), Q("c.wav")});
    QDir().mkpath(Path(Q("copies")));
    Select(List, {0, 2});
    // Copying to a folder with no target list leaves all three items in the play list.
    List.CopySelectionTo(Path(Q("copies")), nullptr);
    EXPECT_TRUE(QFileInfo::exists(Path(Q("copies/a.wav"))));
    EXPECT_TRUE(QFileInfo::exists(Path(Q("copies/c.wav"))));
    EXPECT_EQ(List.GetCount(), 3);

    // The second of two files meets a folder of its name: the move fails, and the list keeps
    // every item even though the first file went.
    QDir().mkpath(Path(Q("moved/b.wav")));
    Select(List, {0, 1});
    {
        MessageBoxRecorder boxes;
        // A with a folder named after b in the target: the call returns false, and all three items
        // stay even though a's file has already gone.
        EXPECT_FALSE(List.PerformFileOpOnSelection(1, Path(Q("moved")), nullptr, true));
    }
    EXPECT_EQ(Names(List), (QStringList{"a.wav", "b.wav", "c.wav"}));
    // Code 3 throws; code 2 throws once the list shows the root location.
    EXPECT_THROW(List.PerformFileOpOnSelection(3, Path(Q("moved")), nullptr, true), EPlayListError);
    List.GetList()->Modified = false;
    List.SetLocation(lkRoot);
    EXPECT_THROW(List.PerformFileOpOnSelection(2, Path(Q("moved")), nullptr, true), EPlayListError);
}

} // namespace
