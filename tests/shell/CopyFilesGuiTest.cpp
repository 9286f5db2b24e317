// The copy and move dialog over real files and folders in a temporary folder: the texts of both
// modes, what the combo box offers, the folder tree following the lists and the typed text,
// copying and moving through the dialog's choice (also the playing file), new folders made on
// request, refused targets with nothing made, a move that does not complete with nothing lost,
// and the layout down to the smallest size.
#include "shell/dialogs/CopyFiles.h"

#include "base/FolderTree.h"
#include "base/LnkLabel.h"
#include "base/SHHelp.h"
#include "catalogue/views/PlayList.h"
#include "platform/cd/CdDrive.h"
#include "platform/desktop/ShellInfo.h"
#include "playback/Player.h"
#include "tests/support/CdImageFixture.h"
#include "tests/support/PlayListLoads.h"
#include "tests/support/TestSupport.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using tavtest::DialogAnswerer;
using tavtest::MessageBoxRecorder;
using tavtest::WaitFor;

namespace {

// The registry key every CopyFilesHost here carries; the combo test writes its "Favorite Folders"
// list under this same key so that the dialog reads it back.
const QString kRegKey = QStringLiteral("Software\\Orsvik\\Tavelin");
// Compared word for word with what MessageBoxRecorder captured, so any change to the dialog's
// wording must be made here too.
const QString kNoFiles =
    QStringLiteral("At least one of the selected items must be a file or a folder.");
// The question asked before a typed folder that does not exist is made; the answers queued in a
// MessageBoxRecorder decide whether it is made.
const QString kCreate =
    QStringLiteral("The specified folder does not exist. Would you like to create it?");

// Returns the whole content, or the marker "<missing>" when the file cannot be opened, so a
// missing file never compares equal to expected bytes. An empty file that exists still gives an
// empty array.
QByteArray Bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Each test gets a fresh temporary folder holding "src" and "dest", an active play list to select
// from and a second list standing for the other pane.
class CopyFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An ASSERT in SetUp ends the test before any body runs, so no test works outside a valid
        // temporary folder.
        ASSERT_TRUE(Dir.isValid());
        ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("src"))));
        ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("dest"))));
        Active = std::make_unique<TPlayList>();
        // The list asks for its database through this callback and gets the fixture's Database,
        // which stays empty and lives as long as the fixture.
        Active->OnGetCDDBData = [this](QObject*, QStringList*& SL) { SL = &Database; };
        // Makes the active list a play list location, so the tests can put any path, or a CD
        // track, straight into it with AddObject.
        Active->GetLocationList()->SetLocation(lkPlayList);
        // Left without a location; the combo test opens a folder in it to give the other pane a
        // path.
        Other = std::make_unique<TPlayList>();
    }

    // An absolute path inside the temporary folder; the name may contain subfolders, such as
    // "src/sub".
    QString Path(const QString& name) const { return Dir.filePath(name); }
    // Always writes into "src". It uses EXPECT rather than ASSERT because gtest's ASSERT macros
    // need a function that returns void, and this one returns the path.
    QString MakeFile(const QString& name, const QByteArray& bytes = "sound") {
        const QString path = Path(QStringLiteral("src/") + name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // Appends at index -1. cdid and track are passed only for mtCDTrack items. A failed ASSERT
    // here leaves only this helper, not the calling test.
    void Add(TMediaType kind, const QString& path, int cdid = 0, int track = 0) {
        ASSERT_TRUE(Active->GetList()->AddObject(kind, -1, false, path, cdid, track));
    }
    // Brings the view up to date with the items just added to GetList() before selecting, so the
    // new rows are part of the selection.
    void SelectAll() {
        Active->UpdateItems();
        Active->SelectAll();
    }
    // A host built fresh for each dialog: Active is the source of the selection, Other the second
    // pane, and kRegKey the place the favourites are read from.
    CopyFilesHost Host() { return CopyFilesHost{Active.get(), Other.get(), kRegKey}; }
    // Types Text into the dialog's box and presses its OK button.
    static void TypeAndPress(QDialog& dialog, const QString& text) {
        // Found by object name, so the dialog's combo box must keep the name "ComboBox" and its OK
        // button the name "btnOK".
        auto* combo = tavtest::DialogChild<QComboBox>(dialog, "ComboBox");
        combo->setEditText(text);
        tavtest::DialogChild<QPushButton>(dialog, "btnOK")->click();
    }

    // Declared first, so it is destroyed last, after the lists and the temporary folder are gone.
    tavtest::ScopedXdgHome Home;
    // QTemporaryDir removes the folder and all that the test moved into it when the fixture is
    // destroyed.
    QTemporaryDir Dir;
    QStringList Database;
    std::unique_ptr<TPlayList> Active;
    std::unique_ptr<TPlayList> Other;
};

TEST_F(CopyFilesTest, EachModeShowsItsTexts) {
    // Mode 0 is copy and mode 1 is move, the same values CopyOrMoveSelection takes as its second
    // argument.
    const struct {
        std::uint8_t Mode;
        const char *Button, *Caption, *Label;
    } cases[] = {
        {0, "&Copy", "Copy Files", "Copy the selected files to this folder:"},
        {1, "&Move", "Move Files", "Move the selected files to this folder:"},
    };
    for (const auto& c : cases) {
        // A new dialog for each mode; Mode is set before show(), and the texts are checked only
        // once the window is exposed.
        TfrmCopyFiles dialog(Host());
        dialog.Mode = c.Mode;
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        EXPECT_EQ(dialog.btnOK->text(), QString::fromLatin1(c.Button));
        EXPECT_EQ(dialog.windowTitle(), QString::fromLatin1(c.Caption));
        EXPECT_EQ(dialog.Label1->text(), QString::fromLatin1(c.Label));
        // Nothing chosen yet: nothing to press.
        EXPECT_FALSE(dialog.btnOK->isEnabled());
        // The box starts empty because the active list shows no folder; compare the tree test,
        // where a folder location fills it.
        EXPECT_TRUE(dialog.ComboBox->currentText().isEmpty());
    }
}

TEST_F(CopyFilesTest, OnlyFilesAndFoldersOpenTheDialog) {
    // The CD id is worked out from the disc's table of contents: its total length, its track count
    // and the length of track 1.
    const tavtest::CdImage& disc = tavtest::ThreeToneDisc();
    const std::optional<CdToc> toc = CdDrive(disc.Cue).ReadToc();
    ASSERT_TRUE(toc.has_value());
    const int cdid = CDIdentity(toc->LengthMs(), toc->TrackCount(), toc->TrackLengthMs(1));
    // CD tracks have no path, so neither can be copied or moved as a file.
    Add(mtCDTrack, QString(), cdid, 1);
    Add(mtCDTrack, QString(), cdid, 2);
    SelectAll();
    {
        // Tracks alone: the box, and no dialog (an unexpected dialog fails the test).
        MessageBoxRecorder boxes;
        // Built with no answers, so it only records which dialogs appear; here none should.
        DialogAnswerer none;
        CopyOrMoveSelection(Host(), 0);
        EXPECT_EQ(boxes.Texts(), QStringList{kNoFiles});
        EXPECT_TRUE(none.Shown().isEmpty());
    }
    // A file among the tracks: the dialog, and the list copies what it can.
    const QString file = MakeFile(QStringLiteral("one.mp3"));
    Add(mtFile, file);
    SelectAll();
    const QString dest = Path(QStringLiteral("dest"));
    MessageBoxRecorder boxes;
    // The single queued handler runs when the dialog shows: it types dest and presses OK.
    DialogAnswerer answer({[&](QDialog& d) { TypeAndPress(d, dest); }});
    CopyOrMoveSelection(Host(), 0);
    EXPECT_EQ(answer.Shown(), QStringList{QStringLiteral("frmCopyFiles")});
    // On failure the joined texts of the boxes are printed, which tells which refusal came up.
    EXPECT_TRUE(boxes.Texts().isEmpty()) << boxes.Texts().join(u'|').toStdString();
    EXPECT_TRUE(QFileInfo::exists(dest + QStringLiteral("/one.mp3")));
    EXPECT_TRUE(QFileInfo::exists(file));
    // Exactly one entry in dest: the file went over and neither CD track left anything there.
    EXPECT_EQ(QDir(dest).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size(), 1);
    // A copy removes nothing from the list: the two tracks and the file are all still there.
    EXPECT_EQ(Active->GetList()->Count(), 3);

    // The actions follow the selection.
    EXPECT_TRUE(CopyOrMoveSelectionEnabled(Active.get()));
    Active->SelectNone();
    EXPECT_FALSE(CopyOrMoveSelectionEnabled(Active.get()));
    // A null list yields false rather than being dereferenced.
    EXPECT_FALSE(CopyOrMoveSelectionEnabled(nullptr));
}

TEST_F(CopyFilesTest, MovesFilesAndFoldersIntoTheChosenFolder) {
    const QString a = MakeFile(QStringLiteral("a.mp3"), "aaaa");
    const QString b = MakeFile(QStringLiteral("b.ogg"), "bbbbbbbb");
    const QString sub = Path(QStringLiteral("src/sub"));
    // mkpath makes both "sub" and "sub/deeper", so the moved folder has a child folder to bring
    // along.
    ASSERT_TRUE(QDir().mkpath(sub + QStringLiteral("/deeper")));
    Add(mtFile, a);
    Add(mtFile, b);
    Add(mtFolder, sub);
    // This fourth item is added but never selected, so it must stay both in place and in the list.
    Add(mtFile, MakeFile(QStringLiteral("stays.mp3")));
    Active->UpdateItems();
    // Rows follow the order of Add, so rows 0 to 2 are a.mp3, b.ogg and the folder sub.
    for (int i = 0; i < 3; ++i)
        Active->SetItemSelected(i, true);
    const QString dest = Path(QStringLiteral("dest"));
    MessageBoxRecorder boxes;
    // A trailing "/" is typed on purpose; the move must still land inside dest.
    DialogAnswerer answer({[&](QDialog& d) { TypeAndPress(d, dest + u'/'); }});
    CopyOrMoveSelection(Host(), 1);
    EXPECT_TRUE(boxes.Texts().isEmpty()) << boxes.Texts().join(u'|').toStdString();
    EXPECT_EQ(Bytes(dest + QStringLiteral("/a.mp3")), QByteArray("aaaa"));
    EXPECT_EQ(Bytes(dest + QStringLiteral("/b.ogg")), QByteArray("bbbbbbbb"));
    // The folder arrives with its child, which shows that the whole tree was moved and not only
    // the top folder.
    EXPECT_TRUE(QFileInfo(dest + QStringLiteral("/sub/deeper")).isDir());
    EXPECT_FALSE(QFileInfo::exists(a));
    EXPECT_FALSE(QFileInfo::exists(sub));
    // The moved items left the list; the one not selected stayed.
    ASSERT_EQ(Active->GetList()->Count(), 1);
    EXPECT_EQ(QFileInfo(Active->GetList()->GetItem(0)->FileName).fileName(),
              QStringLiteral("stays.mp3"));
}

TEST_F(CopyFilesTest, ThePlayingFileIsLetGoAndTakenAgain) {
    const QString playing = MakeFile(QStringLiteral("playing.mp3"), "now");
    Add(mtFile, playing);
    Active->UpdateItems();
    // Setting the item index makes the item the playing object, as the ASSERT on the next line
    // confirms.
    Active->GetList()->SetItemIndex(0);
    ASSERT_EQ(Active->GetList()->PlayingObject(), Active->GetList()->GetItem(0));
    QStringList events;
    // Both handlers append to events, so the test sees the order of the stop and the resume, and
    // the path given back.
    QObject::connect(Active.get(), &TPlayList::StopPlaybackAndReleaseFileHandle,
                     [&](QObject*) { events << QStringLiteral("stop"); });
    QObject::connect(
        Active.get(), &TPlayList::ResumePlaybackAndLockFile,
        [&](QObject*, const QString& name) { events << QStringLiteral("resume ") + name; });
    const QString dest = Path(QStringLiteral("dest"));

    // A file of that name waits in the folder and may not be replaced: nothing moves, nothing is
    // lost, and the file plays on from where it was.
    const QString blocker = dest + QStringLiteral("/playing.mp3");
    // Opening the file for writing makes it with zero bytes; the temporary QFile closes it again
    // at the end of the statement.
    ASSERT_TRUE(QFile(blocker).open(QIODevice::WriteOnly));
    Active->SetItemSelected(0, true);
    {
        // Two queued answers, both No, so every box this refused move raises is declined.
        MessageBoxRecorder boxes({mrNo, mrNo});
        DialogAnswerer answer({[&](QDialog& d) { TypeAndPress(d, dest); }});
        CopyOrMoveSelection(Host(), 1);
        // Stop comes first and resume follows with the original path, because the file never left
        // its place.
        EXPECT_EQ(events,
                  (QStringList{QStringLiteral("stop"), QStringLiteral("resume ") + playing}));
        EXPECT_EQ(Bytes(playing), QByteArray("now"));
        // The blocker still holds zero bytes, so nothing was written over it.
        EXPECT_EQ(QFileInfo(blocker).size(), 0);
        EXPECT_EQ(Active->GetList()->Count(), 1);
    }

    // With the blocker gone, the same move is tried again with no box expected.
    ASSERT_TRUE(QFile::remove(blocker));
    events.clear();
    // The item is selected again before the second try.
    Active->SetItemSelected(0, true);
    MessageBoxRecorder boxes;
    DialogAnswerer answer({[&](QDialog& d) { TypeAndPress(d, dest); }});
    CopyOrMoveSelection(Host(), 1);
    // This time the resume carries the new path, which is the place the file now lives.
    EXPECT_EQ(events, (QStringList{QStringLiteral("stop"), QStringLiteral("resume ") + blocker}));
    EXPECT_EQ(Bytes(blocker), QByteArray("now"));
    EXPECT_FALSE(QFileInfo::exists(playing));
    // The moved item has left the active list.
    EXPECT_EQ(Active->GetList()->Count(), 0);
}

TEST_F(CopyFilesTest, ThePlayingMarkFollowsTheFileIntoTheReceivingList) {
    // Moving onto a folder of another list (as a drop does): when that list holds the moved
    // file, it becomes the playing list's item there.
    const QString playing = MakeFile(QStringLiteral("playing.mp3"), "now");
    Add(mtFile, playing);
    Add(mtFile, MakeFile(QStringLiteral("other.mp3")));
    Active->UpdateItems();
    Active->GetList()->SetItemIndex(0);
    const QString moved = Path(QStringLiteral("dest/playing.mp3"));
    // A receiving list that already names the file's future path, at row 1 after "x.mp3".
    TPlayList target;
    target.GetLocationList()->SetLocation(lkPlayList);
    ASSERT_TRUE(target.GetList()->AddObject(mtFile, -1, false, Path("dest/x.mp3"), 0, 0));
    ASSERT_TRUE(target.GetList()->AddObject(mtFile, -1, false, moved, 0, 0));
    target.UpdateItems();
    Active->SetItemSelected(0, true);
    MessageBoxRecorder boxes;
    // Called directly with the target list, as a drop would call it; 1 is the move code, as in
    // CopyOrMoveSelection.
    EXPECT_TRUE(Active->PerformFileOpOnSelection(1, Path(QStringLiteral("dest")), &target, true));
    EXPECT_EQ(Bytes(moved), QByteArray("now"));
    EXPECT_EQ(Active->GetList()->Count(), 1);
    // The playing mark leaves the source list; "other.mp3" remains there without it.
    EXPECT_EQ(Active->GetList()->ItemIndex(), -1);
    // The mark moves to row 1, the item in the target list that names the moved path.
    EXPECT_EQ(target.GetList()->ItemIndex(), 1);

    // A virtual location has no files to move.
    TPlayList desktop;
    // A list at the root location has no real folder behind it, so any file operation on it throws
    // EPlayListError.
    desktop.GetLocationList()->SetLocation(lkRoot);
    EXPECT_THROW(desktop.PerformFileOpOnSelection(2, Path(QStringLiteral("dest")), nullptr, true),
                 EPlayListError);
}

TEST_F(CopyFilesTest, TypedFoldersAreMadeOneLevelDownOrRefused) {
    const QString file = MakeFile(QStringLiteral("x.mp3"));
    Add(mtFile, file);
    SelectAll();
    const QString dest = Path(QStringLiteral("dest"));
    // "Music" typed alone would be resolved against the working folder; making sure it is absent
    // first gives the NotMade check meaning.
    const QString cwdMusic = QDir::current().filePath(QStringLiteral("Music"));
    ASSERT_FALSE(QFileInfo::exists(cwdMusic));
    const struct {
        const char* What;
        QString Typed;
        std::deque<int> Answers;
        QStringList Boxes;
        bool Closes;
        QString Made; // a folder that exists afterwards; "" for none
        // A folder that must not exist afterwards; an empty value skips this check.
        QString NotMade;
    } cases[] = {
        {"No to making it",
         dest + QStringLiteral("/later"),
         {mrNo},
         {kCreate},
         false,
         {},
         dest + QStringLiteral("/later")},
        {"two levels",
         dest + QStringLiteral("/a/b"),
         {mrYes},
         {kCreate, "Could not create folder"},
         false,
         {},
         dest + QStringLiteral("/a")},
        {"relative",
         QStringLiteral("Music"),
         {},
         {"Type the full path of the folder, beginning "
          "with \"/\"."},
         false,
         {},
         cwdMusic},
        {"one level",
         dest + QStringLiteral("/new//./"),
         {mrYes},
         {kCreate},
         true,
         dest + QStringLiteral("/new"),
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        MessageBoxRecorder boxes(c.Answers);
        bool stayedOpen = false;
        // The handler types the text and presses OK. If the dialog did not accept, it stayed open
        // after a refusal, and reject() ends its loop so CopyOrMoveSelection can return.
        DialogAnswerer answer({[&](QDialog& d) {
            TypeAndPress(d, c.Typed);
            stayedOpen = d.result() != QDialog::Accepted;
            if (stayedOpen) d.reject();
        }});
        // Every case is a copy, so x.mp3 stays in src and can be copied again in the next case.
        CopyOrMoveSelection(Host(), 0);
        EXPECT_EQ(boxes.Texts(), c.Boxes);
        // Only the "one level" case closes the dialog; each refused case leaves it open.
        EXPECT_EQ(stayedOpen, !c.Closes);
        if (!c.Made.isEmpty()) {
            EXPECT_TRUE(QFileInfo(c.Made).isDir());
            // The folder that was made must also have received the copied file.
            EXPECT_TRUE(QFileInfo::exists(c.Made + QStringLiteral("/x.mp3")));
        }
        if (!c.NotMade.isEmpty()) {
            EXPECT_FALSE(QFileInfo::exists(c.NotMade));
        }
    }
}

// "/a//b/../c/" becomes "/a/c": the double slash is merged, ".." removes "b" and the trailing "/"
// goes. A bare "~" or "~/" expands to the home folder, while "~other", relative text and empty
// text all give "".
TEST_F(CopyFilesTest, TypedPathsAreCleanedAndMustBeFull) {
    const struct {
        QString Text, Folder;
    } cases[] = {
        {"/a//b/../c/", "/a/c"},
        {"~", QDir::homePath()},
        {"~/Music", QDir::homePath() + QStringLiteral("/Music")},
        {"Music", ""},
        {"./x", ""},
        {"~other/x", ""},
        {"", ""},
    };
    // The typed text is printed with each failure, so it shows which case went wrong.
    for (const auto& c : cases)
        EXPECT_EQ(TfrmCopyFiles::TypedFolder(c.Text), c.Folder) << c.Text.toStdString();
}

TEST_F(CopyFilesTest, TheComboOffersTheOtherPaneAndTheFavourites) {
    const QString other = Path(QStringLiteral("other"));
    // Differs from "other" only in case; both folders exist side by side because the names are
    // compared case-sensitively.
    const QString upper = Path(QStringLiteral("OTHER"));
    const QString fav = Path(QStringLiteral("fav"));
    for (const QString& path : {other, upper, fav})
        ASSERT_TRUE(QDir().mkpath(path));
    // Opened with a trailing "/", which is then offered without it.
    Other->OpenFolder(other + u'/');
    ASSERT_TRUE(tavtest::WaitForLoad(*Other));
    ASSERT_TRUE(IsFolderLocation(Other->GetLocation()));
    // The same folder again (also with its trailing "/") is offered once; a name that differs
    // only in case is another folder here.
    tavtest::WriteNumberedList(kRegKey, QStringLiteral("Favorite Folders"),
                               {fav, upper, other + u'/', other});
    TfrmCopyFiles dialog(Host());
    QStringList offered;
    for (int i = 0; i < dialog.ComboBox->count(); ++i)
        offered << dialog.ComboBox->itemText(i);
    // The other pane's folder comes first; then the favourites in their order, with both spellings
    // of "other" dropped as already offered and "OTHER" kept.
    EXPECT_EQ(offered, (QStringList{other, fav, upper}));
    EXPECT_TRUE(dialog.ComboBox->currentText().isEmpty());

    // The other pane is the active one: it is not offered as its own target.
    TfrmCopyFiles same(CopyFilesHost{Other.get(), Other.get(), kRegKey});
    QStringList own;
    for (int i = 0; i < same.ComboBox->count(); ++i)
        own << same.ComboBox->itemText(i);
    // With no other pane offered, "other" comes from the favourites: the "other/" entry appears
    // once, without its slash, and the later duplicate is dropped.
    EXPECT_EQ(own, (QStringList{fav, upper, other}));
}

TEST_F(CopyFilesTest, TheTreeFollowsTheListsAndTheText) {
    // The active list shows no folder: the desktop and My Computer are open, nothing chosen.
    {
        TfrmCopyFiles dialog(Host());
        QTreeWidgetItem* desktop = dialog.TreeView->DesktopNode();
        ASSERT_TRUE(desktop);
        EXPECT_EQ(desktop->text(0), GetSpecialFolderDisplayName(0));
        ASSERT_EQ(desktop->childCount(), 1);
        QTreeWidgetItem* computer = desktop->child(0);
        EXPECT_EQ(computer->text(0), GetSpecialFolderDisplayName(17));
        EXPECT_TRUE(computer->isExpanded());
        QStringList places;
        for (int i = 0; i < computer->childCount(); ++i)
            places << FolderTree::NodePath(computer->child(i));
        // My Computer's children are the same entries, in the same order, that
        // ShellMyComputerEntries returns.
        EXPECT_EQ(places, ShellMyComputerEntries());
        EXPECT_TRUE(dialog.TreeView->SelectedPath().isEmpty());
    }

    // The active list shows a folder: the tree opens down to it and the box names it.
    const QString deep = Path(QStringLiteral("dest/one/two"));
    ASSERT_TRUE(QDir().mkpath(deep));
    Active->OpenFolder(deep);
    ASSERT_TRUE(tavtest::WaitForLoad(*Active));
    TfrmCopyFiles dialog(Host());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // The tree opens down to the active list's folder and selects it; the box names it and OK can
    // be pressed.
    EXPECT_EQ(dialog.TreeView->SelectedPath(), deep);
    EXPECT_EQ(dialog.ComboBox->currentText(), deep);
    EXPECT_TRUE(dialog.btnOK->isEnabled());

    // Typing an existing folder selects it and keeps the text as typed.
    const QString typed = Path(QStringLiteral("dest/one/"));
    dialog.ComboBox->setEditText(typed);
    EXPECT_EQ(dialog.TreeView->SelectedPath(), Path(QStringLiteral("dest/one")));
    EXPECT_EQ(dialog.ComboBox->currentText(), typed);
    dialog.ComboBox->setEditText(QString());
    // Empty text disables OK again.
    EXPECT_FALSE(dialog.btnOK->isEnabled());

    // Choosing a node writes its path.
    QTreeWidgetItem* two = dialog.TreeView->FindPath(deep);
    ASSERT_TRUE(two);
    // Choosing a node writes its path into the box without a trailing "/".
    dialog.TreeView->setCurrentItem(two);
    EXPECT_EQ(dialog.ComboBox->currentText(), deep);

    // Folders made and removed outside appear and go.
    QTreeWidgetItem* one = two->parent();
    ASSERT_TRUE(QDir().mkdir(Path(QStringLiteral("dest/one/Three"))));
    // Reads the names of one's children as the tree shows them right now.
    const auto children = [&] {
        QStringList names;
        for (int i = 0; i < one->childCount(); ++i)
            names << one->child(i)->text(0);
        return names;
    };
    // The tree picks up changes on disk only after a while, so the test polls for up to ten
    // seconds.
    EXPECT_TRUE(WaitFor(
        [&] {
            return children() == QStringList{"Three", "two"};
        },
        10000))
        << children().join(u',').toStdString();
    ASSERT_TRUE(QDir().rmdir(Path(QStringLiteral("dest/one/Three"))));
    EXPECT_TRUE(WaitFor([&] { return children() == QStringList{"two"}; }, 10000))
        << children().join(u',').toStdString();
    // The refresh keeps the selection on "two".
    EXPECT_EQ(dialog.TreeView->SelectedPath(), deep);
}

TEST_F(CopyFilesTest, TheLayoutKeepsTheButtonsUnderThePanel) {
    // The sizes run from 10 by 10, far under the dialog's smallest size, to 900 by 700; the same
    // rules must hold at each.
    for (const QSize size : {QSize(200, 300), QSize(402, 404), QSize(900, 700), QSize(10, 10)}) {
        CopyFilesMeasures measures;
        measures.ClientSize = size;
        measures.LinkLabel1Height = 80;
        measures.LinkLabel2Height = 80;
        const CopyFilesLayout l = LayoutCopyFiles(measures);
        SCOPED_TRACE(size.width());
        // Even at 10 by 10 the tree and the panel never get a negative height.
        EXPECT_GE(l.TreeView.height(), 0);
        EXPECT_GE(l.Panel.height(), 0);
        // QRect::bottom() is top + height - 1, hence the + 1: OK starts 8 pixels below the panel.
        EXPECT_EQ(l.BtnOK.top(), l.Panel.bottom() + 1 + 8);
        EXPECT_EQ(l.BtnCancel.top(), l.BtnOK.top());
        // OK's right edge lies 8 pixels inside the window, and Cancel sits 8 pixels to the left of
        // OK.
        EXPECT_EQ(l.BtnOK.right() + 1, size.width() - 8);
        EXPECT_EQ(l.BtnCancel.right() + 1 + 8, l.BtnOK.left());
        EXPECT_EQ(l.LinkLabel2.top(), l.LinkLabel1.bottom() + 1 + 8);
    }

    // The dialog itself, shrunk as far as it goes.
    TfrmCopyFiles dialog(Host());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // The resize to 1 by 1 is held at the minimum of 200 by 300, which is why the test waits for
    // that size.
    dialog.resize(1, 1);
    EXPECT_TRUE(WaitFor([&] { return dialog.size() == QSize(200, 300); }, 5000));
    const QRect panel = dialog.Panel->geometry();
    EXPECT_EQ(dialog.btnOK->y(), panel.bottom() + 1 + 8);
    EXPECT_EQ(dialog.btnCancel->y(), dialog.btnOK->y());
    EXPECT_EQ(dialog.btnOK->geometry().right() + 1, 200 - 8);
    EXPECT_EQ(dialog.btnCancel->geometry().right() + 1 + 8, dialog.btnOK->x());
    EXPECT_LE(dialog.btnOK->geometry().bottom(), 300);
    EXPECT_GE(dialog.TreeView->height(), 0);
    // The tip stands above the note, both inside the panel.
    EXPECT_LT(dialog.LinkLabel1->y(), dialog.LinkLabel2->y());
}

} // namespace
