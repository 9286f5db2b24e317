#include "catalogue/PlayList.h"

#include "catalogue/PlayListFile.h"
#include "catalogue/PlayListModel.h"
#include "tests/catalogue/PlayOrderFixture.h"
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

// --- Sequential play -------------------------------------------------------------------------

TEST_F(PlayOrder, SequentialPlayWalksTheCandidates) {
    struct Case {
        const char* What;
        const char* Items;
        std::initializer_list<int> Selected;
        bool Loop;
        int First;
        std::vector<int> Then; // started by each advance; -1: the advance answered false
    };
    const Case cases[] = {
        {"to the end of the list", "tttt", {}, false, 1, {2, 3, -1}},
        {"wrapping to the top when looping", "ttt", {}, true, 1, {2, 0, 1, 2}},
        {"missing files and folders are skipped", "tmFtmF", {}, false, 0, {3, -1}},
        {"and also when wrapping", "mtFtm", {}, true, 3, {1, 3, 1}},
        {"one selected row restricts nothing", "tttt", {2}, false, 0, {1, 2, 3, -1}},
        {"two selected rows restrict the walk", "ttttt", {1, 3}, false, 1, {3, -1}},
        {"and the wrap", "ttttt", {1, 3}, true, 1, {3, 1, 3}},
        {"one item, not looping", "t", {}, false, 0, {-1}},
        {"one item, looping, plays again", "t", {}, true, 0, {0, 0}},
        {"the playing item outside the selection", "ttttt", {0, 4}, false, 2, {4, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TPlayList list;
        MakeList(list, c.Items, c.Selected);
        list.PlayMode = c.Loop ? PlayModes({pmAutoPlay, pmLoopPlayList}) : PlayModes({pmAutoPlay});
        Started.clear();
        list.PlayItem(c.First, true);
        std::vector<int> seen;
        for (std::size_t step = 0; step < c.Then.size(); ++step) {
            if (!list.PlayNext(false)) {
                seen.push_back(-1);
                break;
            }
            seen.push_back(Started.back());
        }
        EXPECT_EQ(seen, c.Then);
        if (c.Selected.size() >= 2) {
            for (int index : c.Selected)
                EXPECT_TRUE(list.ItemSelected(index)) << "the selection stays for the next choice";
        }
    }

    // Previous walks back the same way, wrapping to the end when looping.
    TPlayList back;
    MakeList(back, "tFt");
    back.PlayItem(0, true);
    Started.clear();
    back.PlayPrevious();
    EXPECT_TRUE(Started.empty());
    back.PlayMode = PlayModes({pmAutoPlay, pmLoopPlayList});
    back.PlayPrevious();
    back.PlayPrevious();
    EXPECT_EQ(Started, (std::vector<int>{2, 0}));

    // A list of folders only offers nothing, even looping.
    TPlayList folders;
    MakeList(folders, "FFF");
    folders.PlayMode = PlayModes({pmAutoPlay, pmLoopPlayList});
    EXPECT_FALSE(folders.PlayNext(true));
    EXPECT_FALSE(folders.CanPlay(2));
    EXPECT_FALSE(folders.CanPlay(0));
}

TEST_F(PlayOrder, StartingMarksTheItemLeftBehindAndRemembersWhatCameBefore) {
    Build("tFtt");
    Start(0);
    EXPECT_TRUE(List.Playing);
    EXPECT_EQ(List.GetList()->ItemIndex(), 0);
    EXPECT_EQ(List.GetPlayedList()->Count(), 0);
    EXPECT_EQ(List.GetBeforeList()->Count(), 0);
    ASSERT_TRUE(List.PlayNext(false));
    EXPECT_EQ(Started, (std::vector<int>{0, 2}));
    EXPECT_EQ(PlayedIndexes(List), std::vector<int>{0});
    EXPECT_EQ(List.GetBeforeList()->Count(), 2) << "every item above, the folder too";
    EXPECT_EQ(List.GetList()->PlayingObject(), List.GetList()->GetItem(2));
    EXPECT_EQ(List.GetItemIndex(), 2) << "the started row has the focus";
    EXPECT_TRUE(List.ItemSelected(2));
    EXPECT_EQ(List.LastChosenIndex, 2);

    // Started without marking: the item left behind stays unplayed.
    List.PlayItem(3, false);
    EXPECT_EQ(PlayedIndexes(List), std::vector<int>{0});
    // An invalid index starts the top item; a folder starts nothing.
    List.PlayItem(17, true);
    EXPECT_EQ(Started.back(), 0);
    EXPECT_EQ(PlayedIndexes(List), (std::vector<int>{0, 3}));
    List.PlayItem(2, true);
    EXPECT_EQ(PlayedIndexes(List), (std::vector<int>{3, 0})) << "marked again, it moved to the end";
    const std::size_t started = Started.size();
    List.PlayItem(1, true);
    EXPECT_EQ(Started.size(), started);

    // Reset forgets the playing item and every mark; the playing object is released.
    List.BreakAfterThisItem = true;
    List.ResetPlayback();
    EXPECT_FALSE(List.Playing);
    EXPECT_FALSE(List.BreakAfterThisItem);
    EXPECT_EQ(List.GetList()->ItemIndex(), -1);
    EXPECT_EQ(List.GetList()->PlayingObject(), nullptr);
    EXPECT_EQ(List.GetPlayedList()->Count(), 0);
    EXPECT_EQ(List.GetBeforeList()->Count(), 0);

    // Without a host nothing starts and nothing changes.
    List.OnPlayItem = nullptr;
    List.PlayItem(2, true);
    EXPECT_FALSE(List.Playing);
    EXPECT_EQ(List.GetList()->ItemIndex(), -1);
}

TEST_F(PlayOrder, TheNextChoiceStartsFromTheFocusOrFromAPlaceLeftByARemovedItem) {
    Build("tttt");
    // Not playing: from the focused row; without one, from the top, which is examined first.
    List.SetItemIndex(1);
    EXPECT_TRUE(List.PlayNext(true));
    EXPECT_EQ(Started.back(), 2);
    List.ResetPlayback();
    List.SetItemIndex(-1);
    EXPECT_TRUE(List.PlayNext(true));
    EXPECT_EQ(Started.back(), 0);

    // The playing item is removed: the next one is the item that took its place.
    Start(1);
    List.GetList()->Delete(1);
    EXPECT_EQ(List.GetList()->ItemIndex(), -1);
    EXPECT_TRUE(List.PlayNext(false));
    EXPECT_EQ(StartedNames.back(), QStringLiteral("T2"));
}

// --- Random play -----------------------------------------------------------------------------

TEST_F(PlayOrder, RandomPlayNeverRepeatsWithinARoundAndLoopingStartsANewOne) {
    for (unsigned seed : {1u, 7u, 42u, 2024u}) {
        SCOPED_TRACE(seed);
        TPlayList list;
        MakeList(list, "ttmtttFtt");
        Seed(list, seed);
        list.PlayMode = PlayModes({pmAutoPlay, pmRandomPlay});
        Started.clear();
        ASSERT_TRUE(list.PlayNext(true));
        while (list.PlayNext(false)) {
        }
        const std::set<int> round(Started.begin(), Started.end());
        EXPECT_EQ(Started.size(), 7u) << "each playable item once";
        EXPECT_EQ(round, (std::set<int>{0, 1, 3, 4, 5, 7, 8}));
        EXPECT_EQ(list.GetPlayedList()->Count(), 6) << "the last one is playing, unmarked";
        EXPECT_FALSE(list.CanPlay(2));

        // Looping: the marks are cleared and a new round begins, not with the item that ended
        // the last one.
        list.PlayMode = PlayModes({pmAutoPlay, pmRandomPlay, pmLoopPlayList});
        EXPECT_TRUE(list.CanPlay(2));
        EXPECT_EQ(list.GetItemName(2), QStringLiteral("Randomly Selected Item"));
        const int last = Started.back();
        ASSERT_TRUE(list.PlayNext(false));
        EXPECT_NE(Started.back(), last);
        EXPECT_EQ(list.GetPlayedList()->Count(), 0) << "the new round starts unmarked";
        for (int step = 0; step < 5; ++step)
            ASSERT_TRUE(list.PlayNext(false));
        const std::set<int> second(Started.begin() + 7, Started.end());
        EXPECT_EQ(second.size(), 6u) << "no repeat within the second round either";
    }
}

TEST_F(PlayOrder, RandomPlayKeepsToTheSelectionAndToASingleItem) {
    Build("tttttt");
    Seed(List, 5);
    List.PlayMode = PlayModes({pmAutoPlay, pmRandomPlay, pmLoopPlayList});
    Select(List, {1, 4, 5});
    for (int step = 0; step < 12; ++step)
        ASSERT_TRUE(List.PlayNext(true));
    for (int index : Started)
        EXPECT_TRUE(index == 1 || index == 4 || index == 5) << index;
    for (int index : {1, 4, 5})
        EXPECT_TRUE(List.ItemSelected(index)) << "two or more selected rows stay selected";

    // One item: looping plays it again, without loop nothing follows.
    TPlayList single;
    MakeList(single, "Ft");
    Seed(single, 3);
    single.PlayMode = PlayModes({pmAutoPlay, pmRandomPlay, pmLoopPlayList});
    Started.clear();
    for (int step = 0; step < 3; ++step)
        ASSERT_TRUE(single.PlayNext(false));
    EXPECT_EQ(Started, (std::vector<int>{1, 1, 1}));
    single.PlayMode = PlayModes({pmAutoPlay, pmRandomPlay});
    EXPECT_FALSE(single.PlayNext(false));

    // Folders and missing files never start a new round.
    TPlayList nothing;
    MakeList(nothing, "FmF");
    nothing.PlayMode = PlayModes({pmAutoPlay, pmRandomPlay, pmLoopPlayList});
    EXPECT_FALSE(nothing.CanPlay(2));
    EXPECT_FALSE(nothing.PlayNext(true));
}

TEST_F(PlayOrder, RandomPreviousWalksTheHistoryBack) {
    Build("ttttt");
    Seed(List, 11);
    List.PlayMode = PlayModes({pmAutoPlay, pmRandomPlay});
    EXPECT_FALSE(List.CanPlay(1)) << "no history yet";
    EXPECT_EQ(List.GetItemName(1), QString());
    for (int step = 0; step < 4; ++step)
        ASSERT_TRUE(List.PlayNext(step > 0));
    const std::vector<int> order = Started; // a, b, c, d: d plays, a b c are the history
    EXPECT_EQ(PlayedIndexes(List), (std::vector<int>{order[0], order[1], order[2]}));

    EXPECT_EQ(List.GetItemName(1), QStringLiteral("T%1").arg(order[2]));
    List.PlayPrevious();
    EXPECT_EQ(Started.back(), order[2]);
    EXPECT_EQ(PlayedIndexes(List), (std::vector<int>{order[0], order[1]}))
        << "the item played again is unmarked, the one left behind is not marked";
    List.PlayPrevious();
    EXPECT_EQ(Started.back(), order[1]);
    List.PlayPrevious();
    EXPECT_EQ(Started.back(), order[0]);
    const std::size_t started = Started.size();
    EXPECT_FALSE(List.CanPlay(1));
    List.PlayPrevious();
    EXPECT_EQ(Started.size(), started) << "an empty history offers nothing";
}

// --- Loop modes, auto play and the stop after this item ----------------------------------------

TEST_F(PlayOrder, LoopModesRepeatTheItemOnlyWhenItEnds) {
    Build("ttt");
    std::vector<TAudioAction> asked;
    List.OnAudioChange = [&](QObject* sender, TAudioAction action) {
        EXPECT_EQ(sender, &List);
        asked.push_back(action);
    };
    Start(0);
    List.LoopMode = lmOnce;
    EXPECT_TRUE(List.PlayNext(false));
    EXPECT_EQ(asked, std::vector<TAudioAction>{aaPlayAgain}) << "the item plays a second time";
    EXPECT_EQ(List.LoopMode, lmStandard);
    EXPECT_EQ(Started, std::vector<int>{0});
    EXPECT_TRUE(List.PlayNext(false));
    EXPECT_EQ(Started, (std::vector<int>{0, 1})) << "and not a third";

    List.LoopMode = lmForever;
    for (int round = 0; round < 3; ++round)
        EXPECT_TRUE(List.PlayNext(false));
    EXPECT_EQ(asked.size(), 4u);
    EXPECT_EQ(List.LoopMode, lmForever);
    EXPECT_EQ(Started.size(), 2u);

    // The user's Next ignores both modes.
    for (TLoopMode mode : {lmForever, lmOnce}) {
        List.LoopMode = mode;
        const std::size_t started = Started.size();
        EXPECT_TRUE(List.PlayNext(true));
        EXPECT_EQ(Started.size(), started + 1);
        EXPECT_EQ(List.LoopMode, mode);
        List.PlayItem(0, true);
    }
    EXPECT_EQ(asked.size(), 4u);
}

TEST_F(PlayOrder, AutoPlayAndTheStopAfterThisItem) {
    Build("ttt");
    Start(0);
    List.PlayMode = PlayModes({});
    EXPECT_FALSE(List.PlayNext(false)) << "without auto play an ended item ends the list";
    EXPECT_TRUE(List.PlayNext(true)) << "the user's Next still goes on";
    EXPECT_EQ(Started.back(), 1);

    List.PlayMode = PlayModes({pmAutoPlay, pmLoopPlayList});
    List.BreakAfterThisItem = true;
    EXPECT_FALSE(List.PlayNext(false));
    EXPECT_FALSE(List.PlayNext(true));
    List.LoopMode = lmForever;
    List.OnAudioChange = [](QObject*, TAudioAction) {};
    EXPECT_TRUE(List.PlayNext(false)) << "looping the item comes before the stop";
    List.LoopMode = lmStandard;
    EXPECT_EQ(Started.size(), 2u);
    List.ResetPlayback();
    EXPECT_TRUE(List.PlayNext(true));
}

// --- The pause between items -----------------------------------------------------------------

class PauseBetweenItems : public PlayOrder {
protected:
    // Four tracks, the first one playing, with a pause between items.
    void Prepare(TPlayList& list) {
        MakeList(list, "tttt");
        list.Interval = 30;
        list.OnInterval = [this](QObject*) { Heard << QStringLiteral("pause"); };
        list.OnIntervalDone = [this](QObject*) { Heard << QStringLiteral("done"); };
        list.OnNoNextItem = [this](QObject*) { Heard << QStringLiteral("nothing"); };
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

TEST_F(PauseBetweenItems, TheAdvanceWaitsWithoutHoldingTheCaller) {
    Prepare(List);
    EXPECT_TRUE(List.PlayNext(false));
    EXPECT_TRUE(List.InInterval);
    EXPECT_EQ(Heard, QStringList{"pause"});
    EXPECT_EQ(Started.size(), 1u) << "the call returns before the pause is over";
    EXPECT_TRUE(List.PlayNext(false)) << "a second report of the end starts nothing more";
    ASSERT_TRUE(WaitFor([&] { return Started.size() == 2; }, 10000));
    EXPECT_FALSE(List.InInterval);
    EXPECT_EQ(Heard, (QStringList{"pause", "done"}));
    PastThePause();
    EXPECT_EQ(Started, (std::vector<int>{0, 1})) << "one item, once";

    // The user's Next skips the pause.
    EXPECT_TRUE(List.PlayNext(true));
    EXPECT_EQ(Started.back(), 2);
    EXPECT_FALSE(List.InInterval);
}

TEST_F(PauseBetweenItems, WhatEndsThePauseEarlyStartsNothingTwice) {
    struct Case {
        const char* What;
        std::function<void(TPlayList&)> During;
        std::vector<int> Started;
        QStringList Heard;
    };
    const Case cases[] = {
        {"the user's Next",
         [](TPlayList& l) { EXPECT_TRUE(l.PlayNext(true)); },
         {0, 1},
         {"pause", "done"}},
        {"another item started",
         [](TPlayList& l) { l.PlayItem(3, true); },
         {0, 3},
         {"pause", "done"}},
        {"the host stops the list",
         [](TPlayList& l) { l.ResetPlayback(); },
         {0},
         {"pause", "done"}},
        {"a stop after this item asked for meanwhile",
         [](TPlayList& l) { l.BreakAfterThisItem = true; },
         {0},
         {"pause", "done", "nothing"}},
        {"auto play switched off meanwhile",
         [](TPlayList& l) { l.PlayMode = PlayModes({}); },
         {0},
         {"pause", "done", "nothing"}},
        {"the items after it removed",
         [](TPlayList& l) {
             while (l.GetList()->Count() > 1)
                 l.GetList()->Delete(1);
         },
         {0},
         {"pause", "done", "nothing"}},
        {"the user's Next that finds nothing",
         [](TPlayList& l) {
             l.BreakAfterThisItem = true;
             EXPECT_FALSE(l.PlayNext(true));
         },
         {0},
         {"pause", "done", "nothing"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TPlayList list;
        Prepare(list);
        ASSERT_TRUE(list.PlayNext(false));
        c.During(list);
        PastThePause();
        EXPECT_EQ(Started, c.Started);
        EXPECT_EQ(Heard, c.Heard);
        EXPECT_FALSE(list.InInterval);
    }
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

// --- The host's questions ----------------------------------------------------------------------

TEST_F(PlayOrder, TheHostAsksWhatPlayPreviousAndNextWouldDo) {
    Build("FtmtF");
    struct Case {
        const char* What;
        std::function<void(TPlayList&)> Prepare;
        bool Can[3];
        const char* Names[3];
    };
    const Case cases[] = {
        {"nothing focused", [](TPlayList&) {}, {false, false, true}, {"", "", "T1"}},
        {"a folder focused",
         [](TPlayList& l) { l.SetItemIndex(4); },
         {false, true, false},
         {"", "T3", ""}},
        {"a track focused",
         [](TPlayList& l) { l.SetItemIndex(1); },
         {true, false, true},
         {"T1", "", "T3"}},
        {"a track playing, looping",
         [](TPlayList& l) {
             l.PlayMode = PlayModes({pmAutoPlay, pmLoopPlayList});
             l.PlayItem(3, true);
             l.SetItemIndex(0);
         },
         {false, true, true},
         {"", "T1", "T1"}},
        {"random play",
         [](TPlayList& l) {
             l.PlayMode = PlayModes({pmRandomPlay});
             l.SetItemIndex(3);
         },
         {true, false, true},
         {"T3", "", "Randomly Selected Item"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        List.ResetPlayback();
        List.PlayMode = PlayModes({pmAutoPlay});
        List.SetItemIndex(-1);
        c.Prepare(List);
        const std::size_t started = Started.size();
        for (int which = 0; which < 3; ++which) {
            EXPECT_EQ(List.CanPlay(which), c.Can[which]) << which;
            EXPECT_EQ(List.GetItemName(which), QString::fromLatin1(c.Names[which])) << which;
        }
        EXPECT_EQ(Started.size(), started) << "asking plays nothing";
        EXPECT_FALSE(List.CanPlay(3));
        EXPECT_EQ(List.GetItemName(-1), QString());
    }

    // The first item decides Play in a list without focus, also when it is a track.
    TPlayList tracks;
    MakeList(tracks, "tF");
    EXPECT_TRUE(tracks.CanPlay(0));
    EXPECT_EQ(tracks.GetItemName(0), QString()) << "the name is the focused item's";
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
    List.OnChangeButtonStatus = [&](QObject*) { ++buttons; };
    bool userPlay = false;
    List.OnPlayItem = [&](QObject*, TTAVObject* item) {
        userPlay = List.UserPlay;
        Started.push_back(List.GetList()->IndexOf(item));
    };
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
        EXPECT_TRUE(Started.empty()) << "a play list is opened, not played";
        ASSERT_EQ(list.GetList()->Count(), 2);
        EXPECT_EQ(list.GetList()->GetItem(0)->FileName, inner);
        EXPECT_EQ(list.GetLocation(), lkPlayList);
        EXPECT_EQ(list.LoadedFile, path);
        EXPECT_EQ(list.ListModel()->rowCount(), 2);
    }
}

} // namespace
