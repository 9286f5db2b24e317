// The item model of a real list over its real document, through each road that changes what the
// list shows: the model tester watches every list (ListEditFixture), and after each step the
// model's rows are the document's rows, row by row.
#include "catalogue/views/PlayList.h"

#include "tests/catalogue/ListEditFixture.h"
#include "tests/support/PlayListLoads.h"

#include <QHeaderView>
#include <QMimeData>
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

} // namespace
