// The item model of a real list over its real document, through each road that changes what the
// list shows: the model tester watches every list (ListEditFixture), and after each step the
// model's rows are the document's rows, row by row.
#include "catalogue/views/PlayList.h"

#include "tests/catalogue/ListEditFixture.h"
#include "tests/support/PlayListLoads.h"

#include <QHeaderView>
#include <QListView>
#include <QMimeData>
#include <QTreeView>
#include <QUrl>
#include <functional>

using tavtest::WaitFor;

namespace {

QString Q(const char* s) {
    return QString::fromUtf8(s);
}

class ListModelRoads : public tavtest::ListEditFixture {
protected:
    // The model shows as many rows as the document, each with the name of the document's item.
    static void ExpectInStep(TPlayList& list, const QString& what) {
        QCoreApplication::processEvents();
        PlayListModel* model = list.ListModel();
        ASSERT_EQ(model->rowCount(), list.GetCount()) << what.toStdString();
        if (list.Document()->IsVirtual()) return;
        for (int row = 0; row < model->rowCount(); ++row)
            ASSERT_EQ(model->data(model->index(row, vcName)).toString(),
                      list.GetList()->GetItem(row)->Name)
                << what.toStdString() << ", row " << row;
    }
    // Five files a.wav ... e.wav in a play list; the list counts as saved.
    void FiveFiles(TPlayList& list) {
        PlayListOf(list, {Q("a.wav"), Q("b.wav"), Q("c.wav"), Q("d.wav"), Q("e.wav")});
        list.GetList()->Modified = false;
    }
    // A play-list file of the files Names.
    QString SavedPlayList(const QString& file, const QStringList& names) {
        auto writer = MakeList();
        PlayListOf(*writer, names);
        writer->SaveToFile(Path(file));
        return Path(file);
    }
};

// Each road starts from the five files; what it leaves is compared with what the document holds.
TEST_F(ListModelRoads, EveryRoadThatChangesTheRowsKeepsTheModelInStepWithTheDocument) {
    struct Case {
        const char* What;
        std::function<void()> Act;
        QStringList Expected; // empty: only in step
    };
    const QString xy = SavedPlayList(Q("xy.tav"), {Q("x.wav"), Q("y.wav")});
    MakeFile(Q("Folder/f.wav"));
    MakeFile(Q("Folder/g.wav"));
    const Case cases[] = {
        {"opening a play list",
         [&] {
             List.LoadFromFile(xy);
             EXPECT_TRUE(tavtest::WaitForLoad(List));
         },
         {Q("x.wav"), Q("y.wav")}},
        {"a new play list", [&] { List.NewPlayList(false); }, {}},
        {"adding files in the middle",
         [&] {
             List.AddFiles({Path(Q("x.wav")), Path(Q("y.wav"))}, 1);
             EXPECT_TRUE(tavtest::WaitForLoad(List));
         },
         {Q("a.wav"), Q("x.wav"), Q("y.wav"), Q("b.wav"), Q("c.wav"), Q("d.wav"), Q("e.wav")}},
        {"adding a folder", [&] { List.AddFolder(Path(Q("Folder")), List.Filter(), -1); }, {}},
        {"dropping files from another program",
         [&] {
             QMimeData files;
             files.setUrls({QUrl::fromLocalFile(Path(Q("x.wav")))});
             List.DragDrop(nullptr, &files, Below(List));
             EXPECT_TRUE(tavtest::WaitForLoad(List));
         },
         {Q("a.wav"), Q("b.wav"), Q("c.wav"), Q("d.wav"), Q("e.wav"), Q("x.wav")}},
        {"removing one selected item",
         [&] {
             Select(List, {2});
             List.RemoveItems(false, false);
         },
         {Q("a.wav"), Q("b.wav"), Q("d.wav"), Q("e.wav")}},
        {"removing two selected items",
         [&] {
             Select(List, {1, 3});
             List.RemoveItems(false, false);
         },
         {Q("a.wav"), Q("c.wav"), Q("e.wav")}},
        {"removing all", [&] { List.RemoveItems(true, false); }, {}},
        {"moving the selection up",
         [&] {
             Select(List, {2, 3});
             List.MoveSelectionUp();
         },
         {Q("a.wav"), Q("c.wav"), Q("d.wav"), Q("b.wav"), Q("e.wav")}},
        {"moving the selection down",
         [&] {
             Select(List, {0});
             List.MoveSelectionDown();
         },
         {Q("b.wav"), Q("a.wav"), Q("c.wav"), Q("d.wav"), Q("e.wav")}},
        {"dragging rows within the list",
         [&] {
             Select(List, {3, 4});
             std::unique_ptr<QMimeData> data(List.DragData());
             const QPoint at = RowPoint(List, 1);
             bool accept = false;
             List.DragOver(List.ActiveView(), data.get(), at, dsDragMove, accept);
             List.DragDrop(List.ActiveView(), data.get(), at);
         },
         {}},
        {"sorting by a click on the name's header",
         [&] {
             QHeaderView* header = List.Header();
             const int x = header->sectionViewportPosition(vcName) + 5;
             QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, 5));
         },
         {}},
        {"shuffling", [&] { List.SortByColumn(kShuffleColumn); }, {}},
        {"cutting and pasting",
         [&] {
             Select(List, {0, 1});
             List.CutToClipboard();
             List.SetItemIndex(2);
             List.PasteFromClipboard();
         },
         {}},
        {"removing the duplicates",
         [&] {
             List.AddFiles({Path(Q("b.wav")), Path(Q("d.wav"))}, 0);
             EXPECT_TRUE(tavtest::WaitForLoad(List));
             List.RemoveDuplicates();
         },
         {Q("b.wav"), Q("d.wav"), Q("a.wav"), Q("c.wav"), Q("e.wav")}},
        {"a file vanishing, then the missing files removed",
         [&] {
             ASSERT_TRUE(QFile::remove(Path(Q("c.wav"))));
             List.RemoveMissingFiles();
             MakeFile(Q("c.wav"));
         },
         {Q("a.wav"), Q("b.wav"), Q("d.wav"), Q("e.wav")}},
        {"going to the desktop and back up from a folder",
         [&] {
             List.OpenFolder(Path(Q("Folder")));
             ASSERT_TRUE(tavtest::WaitForLoad(List));
             ExpectInStep(List, Q("the folder"));
             QTest::keyClick(List.ActiveView(), Qt::Key_Backspace);
             ASSERT_TRUE(tavtest::WaitForLoad(List));
             ExpectInStep(List, Q("the folder above"));
             List.SetLocation(lkRoot);
             ExpectInStep(List, Q("the desktop"));
             List.LoadFromFile(xy);
             EXPECT_TRUE(tavtest::WaitForLoad(List));
         },
         {Q("x.wav"), Q("y.wav")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        FiveFiles(List);
        ExpectInStep(List, Q("before"));
        c.Act();
        ExpectInStep(List, Q(c.What));
        if (!c.Expected.isEmpty()) {
            EXPECT_EQ(Names(List), c.Expected);
        }
    }
}

// Browsing: a folder's play-list file opens with Return, and the list shows it in place of the
// folder's entries.
TEST_F(ListModelRoads, AFolderLocationAndBackToAPlayListKeepTheModelInStep) {
    MakeFile(Q("Lists/z.wav"));
    const QString xy = SavedPlayList(Q("Lists/xy.tav"), {Q("x.wav"), Q("y.wav")});
    FiveFiles(List);
    List.OpenFolder(Path(Q("Lists")));
    ASSERT_TRUE(tavtest::WaitForLoad(List));
    ExpectInStep(List, Q("the folder"));
    ASSERT_EQ(Names(List), (QStringList{Q("xy.tav"), Q("z.wav")}));
    Select(List, {0});
    List.SetItemIndex(0);
    QTest::keyClick(List.ActiveView(), Qt::Key_Return);
    EXPECT_TRUE(tavtest::WaitForLoad(List));
    ExpectInStep(List, Q("the play list opened from it"));
    EXPECT_EQ(List.Document()->LoadedFile(), xy);
    EXPECT_EQ(Names(List), (QStringList{Q("x.wav"), Q("y.wav")}));
}

// A file that goes from a folder while the folder is shown goes from the rows.
TEST_F(ListModelRoads, AFileVanishingFromAShownFolderLeavesTheModelInStep) {
    MakeFile(Q("Watched/a.wav"));
    MakeFile(Q("Watched/b.wav"));
    MakeFile(Q("Watched/c.wav"));
    List.OpenFolder(Path(Q("Watched")));
    ASSERT_TRUE(tavtest::WaitForLoad(List));
    ExpectInStep(List, Q("the folder"));
    Select(List, {2});
    ASSERT_TRUE(QFile::remove(Path(Q("Watched/b.wav"))));
    // The folder is read again on a worker: the rows are empty until its entries land.
    ASSERT_TRUE(
        WaitFor([&] { return !List.Loading() && !Names(List).contains(Q("b.wav")); }, 10000));
    ExpectInStep(List, Q("after the file went"));
    EXPECT_EQ(Names(List), (QStringList{Q("a.wav"), Q("c.wav")}));
}

// A list that borrows another's contents (the floating palette's list) changes them and the
// lender changes them: both models follow, and the lender takes its settings back afterwards.
TEST_F(ListModelRoads, ABorrowingListAndTheListItBorrowsFromStayInStep) {
    FiveFiles(List);
    auto borrower = MakeList();
    borrower->SetExtPL(&List);
    ExpectInStep(*borrower, Q("borrowed"));
    ExpectInStep(List, Q("lent"));
    // Whenever either model tells its views of a change, the other shows as many rows: the two
    // never disagree, not even until the next pump.
    QStringList disagreements;
    const auto compare = [&](const char* signal) {
        const int lent = List.ListModel()->rowCount();
        const int borrowed = borrower->ListModel()->rowCount();
        if (lent != borrowed)
            disagreements
                << Q("%1: %2 rows lent, %3 borrowed").arg(Q(signal)).arg(lent).arg(borrowed);
    };
    for (PlayListModel* model : {List.ListModel(), borrower->ListModel()}) {
        QObject::connect(model, &QAbstractItemModel::rowsInserted, [&] { compare("inserted"); });
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, [&] { compare("removed"); });
        QObject::connect(model, &QAbstractItemModel::layoutChanged, [&] { compare("layout"); });
        QObject::connect(model, &QAbstractItemModel::modelReset, [&] { compare("reset"); });
    }

    struct Step {
        const char* What;
        std::function<void()> Act;
    };
    const Step steps[] = {
        {"the borrower adds files",
         [&] {
             borrower->AddFiles({Path(Q("x.wav")), Path(Q("y.wav"))}, 1);
             EXPECT_TRUE(tavtest::WaitForLoad(*borrower));
         }},
        {"the borrower removes one",
         [&] {
             Select(*borrower, {0});
             borrower->RemoveItems(false, false);
         }},
        {"the borrower moves one up",
         [&] {
             Select(*borrower, {2});
             borrower->MoveSelectionUp();
         }},
        {"the borrower shuffles", [&] { borrower->SortByColumn(kShuffleColumn); }},
        {"the lender adds a file",
         [&] {
             List.AddFiles({Path(Q("z.wav"))}, -1);
             EXPECT_TRUE(tavtest::WaitForLoad(List));
         }},
        {"the lender removes all",
         [&] {
             List.GetList()->Modified = false;
             List.RemoveItems(true, false);
         }},
        {"the lender opens a play list",
         [&] {
             List.LoadFromFile(SavedPlayList(Q("xy.tav"), {Q("x.wav"), Q("y.wav")}));
             EXPECT_TRUE(tavtest::WaitForLoad(List));
         }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.What);
        s.Act();
        EXPECT_EQ(borrower->ListModel()->rowCount(), List.GetCount()) << "before the next pump";
        EXPECT_EQ(List.ListModel()->rowCount(), List.GetCount()) << "before the next pump";
        ExpectInStep(*borrower, Q(s.What) + Q(": the borrower"));
        ExpectInStep(List, Q(s.What) + Q(": the lender"));
        EXPECT_EQ(Names(*borrower), Names(List));
        EXPECT_EQ(disagreements, QStringList()) << s.What;
        disagreements.clear();
    }

    // Given back: the lender takes the borrower's settings, and the borrower goes.
    List.AssignFromExtPL(borrower.get(), false);
    ExpectInStep(List, Q("given back"));
    borrower.reset();
    ExpectInStep(List, Q("the borrower gone"));
}

// When the list lent goes, the borrower shows its own contents again.
TEST_F(ListModelRoads, WhenTheLenderGoesTheBorrowerShowsItsOwnContentsInStep) {
    auto lender = MakeList();
    FiveFiles(*lender);
    PlayListOf(List, {Q("own.wav")});
    List.SetExtPL(lender.get());
    ExpectInStep(List, Q("borrowed"));
    EXPECT_EQ(List.GetCount(), 5);
    lender.reset();
    ExpectInStep(List, Q("its own again"));
    EXPECT_EQ(Names(List), QStringList{Q("own.wav")});
}

// Borrowing shows the lender's rows in the borrower's views through the lender's own model: the
// two lists never disagree about a row, and each keeps a selection of its own.
TEST_F(ListModelRoads, TheBorrowersViewsShowTheLendersModelWithASelectionOfTheirOwn) {
    FiveFiles(List);
    Select(List, {1, 3});
    auto borrower = MakeList();
    borrower->SetExtPL(&List);
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(borrower->ReportView()),
                                    static_cast<QAbstractItemView*>(borrower->IconView())})
        EXPECT_EQ(view->model(), List.ReportView()->model());
    ASSERT_EQ(borrower->ListModel(), List.ListModel());
    ASSERT_NE(borrower->SelectionModel(), List.SelectionModel());
    EXPECT_EQ(Selected(*borrower), (QList<int>{1, 3})) << "taken over when borrowing";

    // A click in the borrower's view selects there only.
    QTest::mouseClick(borrower->ReportView()->viewport(), Qt::LeftButton, {},
                      RowPoint(*borrower, 0));
    EXPECT_EQ(Selected(*borrower), QList<int>{0});
    EXPECT_EQ(Selected(List), (QList<int>{1, 3}));

    struct Step {
        const char* What;
        std::function<void()> Act;
        QStringList Names;
        // The lender's adds, removals and sorts each land in one step: the borrower's selection
        // stays at its row through them, whatever the lender selects.
        QList<int> BorrowerSelects;
    };
    const Step steps[] = {
        {"the lender adds a file",
         [&] {
             List.AddFiles({MakeFile(Q("x.wav"))}, 0);
             EXPECT_TRUE(tavtest::WaitForLoad(List));
         },
         {Q("x.wav"), Q("a.wav"), Q("b.wav"), Q("c.wav"), Q("d.wav"), Q("e.wav")},
         {0}},
        {"the lender removes two",
         [&] {
             Select(List, {2, 3});
             List.RemoveItems(false, false);
         },
         {Q("x.wav"), Q("a.wav"), Q("d.wav"), Q("e.wav")},
         {0}},
        // The list stands sorted by name, so the click sorts it the other way round.
        {"the lender sorts by name from its header",
         [&] {
             QHeaderView* header = List.Header();
             QTest::mouseClick(
                 header->viewport(), Qt::LeftButton, {},
                 QPoint(header->sectionViewportPosition(vcName) + 5, header->height() / 2));
         },
         {Q("x.wav"), Q("e.wav"), Q("d.wav"), Q("a.wav")},
         {0}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.What);
        s.Act();
        EXPECT_EQ(borrower->ReportView()->model(), List.ReportView()->model());
        EXPECT_EQ(Names(*borrower), s.Names);
        EXPECT_EQ(Names(List), s.Names);
        ExpectInStep(*borrower, Q(s.What));
        EXPECT_EQ(Selected(*borrower), s.BorrowerSelects);
    }
}

// A lender that closes while it is borrowed leaves the borrower with its own model and its own
// contents, empty or as they were, in views that still paint and take clicks.
TEST_F(ListModelRoads, ALenderClosedWhileBorrowedLeavesTheBorrowerShowingItsOwnContents) {
    const QStringList owns[] = {{}, {Q("own.wav"), Q("more.wav")}};
    for (const QStringList& own : owns) {
        SCOPED_TRACE(own.join(u' ').toStdString());
        auto lender = MakeList();
        FiveFiles(*lender);
        PlayListOf(List, own);
        PlayListModel* ownModel = List.ListModel();
        List.SetExtPL(lender.get());
        ASSERT_EQ(List.ListModel(), lender->ListModel());
        Select(List, {4});
        lender->close();
        lender.reset();
        EXPECT_EQ(List.ExtPL(), nullptr);
        EXPECT_EQ(List.ListModel(), ownModel);
        EXPECT_EQ(List.ReportView()->model(), ownModel);
        ExpectInStep(List, Q("its own again"));
        EXPECT_EQ(Names(List), own);
        EXPECT_FALSE(List.ReportView()->viewport()->grab().isNull());
        if (!own.isEmpty()) {
            QTest::mouseClick(List.ReportView()->viewport(), Qt::LeftButton, {}, RowPoint(List, 1));
            EXPECT_EQ(Selected(List), QList<int>{1});
        }
    }
}

// An item the borrower plays is the lender's playing item: both lists' views mark its row, and
// the lender knows that its items play.
TEST_F(ListModelRoads, AnItemTheBorrowerPlaysIsMarkedPlayingInBothLists) {
    FiveFiles(List);
    auto borrower = MakeList();
    borrower->SetExtPL(&List);
    QObject::connect(borrower.get(), &TPlayList::ItemToPlay, [](QObject*, TTAVObject*) {});
    QTest::mouseDClick(borrower->ReportView()->viewport(), Qt::LeftButton, {},
                       RowPoint(*borrower, 2));
    ASSERT_EQ(List.GetList()->ItemIndex(), 2);
    EXPECT_TRUE(List.Document()->Playing());
    EXPECT_TRUE(List.IsPlaying());
    for (TPlayList* list : {&List, borrower.get()}) {
        QAbstractItemModel* shown = list->ReportView()->model();
        EXPECT_TRUE(shown->data(shown->index(2, vcName), PlayListModel::RowStateRole).toInt() &
                    PlayListModel::rsPlaying);
    }
    // Stopped in the borrower, the items play nowhere.
    borrower->ResetPlayback();
    EXPECT_FALSE(List.Document()->Playing());
}

// A borrower that goes up a level moves the lender's location, whose entries still come from the
// lender's own registry lists: back in its own pane, the lender's favourite folders are its own.
TEST_F(ListModelRoads, GoingUpInABorrowerLeavesTheLendersLocationWithTheLendersFavourites) {
    const auto favourite = [this](TPlayList& list, const QString& key, const QString& folder) {
        list.SetRegKey(key);
        MakeFile(folder + Q("/a.wav"));
        list.OpenFolder(Path(folder));
        ASSERT_TRUE(tavtest::WaitForLoad(list));
        list.ToggleFavorite();
        ASSERT_TRUE(list.IsFavorite());
    };
    auto borrower = MakeList();
    favourite(*borrower, Q("Software\\Orsvik\\Borrower"), Q("BorrowersFavourite"));
    favourite(List, Q("Software\\Orsvik\\Lender"), Q("LendersFavourite"));
    List.SetLocation(lkFavoriteFolders);
    ASSERT_EQ(Names(List), QStringList{Q("LendersFavourite")});

    borrower->SetExtPL(&List);
    QTest::keyClick(borrower->ActiveView(), Qt::Key_Backspace);
    ASSERT_EQ(List.GetLocation(), lkMyComputer);
    List.AssignFromExtPL(borrower.get(), false);

    // The lender opens its favourite folders from My Computer with Return.
    TLocationList* locations = List.GetLocationList();
    int entry = -1;
    for (int i = 0; i < locations->Count(); ++i)
        if (locations->GetItem(i)->Kind == lkFavoriteFolders) entry = i;
    ASSERT_NE(entry, -1);
    Select(List, {entry});
    List.SetItemIndex(entry);
    QTest::keyClick(List.ActiveView(), Qt::Key_Return);
    EXPECT_EQ(List.GetLocation(), lkFavoriteFolders);
    EXPECT_EQ(Names(List), QStringList{Q("LendersFavourite")});
}

} // namespace
