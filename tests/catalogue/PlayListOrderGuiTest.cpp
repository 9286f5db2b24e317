#include "catalogue/views/PlayList.h"

#include "catalogue/PlayListFile.h"
#include "catalogue/views/PlayListModel.h"
#include "tests/catalogue/PlayOrderFixture.h"
#include "tests/support/PlayListLoads.h"
#include "tests/support/TestSupport.h"

#include <QAbstractItemView>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>
#include <memory>
#include <set>

using tavtest::WaitFor;

namespace {

class PlayOrder : public tavtest::PlayOrderFixture {
protected:
    // Plays item Index as the user would start it.
    void Start(int Index) { List.PlayItem(Index, true); }

    void Show() {
        List.resize(900, 400);
        List.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&List));
    }
    QPoint CellCentre(int row, int column) {
        return List.ReportView()->visualRect(List.ListModel()->index(row, column)).center();
    }
};

// --- The list over its document ----------------------------------------------------------------
// The play order itself is the document's (PlayListDocumentTest.cpp); these check that the list
// hands it the real view's selection and focus, and the document's news to the host and view.

TEST_F(PlayOrder, TheViewsSelectionAndFocusGuideTheChoiceAndFollowIt) {
    Build("ttttt");
    Show();
    // Two selected rows restrict the walk, and stay selected.
    Select(List, {1, 3});
    Start(1);
    ASSERT_TRUE(List.PlayNext(false));
    EXPECT_EQ(Started, (std::vector<int>{1, 3}));
    EXPECT_TRUE(List.ItemSelected(1));
    EXPECT_TRUE(List.ItemSelected(3));
    EXPECT_EQ(List.GetItemIndex(), 3) << "the started row has the focus";
    EXPECT_FALSE(List.PlayNext(false));

    // Not playing and one row selected: the choice starts after the focused row, which then
    // alone is selected.
    List.ResetPlayback();
    List.SelectNone();
    List.SetItemIndex(0);
    ASSERT_TRUE(List.PlayNext(true));
    EXPECT_EQ(Started.back(), 1);
    EXPECT_EQ(List.SelCount(), 1);
    EXPECT_TRUE(List.ItemSelected(1));
    EXPECT_EQ(List.GetItemIndex(), 1);
    EXPECT_EQ(List.GetItemName(2), QStringLiteral("T2"));
}

TEST_F(PlayOrder, TheDocumentsNewsReachesTheHostWithTheListAsSender) {
    Build("tt");
    std::vector<TAudioAction> asked;
    QObject::connect(&List, &TPlayList::AudioChange, [&](QObject* sender, TAudioAction action) {
        EXPECT_EQ(sender, &List);
        asked.push_back(action);
    });
    Start(0);
    List.Document()->SetLoopMode(lmOnce);
    EXPECT_TRUE(List.PlayNext(false));
    EXPECT_EQ(asked, std::vector<TAudioAction>{aaPlayAgain});
    // The host that hears ItemToPlay plays the item (the fixture checks the sender).
    EXPECT_TRUE(List.PlayNext(false));
    EXPECT_EQ(Started, (std::vector<int>{0, 1}));
    EXPECT_TRUE(List.IsPlaying()) << "the item lists ask the document's playing flag";

    // Without a host nothing starts and nothing changes.
    List.ResetPlayback();
    QObject::disconnect(&List, &TPlayList::ItemToPlay, nullptr, nullptr);
    List.PlayItem(1, true);
    EXPECT_FALSE(List.Document()->Playing());
    EXPECT_EQ(List.GetList()->ItemIndex(), -1);
}

// --- The pause between items -----------------------------------------------------------------

class PauseBetweenItems : public PlayOrder {
protected:
    // Four tracks, the first one playing, with a pause between items.
    void Prepare(TPlayList& list) {
        MakeList(list, "tttt");
        list.Document()->SetInterval(30);
        QObject::connect(&list, &TPlayList::Interval,
                         [this](QObject*) { Heard << QStringLiteral("pause"); });
        QObject::connect(&list, &TPlayList::IntervalDone,
                         [this](QObject*) { Heard << QStringLiteral("done"); });
        QObject::connect(&list, &TPlayList::NoNextItem,
                         [this](QObject*) { Heard << QStringLiteral("nothing"); });
        Started.clear();
        Heard.clear();
        list.PlayItem(0, true);
    }
    // Runs the event loop past the moment a pause started before ends: timers that are due
    // earlier run first.
    static void PastThePause() {
        bool passed = false;
        QTimer::singleShot(100, [&] { passed = true; });
        ASSERT_TRUE(WaitFor([&] { return passed; }, 10000));
    }
    QStringList Heard;
};

TEST_F(PauseBetweenItems, ThePausesNewsReachesTheHostThroughTheListsEvents) {
    Prepare(List);
    ASSERT_TRUE(List.PlayNext(false));
    EXPECT_TRUE(List.Document()->InInterval());
    List.Document()->SetBreakAfterThisItem(true);
    PastThePause();
    EXPECT_EQ(Heard, (QStringList{"pause", "done", "nothing"}));
    EXPECT_EQ(Started, std::vector<int>{0});
}

TEST_F(PauseBetweenItems, AListDestroyedDuringThePauseIsLeftAlone) {
    auto list = std::make_unique<TPlayList>();
    Prepare(*list);
    ASSERT_TRUE(list->PlayNext(false));
    list.reset();
    PastThePause();
    EXPECT_EQ(Started, std::vector<int>{0});
    EXPECT_EQ(Heard, QStringList{"pause"}) << "a list being destroyed tells its host nothing";
}

TEST_F(PlayOrder, NothingIsChosenWhileTheListIsDestroyed) {
    auto list = std::make_unique<TPlayList>();
    Host(*list);
    Build(*list, "ttt");
    TPlayList* dying = list.get();
    bool chose = true;
    QObject::connect(dying, &TPlayList::Destroying, [&] {
        chose = dying->SelectItemToPlay(false, true, false, false) || dying->PlayNext(true) ||
                dying->CanPlay(2);
        dying->PlayItem(1, true);
    });
    Started.clear();
    list.reset();
    EXPECT_FALSE(chose);
    EXPECT_TRUE(Started.empty());
}

// --- The user's activation -------------------------------------------------------------------

TEST_F(PlayOrder, DoubleClickPlaysAndAClickInThePlayedColumnTogglesTheMark) {
    Build("tFt");
    Show();
    int buttons = 0;
    QObject::connect(&List, &TPlayList::ChangeButtonStatus, [&](QObject*) { ++buttons; });
    bool userPlay = false;
    QObject::disconnect(&List, &TPlayList::ItemToPlay, nullptr, nullptr);
    QObject::connect(&List, &TPlayList::ItemToPlay, [&](QObject*, TTAVObject* item) {
        userPlay = List.Document()->UserPlay();
        Started.push_back(List.GetList()->IndexOf(item));
    });
    QWidget* viewport = List.ReportView()->viewport();
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, CellCentre(2, vcName));
    EXPECT_EQ(Started, std::vector<int>{2});
    EXPECT_TRUE(userPlay) << "the user chose it";
    EXPECT_GE(buttons, 1);
    // Enter does the same.
    List.SetItemIndex(0);
    QTest::keyClick(List.ActiveView(), Qt::Key_Return);
    EXPECT_EQ(Started, (std::vector<int>{2, 0}));
    EXPECT_TRUE(List.PlayNext(true));
    EXPECT_FALSE(userPlay) << "the next item was chosen by the list";

    // The Played cell of a row toggles its mark; a folder has none.
    List.ResetPlayback();
    const auto played = [this](int row) {
        return List.ListModel()->data(List.ListModel()->index(row, vcPlayed)).toString();
    };
    ASSERT_EQ(played(2), QStringLiteral("No"));
    QTest::mouseClick(viewport, Qt::LeftButton, {}, CellCentre(2, vcPlayed));
    EXPECT_EQ(played(2), QStringLiteral("Yes"));
    QTest::mouseClick(viewport, Qt::LeftButton, {}, CellCentre(2, vcPlayed));
    EXPECT_EQ(played(2), QStringLiteral("No"));
    QTest::mouseClick(viewport, Qt::LeftButton, {}, CellCentre(1, vcPlayed));
    EXPECT_FALSE(List.GetList()->GetItem(1)->GetPlayed());
    QTest::mouseClick(viewport, Qt::RightButton, {}, CellCentre(2, vcPlayed));
    EXPECT_EQ(played(2), QStringLiteral("No")) << "the left button only";

    // With hot tracking a click on a name plays the row.
    const std::size_t started = Started.size();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, CellCentre(0, vcName));
    EXPECT_EQ(Started.size(), started) << "not without hot tracking";
    List.SetHotTrack(true);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, CellCentre(0, vcName));
    EXPECT_EQ(Started.back(), 0);
}

TEST_F(PlayOrder, APlayListFileAmongTheItemsOpensAsTheListsContents) {
    for (const char* name : {"Party.TAV", "mix.m3u"}) {
        SCOPED_TRACE(name);
        const QString inner = Dir.filePath(QStringLiteral("inner.wav"));
        QFile wav(inner);
        ASSERT_TRUE(wav.open(QIODevice::WriteOnly));
        wav.close();
        const QString path = Dir.filePath(QString::fromLatin1(name));
        {
            TTAVList items(nullptr, true, true, true, false);
            ASSERT_TRUE(items.AddObject(mtFile, 1000, false, inner, 0, 0));
            ASSERT_TRUE(items.AddObject(mtFile, 2000, false, inner, 0, 0));
            WritePlayListFile(path, items.Items());
        }
        TPlayList list;
        MakeList(list, "t");
        ASSERT_TRUE(list.GetList()->AddObject(mtFile, -1, false, path, 0, 0));
        // Stands for a list just loaded: replacing it asks nothing.
        list.GetList()->Modified = false;
        list.UpdateItems();
        Started.clear();
        list.PlayItem(1, true);
        ASSERT_TRUE(tavtest::WaitForLoad(list));
        EXPECT_TRUE(Started.empty()) << "a play list is opened, not played";
        ASSERT_EQ(list.GetList()->Count(), 2);
        EXPECT_EQ(list.GetList()->GetItem(0)->FileName, inner);
        EXPECT_EQ(list.GetLocation(), lkPlayList);
        EXPECT_EQ(list.Document()->LoadedFile(), path);
        EXPECT_EQ(list.ListModel()->rowCount(), 2);
    }
}

} // namespace
