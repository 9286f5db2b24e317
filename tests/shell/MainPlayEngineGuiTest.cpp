// Play coordination over an engine that plays nothing: what the player is told follows the playing
// item, kept current as the list, its modes and its selection change; the list following the
// player when it goes on by itself; and the roads of the end of a list, a failed load with its
// retries, and a list that goes away, none of which needs a sound server.
#include "tests/shell/MainPlayFixture.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTest>
#include <QTreeView>

using namespace tavtest;

namespace {

// Each test gets a real player over a FakeEngine, five files a.wav to e.wav added in that order,
// and auto play as the only play mode. Error boxes are off, so a failure never waits on a dialog.
class MainPlayEngineTest : public MainPlayFixture {
protected:
    void SetUp() override {
        MainPlayFixture::SetUp();
        MakeFakePlayer();
        SetErrorBoxes(false);
        Prefs.AttemptToKeepPlaying = true;
        // The files hold only text. The fake engine never reads them, so only their names and
        // paths matter, and a failed write stops SetUp at once.
        for (const char* name : {"a.wav", "b.wav", "c.wav", "d.wav", "e.wav"}) {
            const QString path = Dir.filePath(QString::fromLatin1(name));
            ASSERT_TRUE(WriteFile(path, QByteArray("no sound is read from here")));
            Files << path;
        }
        Fill(List, Files);
        // Without looping or random play, what follows the playing item is simply the rest of the
        // list in row order.
        List.Document()->SetPlayMode(PlayModes({pmAutoPlay}));
    }

    // The names the engine was last told follow, once the change has reached it.
    QStringList Queued() {
        // Events are processed twice, so that anything posted while the first pass runs has also
        // been handled before the queue is read.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        return Fake->QueueNames();
    }
    QString Playing() {
        // This gives an empty string when the player holds nothing. Only the file name is kept, so
        // the result compares directly with Names.
        const TTAVObject* item = Player->TAVObject();
        return item ? QFileInfo(item->FileName).fileName() : QString();
    }

    // These are the full paths in list order, so an index into Files is also the item's row until
    // a test changes the list.
    QStringList Files;
};

// This builds the expected name lists from Latin-1 literals, in the given order.
QStringList Names(std::initializer_list<const char*> names) {
    QStringList list;
    for (const char* name : names)
        list << QString::fromLatin1(name);
    return list;
}

TEST_F(MainPlayEngineTest, WhenTheNextItemSoundsTheListMovesToItWithoutLoadingItAgain) {
    // PressPlay focuses row 0 and runs Play. The list's start request passes through the fixture's
    // ItemToPlay hook, which counts it in Starts.
    PressPlay(0);
    EXPECT_EQ(Fake->Loads, Names({"a.wav"}));
    EXPECT_EQ(Queued(), Names({"b.wav", "c.wav", "d.wav", "e.wav"}))
        << "what follows is told before the item plays";
    // Advance makes the fake move on to the first queued name, as if it had started sounding by
    // itself. It returns false once nothing is queued, which ends the loop below.
    ASSERT_TRUE(Fake->Advance());
    EXPECT_EQ(List.GetList()->ItemIndex(), 1);
    EXPECT_EQ(List.GetItemIndex(), 1) << "the focus follows";
    EXPECT_TRUE(List.GetList()->GetItem(0)->GetPlayed());
    EXPECT_EQ(Playing(), QStringLiteral("b.wav"));
    // Starts counts the list's own start requests, so 1 here shows the move to b did not go
    // through a new request.
    EXPECT_EQ(Starts, 1) << "the list chose nothing again";
    EXPECT_EQ(Fake->Loads, Names({"a.wav"}));
    EXPECT_EQ(Queued(), Names({"c.wav", "d.wav", "e.wav"}));
    EXPECT_TRUE(Play->Transport().AudioStop->isEnabled());
    EXPECT_EQ(Player->GetPlayState(), psPlaying);
    EXPECT_EQ(Play->DisplayText(), QStringLiteral("b")) << "the caption names it";

    // The last one ends by itself: nothing follows and the list stops.
    while (Fake->Advance()) {
    }
    EXPECT_EQ(List.GetList()->ItemIndex(), 4);
    // End reports that the last item has finished. With nothing queued, the coordination lets go
    // of the list and Stop is disabled again.
    Fake->End();
    QCoreApplication::processEvents();
    EXPECT_EQ(Play->PlayingPL(), nullptr);
    EXPECT_FALSE(Play->Transport().AudioStop->isEnabled());
    // The single load of a.wav covered the whole list: every later item came from the queue.
    EXPECT_EQ(Fake->Loads, Names({"a.wav"}));
}

TEST_F(MainPlayEngineTest, WhatFollowsIsToldAgainWheneverItChanges) {
    // Starting at b leaves c, d and e to follow.
    PressPlay(1);
    ASSERT_EQ(Queued(), Names({"c.wav", "d.wav", "e.wav"}));
    // Each step has a label, a change, and the queue expected after it. Steps run in order, each
    // on what the previous one left.
    struct Step {
        const char* what;
        std::function<void()> change;
        QStringList queued;
    };
    // Both loop steps expect eight names. After the removal the list is a,b,d,e. Moving row 3 to
    // row 0 gives e,a,b,d, so only d follows b. Appending c gives e,a,b,d,c, so d,c follows.
    const std::vector<Step> steps = {
        {"loop list", [&] { List.Document()->SetPlayModeMember(pmLoopPlayList, true); },
         Names({"c.wav", "d.wav", "e.wav", "a.wav", "b.wav", "c.wav", "d.wav", "e.wav"})},
        {"loop item once",
         [&] {
             // Looping the whole list is turned off first, so the single-item loop is seen on its
             // own.
             List.Document()->SetPlayModeMember(pmLoopPlayList, false);
             List.Document()->SetLoopMode(lmOnce);
         },
         Names({"b.wav", "c.wav", "d.wav", "e.wav"})},
        {"loop item forever", [&] { List.Document()->SetLoopMode(lmForever); },
         Names({"b.wav", "b.wav", "b.wav", "b.wav", "b.wav", "b.wav", "b.wav", "b.wav"})},
        {"no loop", [&] { List.Document()->SetLoopMode(lmStandard); },
         Names({"c.wav", "d.wav", "e.wav"})},
        {"an item removed", [&] { List.RemoveItem(2); }, Names({"d.wav", "e.wav"})},
        {"an item moved", [&] { List.GetList()->Move(3, 0); }, Names({"d.wav"})},
        {"an item inserted",
         [&] { ASSERT_TRUE(List.GetList()->AddObject(mtFile, -1, false, Files[2], 0, 0)); },
         Names({"d.wav", "c.wav"})},
        {"a stop after this item", [&] { List.Document()->SetBreakAfterThisItem(true); }, {}},
        {"the stop taken back", [&] { List.Document()->SetBreakAfterThisItem(false); },
         Names({"d.wav", "c.wav"})},
        {"a pause between items", [&] { List.Document()->SetInterval(500); }, {}},
        {"no pause", [&] { List.Document()->SetInterval(0); }, Names({"d.wav", "c.wav"})},
        {"auto play off", [&] { List.Document()->SetPlayModeMember(pmAutoPlay, false); }, {}},
        {"auto play on", [&] { List.Document()->SetPlayModeMember(pmAutoPlay, true); },
         Names({"d.wav", "c.wav"})},
    };
    // SCOPED_TRACE puts the step's label on any failure inside it.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        EXPECT_EQ(Queued(), step.queued);
    }
    EXPECT_EQ(Fake->Loads, Names({"b.wav"})) << "nothing was loaded meanwhile";
}

TEST_F(MainPlayEngineTest, TwoSelectedRowsKeepWhatFollowsWithinThem) {
    PressPlay(0);
    ASSERT_EQ(Queued(), Names({"b.wav", "c.wav", "d.wav", "e.wav"}));
    // While a plays with rows 0 and 3 selected, only d follows: the queue keeps to the selected
    // rows after the playing one.
    List.SetItemSelected(0, true);
    List.SetItemSelected(3, true);
    EXPECT_EQ(Queued(), Names({"d.wav"}));
    List.SelectNone();
    EXPECT_EQ(Queued(), Names({"b.wav", "c.wav", "d.wav", "e.wav"}));
}

// The user picks rows with the mouse in the shown list (a click, then Ctrl+clicks); Play and Next
// in random play then keep to exactly those rows, and what follows is told within them.
TEST_F(MainPlayEngineTest, RowsPickedWithCtrlClicksAreAllThatRandomPlayChoosesFrom) {
    // With loop on, eight Next presses can run over only three picked rows. Random play without
    // looping ends its round once every item has played.
    List.Document()->SetPlayMode(PlayModes({pmAutoPlay, pmRandomPlay, pmLoopPlayList}));
    // The list is shown and exposed so that visualRect gives real row geometry and the clicks land
    // on rows.
    List.resize(600, 300);
    List.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&List));
    QTreeView* view = List.ReportView();
    // Each click goes to the centre of the row's first cell, in the viewport's coordinates.
    const auto click = [&](int row, Qt::KeyboardModifiers modifiers) {
        const QRect rect = view->visualRect(List.Model()->index(row, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, rect.center());
    };
    click(1, Qt::NoModifier);
    click(3, Qt::ControlModifier);
    click(4, Qt::ControlModifier);
    ASSERT_EQ(List.SelCount(), 3);
    const std::vector<bool> picked = {false, true, false, true, true};
    // SelectedRows(n) returns n flags. Asking for 2 gives only the first two rows' flags.
    EXPECT_EQ(List.Document()->SelectedRows(5), picked) << "the document sees the user's rows";
    EXPECT_EQ(List.Document()->SelectedRows(2), (std::vector<bool>{false, true}));

    ASSERT_TRUE(RunAction(*Play->Transport().AudioPlay));
    const QStringList within = Names({"b.wav", "d.wav", "e.wav"});
    const QStringList queued = Queued();
    EXPECT_FALSE(queued.isEmpty());
    for (const QString& name : queued)
        EXPECT_TRUE(within.contains(name)) << name.toStdString() << " is told to follow";
    // Before each of the eight Next presses, the playing item must be one of the picked rows.
    for (int step = 0; step < 8; ++step) {
        EXPECT_TRUE(within.contains(Playing())) << Playing().toStdString();
        ASSERT_TRUE(RunAction(*Play->Transport().AudioNext));
    }
    EXPECT_EQ(List.SelCount(), 3) << "the rows stay picked";
}

TEST_F(MainPlayEngineTest, LoopItemOnceRepeatsThePlayingItemAndThenGoesOn) {
    PressPlay(0);
    // The loop mode is set after the start, so the playing a.wav is told again ahead of the rest.
    List.Document()->SetLoopMode(lmOnce);
    ASSERT_EQ(Queued(), Names({"a.wav", "b.wav", "c.wav", "d.wav", "e.wav"}));
    ASSERT_TRUE(Fake->Advance());
    EXPECT_EQ(List.GetList()->ItemIndex(), 0) << "the same item plays again";
    EXPECT_EQ(List.Document()->LoopMode(), lmStandard) << "once means twice in all";
    // The repeat does not mark item 0 as played.
    EXPECT_FALSE(List.GetList()->GetItem(0)->GetPlayed());
    EXPECT_EQ(Queued(), Names({"b.wav", "c.wav", "d.wav", "e.wav"}));
    ASSERT_TRUE(Fake->Advance());
    EXPECT_EQ(List.GetList()->ItemIndex(), 1);
    EXPECT_EQ(Starts, 1);
}

TEST_F(MainPlayEngineTest, RandomPlayFollowsTheChoicesDrawnAheadAndNextTakesTheFirst) {
    List.Document()->SetPlayMode(PlayModes({pmAutoPlay, pmRandomPlay}));
    PressPlay(0);
    const QStringList drawn = Queued();
    // Four choices are drawn ahead: every item except the playing a.wav.
    ASSERT_EQ(drawn.size(), 4) << drawn.join(u' ').toStdString();
    QStringList all = drawn;
    all << QStringLiteral("a.wav");
    all.sort();
    // Adding a.wav and sorting must give all five names, so the draw is a permutation of the list.
    EXPECT_EQ(all, Names({"a.wav", "b.wav", "c.wav", "d.wav", "e.wav"})) << "each once";
    EXPECT_EQ(Queued(), drawn) << "the choices stay as drawn";

    ASSERT_TRUE(Fake->Advance());
    EXPECT_EQ(Playing(), drawn[0]);
    EXPECT_EQ(QFileInfo(List.GetList()->PlayingObject()->FileName).fileName(), drawn[0]);
    EXPECT_EQ(Queued(), drawn.mid(1));

    // The user's Next plays the next choice, as loaded afresh.
    RunAction(*Play->Transport().AudioNext);
    // Next loads the choice instead of taking it from the queue, so it is the newest load.
    EXPECT_EQ(Fake->Loads.back(), drawn[1]);
    EXPECT_EQ(Queued(), drawn.mid(2));
    // A choice that leaves the list is drawn again from what is left.
    const int gone = List.GetList()->IndexOf(
        List.GetList()->GetItem(Files.indexOf(Dir.filePath(drawn[2]))));
    List.RemoveItem(gone);
    // Removing that choice leaves only the fourth one queued, since no undrawn item remains.
    EXPECT_EQ(Queued(), drawn.mid(3));
    ASSERT_TRUE(Fake->Advance());
    Fake->End();
    QCoreApplication::processEvents();
    EXPECT_EQ(Play->PlayingPL(), nullptr) << "every item played once: the round is over";
}

TEST_F(MainPlayEngineTest, AFailedLoadIsRetriedAndTheListGoesOnPastIt) {
    // The fake refuses b.wav, so every load of b fails.
    Fake->Unplayable = {QStringLiteral("b.wav")};
    Play->Retries().RetryDelay = 1;
    PressPlay(0);
    ASSERT_EQ(Queued(), Names({"b.wav", "c.wav", "d.wav", "e.wav"}));
    // A failure while a queued item sounds ends the item; the list then goes on as after any end.
    Fake->End();
    // This waits up to 5000 for a fourth load: a, b, the retry of b, then c.
    ASSERT_TRUE(WaitFor([&] { return Fake->Loads.size() >= 4; }, 5000));
    EXPECT_EQ(Fake->Loads, Names({"a.wav", "b.wav", "b.wav", "c.wav"}))
        << "the failed one once more, then the next";
    EXPECT_EQ(Playing(), QStringLiteral("c.wav"));
    EXPECT_EQ(Play->Retries().PlayErrorCount, 0) << "the retries are over";
    EXPECT_EQ(Queued(), Names({"d.wav", "e.wav"}));
}

TEST_F(MainPlayEngineTest, APlayingListThatGoesAwayLeavesNothingToFollow) {
    PressPlay(0);
    ASSERT_FALSE(Queued().isEmpty());
    // This is what happens when the list is going away: the coordination drops it and clears the
    // engine's queue.
    Play->ReleasePlayingPL(&List);
    EXPECT_EQ(Queued(), QStringList());
    // Advance fails because nothing is left queued.
    EXPECT_FALSE(Fake->Advance());
}

} // namespace
