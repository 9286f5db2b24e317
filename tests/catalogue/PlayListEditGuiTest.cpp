// Editing lists: sorting, adding files, folder trees and other lists' items, moving the
// selection, removing, dragging within and between lists. Real files in temporary folders; every
// list's model is watched by the model tester.
#include "catalogue/views/PlayList.h"

#include "tests/catalogue/ListEditFixture.h"
#include "tests/support/PlayListLoads.h"

#include <QHeaderView>
#include <QMimeData>
#include <QUrl>
#include <algorithm>

namespace {

// Converts a UTF-8 literal to a QString, so the paths and names below can be written as plain
// string literals.
QString Q(const char* s) {
    return QString::fromUtf8(s);
}

// Adds two small helpers to the shared list-editing fixture. The fixture supplies the list under
// test, the temporary folder and the recorded status reports.
class EditFixture : public tavtest::ListEditFixture {
protected:
    // Creates each named file through the fixture's MakeFile and returns their paths in the same
    // order as the names.
    QStringList MakeFiles(const QStringList& names) {
        QStringList paths;
        for (const QString& name : names)
            paths << MakeFile(name);
        return paths;
    }
    // Counts the recorded status reports whose first member is the given status. Each report pairs
    // a status with a text, such as the folder being searched.
    int Count(TStatus status) const {
        return int(std::count_if(Reports.begin(), Reports.end(),
                                 [status](const auto& r) { return r.first == status; }));
    }
};

// --- Sorting ---------------------------------------------------------------------------------

TEST_F(EditFixture, EverySortFlipsTheSharedDirection) {
    // The names are given out of order, so each sort visibly changes the rows.
    PlayListOf(List, {Q("b.wav"), Q("c.wav"), Q("a.wav")});
    // This second list exists only to show that a sort on it flips the direction for List as well.
    auto other = MakeList();
    // b.wav sits in the middle, so it is at index 1 after either sort. The selection and focus
    // there can be checked after both sorts.
    Select(List, {1});
    List.SetItemIndex(1);
    // Making a list sets the direction to ascending, so the first sort descends.
    List.SortByColumn(vcName);
    EXPECT_EQ(Names(List), (QStringList{"c.wav", "b.wav", "a.wav"}));
    // The second sort on the same column flips the direction back to ascending.
    List.SortByColumn(vcName);
    EXPECT_EQ(Names(List), (QStringList{"a.wav", "b.wav", "c.wav"}));
    EXPECT_EQ(Selected(List), QList<int>{1}) << "the selection stays at its index";
    EXPECT_EQ(List.GetItemIndex(), 1);
    // Another list's sort flips the direction for everyone.
    other->SortByColumn(vcSize);
    List.SortByColumn(vcName);
    EXPECT_EQ(Names(List), (QStringList{"a.wav", "b.wav", "c.wav"}));
    // The three SortByColumn calls above each report stSorting once. The header clicks come after
    // this count.
    EXPECT_EQ(Count(stSorting), 3);
    EXPECT_EQ(Reports.back().first, stReady);

    // A click on a column header sorts by it, one way and then the other.
    QHeaderView* header = List.Header();
    // A point 5 pixels into the name column's section, and 5 pixels down, so the click lands on
    // that header section.
    const int x = header->sectionViewportPosition(vcName) + 5;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, 5));
    EXPECT_EQ(Names(List), (QStringList{"c.wav", "b.wav", "a.wav"}));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, 5));
    EXPECT_EQ(Names(List), (QStringList{"a.wav", "b.wav", "c.wav"}));
}

// --- Adding files and folders ----------------------------------------------------------------

TEST_F(EditFixture, AFolderTreeIsSearchedMaskByMaskWithoutFollowingLinks) {
    // The set covers an upper-case extension, a hidden file and a file that matches neither mask,
    // spread over three folder levels.
    MakeFiles({Q("Tree/b.mp3"), Q("Tree/a.wav"), Q("Tree/Sub/c.mp3"), Q("Tree/Sub/d.wav"),
               Q("Tree/Sub/Deep/e.MP3"), Q("Tree/.hidden.mp3"), Q("Tree/notes.txt")});
    // A link back up the tree would make the search go round for ever.
    ASSERT_TRUE(QFile::link(Path(Q("Tree")), Path(Q("Tree/Sub/loop"))));
    // Makes List a play list, which is needed before files can be added to it.
    List.NewPlayList(false);
    List.SetFilter(Q("*.mp3;*.wav;"));
    QStringList found;
    // The masks follow the last path separator. found receives full paths, all matches of the
    // first mask before any of the second.
    List.FindFiles(Path(Q("Tree/*.mp3;*.wav")), &found);
    // Turns full paths into paths relative to the temporary folder, so the expectations need not
    // spell out the folder.
    auto relative = [this](QStringList paths) {
        for (QString& path : paths)
            path = QDir(Dir.path()).relativeFilePath(path);
        return paths;
    };
    // Each folder's own files come before its subfolders'; the file system's order within one
    // folder is whatever it is, so that is compared as a set.
    const QStringList mp3 = relative(found.mid(0, 4));
    EXPECT_EQ(QSet<QString>(mp3.begin(), mp3.begin() + 2),
              (QSet<QString>{"Tree/b.mp3", "Tree/.hidden.mp3"}));
    EXPECT_EQ(mp3.mid(2), (QStringList{"Tree/Sub/c.mp3", "Tree/Sub/Deep/e.MP3"}));
    EXPECT_EQ(relative(found.mid(4)), (QStringList{"Tree/a.wav", "Tree/Sub/d.wav"}));
    // The searching report carries the folder path with a trailing separator.
    EXPECT_TRUE(std::any_of(Reports.begin(), Reports.end(), [&](const auto& r) {
        return r.first == stSearching && r.second == Path(Q("Tree/Sub/"));
    })) << "the status names the folder being searched";
    EXPECT_EQ(Reports.back().first, stReady);

    // Dropping the folder and a file adds the tree by the list's filter, then the file.
    List.AddFiles(
        {Path(Q("Tree")), Path(Q("Tree/notes.txt")), Q("relative.wav"), Path(Q("gone.wav"))}, -1);
    ASSERT_TRUE(tavtest::WaitForLoad(List));
    EXPECT_EQ(List.GetCount(), 7);
    EXPECT_EQ(Names(List).last(), Q("notes.txt"));
    // Adding items marks the list's document as modified.
    EXPECT_TRUE(List.GetList()->Modified);
}

TEST_F(EditFixture, EscEndsOneSearchAndTheNextDropSearchesInFull) {
    MakeFiles({Q("One/a.wav"), Q("One/Sub/b.wav"), Q("Two/c.wav"), Q("Two/Sub/d.wav")});
    List.NewPlayList(false);
    List.SetFilter(Q("*.wav;"));
    // Lets the new list settle before CancelOnSearch takes effect on the next add.
    ASSERT_TRUE(tavtest::WaitForLoad(List));
    CancelOnSearch = true;
    List.AddFiles({Path(Q("One"))}, -1);
    ASSERT_TRUE(tavtest::WaitForLoad(List));
    // With CancelOnSearch set, the add of One ends with nothing added, not even One's own a.wav.
    EXPECT_EQ(List.GetCount(), 0) << "the add stopped with nothing added";
    // The cancel request is cleared once the cancelled search ends, so it cannot stop the next
    // add.
    EXPECT_FALSE(List.CancelRequested());
    CancelOnSearch = false;
    const int before = List.GetCount();
    List.AddFiles({Path(Q("Two"))}, -1);
    ASSERT_TRUE(tavtest::WaitForLoad(List));
    // Both c.wav and Sub/d.wav arrive, so the search went into the subfolder again this time.
    EXPECT_EQ(List.GetCount(), before + 2);
}

TEST_F(EditFixture, FilesAreAddedOnlyToAPlayListAndNeverBeyondTheLimit) {
    const QString file = MakeFile(Q("a.wav"));
    // As a folder view of the temporary folder, List shows a.wav, its only file there.
    List.OpenFolder(Dir.path());
    ASSERT_TRUE(tavtest::WaitForLoad(List));
    List.AddFiles({file}, -1);
    ASSERT_TRUE(tavtest::WaitForLoad(List));
    EXPECT_EQ(List.GetCount(), 1) << "a folder view shows its folder, nothing added";
    List.NewPlayList(false);
    // The bulk adds are bracketed by BeginUpdate and EndUpdate, and UpdateItems then refreshes the
    // view. This leaves exactly one free place below kMaxCreatedItems.
    List.GetList()->BeginUpdate();
    for (int i = 0; i < kMaxCreatedItems - 1; ++i)
        ASSERT_TRUE(List.GetList()->AddObject(mtFile, -1, false, file, -1, -1));
    List.GetList()->EndUpdate();
    List.UpdateItems();
    MakeFiles({Q("Full/x.wav"), Q("Full/y.wav")});
    // Three files are offered (x.wav, y.wav and a.wav), but only one place is left, so the count
    // stops at the limit.
    List.AddFiles({Path(Q("Full")), file}, -1);
    ASSERT_TRUE(tavtest::WaitForLoad(List));
    EXPECT_EQ(List.GetCount(), kMaxCreatedItems);
}

// --- Adding another list's items -------------------------------------------------------------

TEST_F(EditFixture, ItemsOfAnotherListAreCopiedAtAPlaceInTheirOrder) {
    MakeFiles(
        {Q("src/a.wav"), Q("src/b.wav"), Q("src/c.wav"), Q("src/Sub/x.wav"), Q("src/Sub/y.mp3")});
    auto folder = MakeList();
    folder->SetFilter(Q("*.wav;"));
    folder->OpenFolder(Path(Q("src")));
    ASSERT_TRUE(tavtest::WaitForLoad(*folder));
    // The folder view lists its subfolder before its files. y.mp3 does not appear because of the
    // "*.wav;" filter.
    ASSERT_EQ(Names(*folder), (QStringList{"Sub", "a.wav", "b.wav", "c.wav"}));
    PlayListOf(List, {Q("p.wav"), Q("q.wav")});

    Select(*folder, {1, 3});
    // Place 1 is before q.wav. The selected items keep their order, a.wav then c.wav.
    List.AddItemsFromPL(folder.get(), false, 1);
    EXPECT_EQ(Names(List), (QStringList{"p.wav", "a.wav", "c.wav", "q.wav"}));
    // The added items are new ones, not the folder view's.
    EXPECT_NE(List.GetList()->GetItem(1), folder->GetList()->GetItem(1));

    // A folder item adds its files by the source's filter, at the end; a place past the end
    // appends.
    Select(*folder, {0, 2});
    // Sub yields x.wav only, since y.mp3 fails the source's filter. It and b.wav are appended
    // because 99 lies past the end.
    List.AddItemsFromPL(folder.get(), false, 99);
    ASSERT_TRUE(tavtest::WaitForLoad(List));
    EXPECT_EQ(Names(List), (QStringList{"p.wav", "a.wav", "c.wav", "q.wav", "x.wav", "b.wav"}));
    // true takes every item, selected or not: Sub's x.wav plus a.wav, b.wav and c.wav, which is
    // four more.
    List.AddItemsFromPL(folder.get(), true, -1);
    ASSERT_TRUE(tavtest::WaitForLoad(List));
    EXPECT_EQ(List.GetCount(), 6 + 4);
    EXPECT_EQ(Reports.back().first, stReady);

    folder->SelectNone();
    // Neither selected items nor all items were asked for. The call throws, and the count stays at
    // 10.
    EXPECT_THROW(List.AddItemsFromPL(folder.get(), false, -1), EPlayListError);
    EXPECT_EQ(List.GetCount(), 10);
    EXPECT_FALSE(TPlayList::AnyListBusy()) << "the status is back to ready after the error";

    // Only a play list takes items.
    folder->AddItemsFromPL(&List, true, -1);
    // The folder view keeps its four items; a list that is not a play list takes none.
    EXPECT_EQ(folder->GetCount(), 4);
}

// --- Moving the selection --------------------------------------------------------------------

TEST_F(EditFixture, TheSelectionMovesOnePlaceAndTheFocusFollowsTheLastItemMoved) {
    // One table row per move. Each row gives the starting selection and the expected rows,
    // selection and focus afterwards.
    struct Case {
        const char* What;
        bool Down;
        QList<int> Selection;
        QStringList Expected;
        QList<int> ExpectedSelection;
        // Traced "down": b and c each move one place down past d. c is moved first and b last, so
        // the focus lands on b's new index, 2. In "up", d is moved last and also lands at 2.
        int ExpectedFocus; // -2: the focus did not move
    };
    const Case cases[] = {
        {"down", true, {1, 2}, {"a", "d", "b", "c", "e"}, {2, 3}, 2},
        {"up", false, {1, 3}, {"b", "a", "d", "c", "e"}, {0, 2}, 2},
        {"down with the last item", true, {2, 4}, {"a", "b", "c", "d", "e"}, {2, 4}, -2},
        {"up with the first item", false, {0, 3}, {"a", "b", "c", "d", "e"}, {0, 3}, -2},
    };
    for (const Case& c : cases) {
        // The list is rebuilt for each case, so no case sees another's result.
        PlayListOf(List, {Q("a"), Q("b"), Q("c"), Q("d"), Q("e")});
        Select(List, c.Selection);
        // The focus starts at 0 so that a moved focus shows as a different index.
        List.SetItemIndex(0);
        if (c.Down)
            List.MoveSelectionDown();
        else
            List.MoveSelectionUp();
        EXPECT_EQ(Names(List), c.Expected) << c.What;
        EXPECT_EQ(Selected(List), c.ExpectedSelection) << c.What;
        EXPECT_EQ(List.GetItemIndex(), c.ExpectedFocus == -2 ? 0 : c.ExpectedFocus) << c.What;
    }
}

// --- Removing --------------------------------------------------------------------------------

TEST_F(EditFixture, RemovingTakesTheSelectionOrEverything) {
    // One table row per removal, with the selection and focus set before it and the rows and
    // selection expected after it.
    struct Case {
        const char* What;
        QList<int> Selection;
        int Focus;
        bool All;
        QStringList Expected;
        QList<int> ExpectedSelection;
    };
    const Case cases[] = {
        {"one item, the focus elsewhere", {1}, 3, false, {"a", "c", "d"}, {1}},
        {"several items", {0, 2}, 0, false, {"b", "d"}, {}},
        {"everything", {1}, 1, true, {}, {}},
        {"nothing selected", {}, 1, false, {"a", "b", "c", "d"}, {}},
    };
    for (const Case& c : cases) {
        PlayListOf(List, {Q("a"), Q("b"), Q("c"), Q("d")});
        Select(List, c.Selection);
        List.SetItemIndex(c.Focus);
        // The first argument removes every item; the second forces removal from a list that is not
        // a play list.
        List.RemoveItems(c.All, false);
        EXPECT_EQ(Names(List), c.Expected) << c.What;
        EXPECT_EQ(Selected(List), c.ExpectedSelection) << c.What;
    }
    EXPECT_EQ(Reports.back().first, stReady);

    // A folder view loses items only when forced.
    List.OpenFolder(Dir.path());
    ASSERT_TRUE(tavtest::WaitForLoad(List));
    const int files = List.GetCount();
    Select(List, {0});
    List.RemoveItems(false, false);
    EXPECT_EQ(List.GetCount(), files);
    List.RemoveItems(false, true);
    EXPECT_EQ(List.GetCount(), files - 1);
    // File a was in the folder view, and it still exists on disk after the forced removal.
    EXPECT_TRUE(QFileInfo::exists(Path(Q("a")))) << "removing never touches files";
}

TEST_F(EditFixture, RemoveItemRemovesOneAndAPlayingItemGoesOnPlaying) {
    PlayListOf(List, {Q("a"), Q("b"), Q("c")});
    // The document is put into playing state with row 1 current, and the playing object is kept
    // for comparison after the removal.
    List.Document()->SetPlaying(true);
    List.GetList()->SetItemIndex(1);
    TTAVObject* playing = List.GetList()->PlayingObject();
    int buttons = 0;
    // Counts ChangeButtonStatus emissions made during the removals.
    QObject::connect(&List, &TPlayList::ChangeButtonStatus, [&](QObject*) { ++buttons; });
    // With three items, index 3 is out of range: RemoveItem returns false and removes nothing.
    EXPECT_FALSE(List.RemoveItem(3));
    EXPECT_TRUE(List.RemoveItem(1));
    EXPECT_EQ(Names(List), (QStringList{"a", "c"}));
    // After the removal, no item is current any more, yet the playing object is the same one as
    // before.
    EXPECT_EQ(List.GetList()->ItemIndex(), -1);
    EXPECT_EQ(List.GetList()->PlayingObject(), playing);
    EXPECT_EQ(buttons, 1) << "the button status is reported once";
    List.RemoveAll();
    EXPECT_EQ(List.GetCount(), 0);
}

TEST_F(EditFixture, DuplicatesAndMissingFilesGo) {
    PlayListOf(List, {Q("A"), Q("B")});
    // A and B are added again, around the new file C, which gives A, B, A, C, B.
    List.AddFiles({Path(Q("A")), MakeFile(Q("C")), Path(Q("B"))}, -1);
    ASSERT_TRUE(tavtest::WaitForLoad(List));
    // Two identical CD tracks and one different track follow, making eight items in all.
    ASSERT_TRUE(List.GetList()->AddObject(mtCDTrack, -1, false, QString(), 7, 1));
    ASSERT_TRUE(List.GetList()->AddObject(mtCDTrack, -1, false, QString(), 7, 1));
    ASSERT_TRUE(List.GetList()->AddObject(mtCDTrack, -1, false, QString(), 7, 2));
    List.UpdateItems();
    List.RemoveDuplicates();
    // Traced: the later A and B copies and the second track 1 go, leaving A, B, C and two tracks.
    // The first copy of each keeps its place.
    EXPECT_EQ(List.GetCount(), 5);
    EXPECT_EQ(Names(List).mid(0, 3), (QStringList{"A", "B", "C"}));

    ASSERT_TRUE(QDir().mkdir(Path(Q("Folder"))));
    ASSERT_TRUE(List.GetList()->AddObject(mtFolder, -1, false, Path(Q("Folder")), -1, -1));
    List.UpdateItems();
    // B is deleted on disk and Folder is removed after being added, so both items now point at
    // nothing on disk.
    ASSERT_TRUE(QFile::remove(Path(Q("B"))));
    ASSERT_TRUE(QDir().rmdir(Path(Q("Folder"))));
    List.RemoveMissingFiles();
    // Six items less the missing B leaves five; the missing folder is not removed.
    EXPECT_EQ(List.GetCount(), 5) << "CD tracks and folders stay";
    EXPECT_FALSE(Names(List).contains(Q("B")));
}

// --- Dragging --------------------------------------------------------------------------------

TEST_F(EditFixture, ADragNamesItsListAndItsFiles) {
    PlayListOf(List, {Q("a"), Q("b"), Q("c")});
    // The caller owns the returned mime data, so each result below is held in a unique_ptr.
    EXPECT_EQ(List.DragData(), nullptr) << "nothing selected, nothing dragged";
    Select(List, {0, 2});
    std::unique_ptr<QMimeData> data(List.DragData());
    ASSERT_TRUE(data);
    EXPECT_EQ(TPlayList::DragSourceList(data.get()), &List);
    // The URLs name the selected items' files in row order.
    EXPECT_EQ(data->urls(),
              (QList<QUrl>{QUrl::fromLocalFile(Path(Q("a"))), QUrl::fromLocalFile(Path(Q("c")))}));
    // A drag of another process names none of this one's lists.
    // A drag of another run of the program names none of this one's lists: its files count.
    QMimeData foreign;
    // Mime data in the items format that was not produced by one of this process's lists.
    foreign.setData(PlayListDocument::kItemsMimeType, "1 1");
    EXPECT_EQ(TPlayList::DragSourceList(&foreign), nullptr);
    foreign.setUrls({QUrl::fromLocalFile(Path(Q("b")))});
    bool accept = false;
    // From outside any view, a drop below the rows is accepted because the data carries file URLs.
    List.DragOver(nullptr, &foreign, Below(List), dsDragMove, accept);
    EXPECT_TRUE(accept);
    List.DragDrop(nullptr, &foreign, Below(List));
    ASSERT_TRUE(tavtest::WaitForLoad(List));
    // The file named by the URL is appended to the end.
    EXPECT_EQ(Names(List), (QStringList{"a", "b", "c", "b"}));
    {
        // The list made in this block is destroyed at its end, while the mime data it produced is
        // kept for the check below.
        auto gone = MakeList();
        PlayListOf(*gone, {Q("a")});
        gone->SelectAll();
        data.reset(gone->DragData());
    }
    EXPECT_EQ(TPlayList::DragSourceList(data.get()), nullptr) << "a list that is gone";
}

TEST_F(EditFixture, ItemsDroppedOnTheirOwnListMoveBeforeTheItemDroppedOn) {
    // One table row per drop on the list's own rows. The moved items land before the target row,
    // and the selection follows them.
    struct Case {
        const char* What;
        QList<int> Selection;
        int Focus;
        int Target;
        QStringList Expected;
        QList<int> ExpectedSelection;
    };
    const Case cases[] = {
        {"three from the top onto the seventh",
         {0, 1, 2},
         0,
         6,
         {"d", "e", "f", "a", "b", "c", "g", "h"},
         {3, 4, 5}},
        {"two from the bottom onto the second",
         {6, 7},
         7,
         1,
         {"a", "g", "h", "b", "c", "d", "e", "f"},
         {1, 2}},
        {"onto a selected item", {2, 3}, 2, 3, {"a", "b", "c", "d", "e", "f", "g", "h"}, {2, 3}},
        {"from both sides", {0, 7}, 0, 1, {"a", "h", "b", "c", "d", "e", "f", "g"}, {0, 1}},
    };
    for (const Case& c : cases) {
        PlayListOf(List, {Q("a"), Q("b"), Q("c"), Q("d"), Q("e"), Q("f"), Q("g"), Q("h")});
        Select(List, c.Selection);
        List.SetItemIndex(c.Focus);
        std::unique_ptr<QMimeData> data(List.DragData());
        const QPoint at = RowPoint(List, c.Target);
        bool accept = false;
        // A target row is highlighted while the drag is over it; the highlight is gone after the
        // drop.
        List.DragOver(List.ActiveView(), data.get(), at, dsDragMove, accept);
        EXPECT_TRUE(accept) << c.What;
        EXPECT_TRUE(List.ItemDropHilited(c.Target)) << c.What;
        List.DragDrop(List.ActiveView(), data.get(), at);
        EXPECT_EQ(Names(List), c.Expected) << c.What;
        EXPECT_EQ(Selected(List), c.ExpectedSelection) << c.What;
        EXPECT_FALSE(List.ItemDropHilited(c.Target)) << c.What;
        // A move within the list never copies, so eight items remain.
        EXPECT_EQ(List.GetCount(), 8) << c.What;
    }
    // Empty space in the same list takes nothing.
    Select(List, {0});
    std::unique_ptr<QMimeData> data(List.DragData());
    // accept starts true, so the false result shows that DragOver cleared it.
    bool accept = true;
    List.DragOver(List.ActiveView(), data.get(), Below(List), dsDragMove, accept);
    EXPECT_FALSE(accept);
}

TEST_F(EditFixture, ItemsAndFilesDroppedOnAPlayListAreAdded) {
    MakeFiles({Q("src/a.wav"), Q("src/b.wav"), Q("src/Sub/x.wav")});
    auto folder = MakeList();
    folder->OpenFolder(Path(Q("src")));
    ASSERT_TRUE(tavtest::WaitForLoad(*folder));
    PlayListOf(List, {Q("p.wav"), Q("q.wav")});
    Select(*folder, {1, 2});
    std::unique_ptr<QMimeData> data(folder->DragData());
    // a.wav and b.wav are copied before row 1, q.wav, in their order.
    List.DragDrop(folder->ActiveView(), data.get(), RowPoint(List, 1));
    EXPECT_EQ(Names(List), (QStringList{"p.wav", "a.wav", "b.wav", "q.wav"}));
    Select(*folder, {0});
    data.reset(folder->DragData());
    // Dragging the Sub item adds its file only after a load, and at the end of the list.
    List.DragDrop(folder->ActiveView(), data.get(), Below(List));
    ASSERT_TRUE(tavtest::WaitForLoad(List));
    EXPECT_EQ(Names(List).last(), Q("x.wav")) << "a folder adds its files at the end";

    // Files from another program: taken by a play list only, added at its end.
    QMimeData files;
    // One local file and one URL that is not a local file.
    files.setUrls({QUrl::fromLocalFile(Path(Q("src/b.wav"))), QUrl(Q("https://example.org/x"))});
    bool accept = false;
    // accept is reused from this call; the folder view's call then sets it false.
    List.DragOver(nullptr, &files, RowPoint(List, 0), dsDragEnter, accept);
    EXPECT_TRUE(accept);
    folder->DragOver(nullptr, &files, Below(*folder), dsDragEnter, accept);
    EXPECT_FALSE(accept);
    List.DragDrop(nullptr, &files, RowPoint(List, 0));
    ASSERT_TRUE(tavtest::WaitForLoad(List));
    EXPECT_EQ(Names(List).last(), Q("b.wav"));
    // Only the local file is added, making 6 items. It goes at the end, though the drop was on row
    // 0.
    EXPECT_EQ(List.GetCount(), 6);
}

TEST_F(EditFixture, FilesDroppedOnAFolderItemOrAnotherFolderMove) {
    MakeFiles({Q("one/a.wav"), Q("one/b.wav"), Q("two/c.wav")});
    QDir().mkpath(Path(Q("one/Into")));
    auto other = MakeList();
    List.OpenFolder(Path(Q("one")));
    ASSERT_TRUE(tavtest::WaitForLoad(List));
    other->OpenFolder(Path(Q("two")));
    ASSERT_TRUE(tavtest::WaitForLoad(*other));
    ASSERT_EQ(Names(List), (QStringList{"Into", "a.wav", "b.wav"}));
    // Onto a folder item of its own list.
    Select(List, {1});
    std::unique_ptr<QMimeData> data(List.DragData());
    // Dropping a file on its own list's folder row moves the file on disk into that folder, and
    // the item leaves the list.
    List.DragDrop(List.ActiveView(), data.get(), RowPoint(List, 0));
    EXPECT_TRUE(QFileInfo::exists(Path(Q("one/Into/a.wav"))));
    EXPECT_EQ(Names(List), (QStringList{"Into", "b.wav"}));
    // Onto another folder view.
    Select(List, {1});
    data.reset(List.DragData());
    // Dropping onto another folder view moves the file into that view's folder and removes it from
    // the source folder.
    other->DragDrop(List.ActiveView(), data.get(), Below(*other));
    EXPECT_TRUE(QFileInfo::exists(Path(Q("two/b.wav"))));
    EXPECT_FALSE(QFileInfo::exists(Path(Q("one/b.wav"))));
    EXPECT_EQ(Names(List), (QStringList{"Into"}));
}

} // namespace
