/*
 * Tests how a play list turns a seek percentage into an item and an offset, how it sums total,
 * elapsed and remaining lengths, and how it asks its host for unknown lengths, either at once or
 * with answers that come later. The fixture builds lists from item strings, and the tests read its
 * Started, Measured and Draws counters. Its Seek helper runs FindNewPosition and returns the
 * answer only if the callback ran before the call returned. LaterHost holds each length question
 * until the test answers it on the event loop, so edits, Esc and destruction can fall between
 * answers.
 */
#include "catalogue/views/PlayList.h"

#include "catalogue/views/PlayListModel.h"
#include "tests/catalogue/PlayOrderFixture.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <random>

namespace {

class ListPosition : public tavtest::PlayOrderFixture {
protected:
    // History: Starts are started in order, so each but the last is marked played.
    void Play(TPlayList& list, std::initializer_list<int> starts) {
        for (int index : starts)
            list.PlayItem(index, true);
    }
    // Forgets every length, including the playing item's because it may no longer be in Items(),
    // and marks the cached total dirty so the next count or seek asks the host again instead of
    // reusing the old sum.
    static void Unmeasure(TPlayList& list) {
        for (TTAVObject* item : list.GetList()->Items())
            item->Length = -1;
        if (TTAVObject* playing = list.GetList()->PlayingObject()) playing->Length = -1;
        list.GetList()->SetTotalDirty(true);
    }
    // The position a seek finds; -2 while it waits for lengths.
    static TLength Seek(TPlayList& list, int percent) {
        // -2 remains if the callback has not run by the time FindNewPosition returns, which tells
        // a deferred answer apart from the -1 the list gives when there is nothing to seek.
        TLength found = -2;
        list.FindNewPosition(percent, [&found](TLength position) { found = position; });
        return found;
    }
};

// --- Seeking in the whole list ---------------------------------------------------------------

TEST_F(ListPosition, APercentOfTheWholeListPlaysTheItemThatLiesThere) {
    // Three mode sets, each with auto play: in order, random, and random with looping.
    const TPlayModes inOrder = PlayModes({pmAutoPlay});
    const TPlayModes random = PlayModes({pmAutoPlay, pmRandomPlay});
    const TPlayModes randomLoop = PlayModes({pmAutoPlay, pmRandomPlay, pmLoopPlayList});
    struct Case {
        const char* What;
        const char* Items;
        TPlayModes Modes;
        std::initializer_list<int> Selected;
        std::initializer_list<int> History; // started in this order before the seek
        int Percent;
        int Plays;      // the index started
        TLength Offset; // the answer
        std::vector<int> PlayedAfter;
    };
    // Worked numbers for the in-order rows: three items make 180 s, so 50 % is 90 s, 30 s into the
    // second item, and 34 % is 61.2 s, 1.2 s into the second. For random play, 40 % of 240 s is 96
    // s, 36 s into the second history entry.
    const Case cases[] = {
        // Three items of 60 s.
        {"the start: the first from 0", "ttt", inOrder, {}, {}, 0, 0, 0, {}},
        {"half way: the second from 30 s", "ttt", inOrder, {}, {}, 50, 1, 30000, {}},
        {"the end: the last at its end", "ttt", inOrder, {}, {}, 100, 2, 60000, {}},
        {"a third and a bit", "ttt", inOrder, {}, {}, 34, 1, 1200, {}},
        {"beyond the end counts as the end", "ttt", inOrder, {}, {}, 130, 2, 60000, {}},
        {"the item left behind is marked", "ttt", inOrder, {}, {0}, 50, 1, 30000, {0}},
        // Only the items Next could play.
        {"a missing file: the next track", "tmt", inOrder, {}, {}, 50, 2, 0, {}},
        {"outside the selection: the next selected", "tttt", inOrder, {0, 2}, {}, 40, 2, 0, {}},
        {"past the last selected: it, at its end", "tttt", inOrder, {0, 2}, {}, 90, 2, 60000, {}},
        // Random play, four items of 60 s, two played and a third playing; 10 % is 24 s.
        {"10 %: back to the oldest, from 24 s", "tttt", random, {}, {0, 1, 2}, 10, 0, 24000, {}},
        {"40 %: back to the second entry", "tttt", random, {}, {0, 1, 2}, 40, 1, 36000, {0}},
        {"60 %: the only unplayed item", "tttt", random, {}, {0, 1, 2}, 60, 3, 24000, {0, 1}},
        {"100 %: the last drawn, at its end", "tttt", random, {}, {0, 1, 2}, 100, 3, 60000, {0, 1}},
        {"looping: a seek never loops", "tttt", randomLoop, {}, {0, 1, 2}, 100, 3, 60000, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TPlayList list;
        MakeList(list, c.Items, c.Selected);
        // A fixed seed makes the random draws, and so the random rows' expected items, the same on
        // every run.
        Seed(list, 9);
        Play(list, c.History);
        list.Document()->SetPlayMode(c.Modes);
        // Both whole-list counters are set so the percent is taken over the list, not over the
        // playing item.
        list.WholeListCounters = wcPercent | wcPosition;
        // The history's starts are cleared so Started holds only what the seek itself began, which
        // must be exactly one item.
        Started.clear();
        EXPECT_EQ(Seek(list, c.Percent), c.Offset);
        EXPECT_EQ(Started, std::vector<int>{c.Plays});
        EXPECT_EQ(PlayedIndexes(list), c.PlayedAfter);
    }
}

TEST_F(ListPosition, WithoutTheWholeListFlagThePercentIsOfThePlayingItem) {
    Build("ttt");
    int done = 0;
    // Counts finished measurements, to show whether the host was asked at all.
    QObject::connect(&List, &TPlayList::GetLengthDone, [&](QObject*) { ++done; });
    EXPECT_EQ(Seek(List, 50), -1) << "nothing plays";
    EXPECT_TRUE(Started.empty());
    // wcLength alone leaves out the whole-list flag, so percents now refer to the playing item: 50
    // % of its 60 s is 30000.
    List.WholeListCounters = wcLength;
    List.PlayItem(1, true);
    Started.clear();
    EXPECT_EQ(Seek(List, 50), 30000);
    EXPECT_EQ(Seek(List, 100), 60000);
    EXPECT_TRUE(Started.empty()) << "the item goes on playing";
    EXPECT_EQ(done, 0) << "known lengths ask the host nothing";

    // An item of unknown length is measured, once.
    Unmeasure(List);
    // The first seek measures item 1 and stores the result on it; the second finds the length
    // known, so Measured and done stay at 1. 25 % of the measured length gives 15000.
    EXPECT_EQ(Seek(List, 25), 15000);
    EXPECT_EQ(Seek(List, 25), 15000);
    EXPECT_EQ(Measured, 1);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(List.GetList()->GetItem(1)->Length, kTrackLength);

    // An item the host cannot measure counts as nothing.
    List.GetList()->GetItem(1)->Length = -1;
    // A host answer of -1 leaves the length unknown, so the item counts as zero long and even 100
    // % lands at 0.
    List.OnGetLength = [](QObject*, TMediaType, const QString&, int, int, TLengthAnswer answer) {
        answer(-1);
    };
    EXPECT_EQ(Seek(List, 100), 0);
}

TEST_F(ListPosition, NothingToSeekInAnswersMinusOne) {
    struct Case {
        const char* What;
        const char* Items;
        bool Random;
    };
    const Case cases[] = {
        {"an empty list", "", false},
        {"folders only", "FF", false},
        {"missing files only, random", "mm", true},
        {"an empty list, random", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TPlayList list;
        MakeList(list, c.Items);
        list.WholeListCounters = wcPercent;
        if (c.Random) list.Document()->SetPlayModeMember(pmRandomPlay, true);
        // Every percent, both ends included, must answer -1 before the call returns and start
        // nothing.
        for (int percent : {0, 50, 100})
            EXPECT_EQ(Seek(list, percent), -1);
    }
    EXPECT_TRUE(Started.empty());
}

// --- The lengths of the list -----------------------------------------------------------------

TEST_F(ListPosition, TotalElapsedAndRemaining) {
    // 'F' is a folder between tracks, so the three tracks make 180000 and the folder adds nothing.
    Build("tFtt");
    EXPECT_EQ(List.GetListLength(0), 180000) << "folders have no length";
    List.PlayItem(0, true);
    // Argument 1 counts the items before the playing one and 2 what is left, including the playing
    // item; with item 0 playing, nothing lies before it.
    EXPECT_EQ(List.GetListLength(1), 0);
    EXPECT_EQ(List.GetListLength(2), List.GetListLength(0)) << "the first item plays";
    List.PlayItem(3, true);
    // Items 0 and 2 lie above item 3, at 60 s each; the folder at index 1 counts 0.
    EXPECT_EQ(List.GetListLength(1), 120000) << "the items above the playing one";
    EXPECT_EQ(List.GetListLength(2), 60000);
    EXPECT_EQ(List.GetListLength(3), 0);
    EXPECT_EQ(List.GetListLength(-1), 0);

    // Random play counts what was played, whatever its place.
    List.Document()->SetPlayMode(PlayModes({pmAutoPlay, pmRandomPlay}));
    EXPECT_EQ(List.GetListLength(1), 60000) << "only item 0 was marked";
    // Remaining is item 2, never played, plus the playing item 3: 120000.
    EXPECT_EQ(List.GetListLength(2), 120000);

    // The playing item still counts after it left the list.
    List.GetList()->Delete(3);
    // Item 3 left the list but plays on, so its 60 s still joins the 120 s of the two tracks left.
    EXPECT_EQ(List.GetListLength(0), 180000);

    // Unknown lengths are measured once, and shown.
    Unmeasure(List);
    // Reset so that only this call's questions are counted.
    Measured = 0;
    EXPECT_EQ(List.GetListLength(0), 180000);
    EXPECT_EQ(Measured, 3) << "two tracks and the playing item";
    // The second call reuses the stored lengths and asks no new question.
    EXPECT_EQ(List.GetListLength(0), 180000);
    EXPECT_EQ(Measured, 3);
    // The measured length reaches the model: row 2 shows 60 s.
    EXPECT_EQ(List.ListModel()->data(List.ListModel()->index(2, vcLength)).toString(),
              QStringLiteral("00:01:00"));
}

// --- Lengths answered later --------------------------------------------------------------------

// A host that answers later, as the main window does: the answers wait until the test gives
// them, each through a queued call as from the measuring thread.
struct LaterHost {
    struct Question {
        QString Name;
        int Track;
        TLengthAnswer Answer;
    };
    std::vector<Question> Asked;
    void Bind(TPlayList& list) {
        list.OnGetLength = [this](QObject*, TMediaType, const QString& name, int, int track,
                                  TLengthAnswer answer) {
            // Each question is kept with its answer callback, unanswered, until AnswerNext takes
            // it.
            Asked.push_back({name, track, std::move(answer)});
        };
    }
    // Answers the oldest open question with Length, later, on the event loop.
    void AnswerNext(TLength Length) {
        // ASSERT in a void helper returns from it on failure, leaving nothing answered.
        ASSERT_FALSE(Asked.empty());
        // The entry is taken out before its answer runs, so an answer that asks the next question
        // at once appends to Asked without disturbing this entry.
        TLengthAnswer answer = std::move(Asked.front().Answer);
        Asked.erase(Asked.begin());
        // A zero timer delivers the answer from the event loop rather than from inside this call,
        // and processEvents runs it together with any other queued events.
        QTimer::singleShot(0, [answer, Length] { answer(Length); });
        QCoreApplication::processEvents();
    }
};

TEST_F(ListPosition, ATotalIsCountedWhenItsLastAnswerLandsAndTheListGoesOnMeanwhile) {
    auto list = std::make_unique<TPlayList>();
    Host(*list);
    Build(*list, "tttttttttttttttttttt");
    // All twenty lengths are unknown, so WhenLengthsKnown must wait for the host.
    Unmeasure(*list);
    LaterHost host;
    host.Bind(*list);
    std::vector<int> progress;
    // Only real progress reports are collected; negative percents are skipped.
    QObject::connect(list.get(), &TPlayList::StatusChange,
                     [&](QObject*, TStatus status, const QString&, int percent, bool) {
                         if (status == stCalculatingLength && percent >= 0)
                             progress.push_back(percent);
                     });
    int done = 0;
    QObject::connect(list.get(), &TPlayList::GetLengthDone, [&](QObject*) { ++done; });
    int known = 0;
    // The callback must run once, after the last length lands.
    list->WhenLengthsKnown([&] { ++known; });
    EXPECT_EQ(list->Status(), stCalculatingLength);
    // Questions go one by one: the next is asked only after the previous answer lands.
    ASSERT_EQ(host.Asked.size(), 1u) << "one question at a time";
    for (int i = 0; i < 19; ++i) {
        // Another event runs while the lengths are measured.
        bool ran = false;
        // Queued before the answer, this timer shows that other events run between measurements.
        QTimer::singleShot(0, [&] { ran = true; });
        host.AnswerNext(kTrackLength);
        EXPECT_TRUE(ran);
        ASSERT_EQ(host.Asked.size(), 1u) << i;
        EXPECT_EQ(list->GetList()->GetItem(i)->Length, kTrackLength) << "its row shows it";
    }
    EXPECT_EQ(known, 0);
    host.AnswerNext(kTrackLength);
    EXPECT_EQ(known, 1);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(list->Status(), stReady);
    EXPECT_EQ(list->GetListLength(0), 20 * kTrackLength);
    // Progress never goes down and is reported at least once per measured item.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_GE(progress.size(), 20u);
    // No list is left marked busy once the total is known.
    EXPECT_FALSE(TPlayList::AnyListBusy());
}

TEST_F(ListPosition, EditsEscAndDestructionWhileLengthsAreMeasured) {
    struct Case {
        const char* What;
        std::function<void(std::unique_ptr<TPlayList>&)> Meanwhile; // after two answers
        int Asked;                                                 // questions asked in all
        int Known;                                                 // -1: the list is gone
    };
    // Item 2 is the third question, asked when the second answer lands. Deleting it drops its
    // answer while items 3 to 5 are still asked, six in all, and all five items left are known.
    // Deleting waiting item 4 leaves five questions. After Esc or destruction, only the three
    // questions already asked remain.
    const Case cases[] = {
        {"the item being measured is deleted: its answer goes nowhere",
         [](std::unique_ptr<TPlayList>& l) { l->GetList()->Delete(2); }, 6, 5},
        {"an item waiting is deleted: it is not asked",
         [](std::unique_ptr<TPlayList>& l) { l->GetList()->Delete(4); }, 5, 5},
        {"Esc: the rest stays unknown, the late answer too",
         [](std::unique_ptr<TPlayList>& l) { l->Cancel(); }, 3, 2},
        {"the list is destroyed", [](std::unique_ptr<TPlayList>& l) { l.reset(); }, 3, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        auto list = std::make_unique<TPlayList>();
        Host(*list);
        Build(*list, "tttttt");
        Unmeasure(*list);
        LaterHost host;
        host.Bind(*list);
        int asked = 0;
        // Wraps the LaterHost binder, captured by copy, to count every question the list asks,
        // including those whose answers are dropped later.
        list->OnGetLength = [&, inner = list->OnGetLength](QObject* sender, TMediaType kind,
                                                           const QString& name, int cdid,
                                                           int track, TLengthAnswer answer) {
            ++asked;
            inner(sender, kind, name, cdid, track, std::move(answer));
        };
        int found = 0;
        TLength position = -2;
        // With wcPercent the 100 % seek covers the whole list, which needs every length and so
        // starts the measuring.
        list->WholeListCounters = wcPercent;
        list->FindNewPosition(100, [&](TLength p) {
            ++found;
            position = p;
        });
        host.AnswerNext(kTrackLength);
        host.AnswerNext(kTrackLength);
        c.Meanwhile(list);
        // Every question asked gets its answer, late ones too.
        while (!host.Asked.empty())
            host.AnswerNext(kTrackLength);
        EXPECT_EQ(asked, c.Asked);
        EXPECT_FALSE(TPlayList::AnyListBusy());
        // After destruction only the counts can be checked, because the seek callback never ran.
        if (c.Known == -1) {
            EXPECT_EQ(found, 0);
            continue;
        }
        EXPECT_EQ(list->Status(), stReady);
        EXPECT_EQ(found, 1) << "the seek goes on with what is known";
        int known = 0;
        for (TTAVObject* item : list->GetList()->Items())
            known += item->Length != -1;
        EXPECT_EQ(known, c.Known);
        // The end position is checked only when every item is known; after Esc the seek goes on
        // with just two lengths.
        if (known == list->GetList()->Count()) {
            EXPECT_EQ(position, kTrackLength) << "the end of the last item";
        }
    }
}

// --- Seeking never runs away -------------------------------------------------------------------

TEST_F(ListPosition, SeekingAnyListInAnyModeEndsAndLandsOnSomethingPlayable) {
    // A fixed seed keeps the 400 rounds the same on every run, so a failing round can be found
    // again by its trace number.
    std::mt19937 chance(20240611);
    const auto below = [&](int bound) {
        return std::uniform_int_distribution<int>(0, bound - 1)(chance);
    };
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE(round);
        TPlayList list;
        Host(list);
        const int count = below(12);
        std::string items;
        // Five of the seven characters are tracks; the other two are one missing file and one
        // folder.
        for (int i = 0; i < count; ++i)
            items += "tttttmF"[below(7)];
        Build(list, items.c_str());
        // Lengths: known, zero, or unknown and maybe not measurable.
        for (TTAVObject* item : list.GetList()->Items()) {
            const int kind = below(4);
            // A quarter of the lengths are unknown, a quarter are zero, and the rest run from 1 s
            // to 300 s.
            item->Length = kind == 0 ? -1 : kind == 1 ? 0 : 1000 * (1 + below(300));
        }
        list.GetList()->SetTotalDirty(true);
        TLength measuredMost = 0;
        list.OnGetLength = [&](QObject*, TMediaType, const QString&, int, int,
                               TLengthAnswer answer) {
            // A third of the questions are refused with -1, and the rest get 0 to 199 s. The
            // largest answer is kept to bound the offset inside a playing item that left the list.
            const TLength length = below(3) == 0 ? -1 : 1000 * below(200);
            measuredMost = std::max(measuredMost, length);
            answer(length);
        };
        for (int i = 0; i < count; ++i)
            if (below(4) == 0) list.SetItemSelected(i, true);
        Seed(list, static_cast<unsigned>(round));
        list.Document()->SetPlayMode(PlayModes({pmAutoPlay}));
        for (TPlayMode mode : {pmRandomPlay, pmLoopPlayList})
            if (below(2)) list.Document()->SetPlayModeMember(mode, true);
        // Up to four random starts, with the flag drawn each time, give a random history.
        for (int start = below(5); start > 0 && count > 0; --start)
            list.PlayItem(below(count), below(2) == 0);
        for (int i = 0; i < count; ++i)
            if (below(5) == 0) list.SetItemPlayed(i, true, false);
        if (count > 0 && below(6) == 0) list.GetList()->Delete(below(count));
        // A quarter of the rounds use the position counter alone.
        list.WholeListCounters = below(4) == 0 ? wcPosition : wcPercent;

        Started.clear();
        Draws = 0;
        const TTAVObject* playingBefore = list.GetList()->PlayingObject();
        TLength offset = -2;
        try {
            // Percents from -10 to 110 test both ends and the values beyond them.
            offset = Seek(list, below(121) - 10);
        } catch (const std::exception& e) {
            ADD_FAILURE() << "raised: " << e.what();
            continue;
        }
        // More draws than items would mean the random order repeats or runs on.
        EXPECT_LE(Draws, list.GetList()->Count()) << "each item is drawn at most once";
        ASSERT_LE(Started.size(), 1u);
        if (!Started.empty()) {
            ASSERT_GE(Started.front(), 0);
            const TTAVObject* item = list.GetList()->GetItem(Started.front());
            EXPECT_TRUE(IsPlayableKind(item->Kind));
            EXPECT_GE(offset, 0);
            // An item of unknown or zero length allows only offset 0.
            EXPECT_LE(offset, std::max<TLength>(item->Length, 0));
        } else if (offset != -1) {
            // With no new item and an answer other than -1, the seek stayed in the item that was
            // playing.
            ASSERT_NE(playingBefore, nullptr)
                << "an answer without a new item is the playing one's";
            EXPECT_GE(offset, 0);
            // A playing item that left the list keeps no measured length: the host's counts.
            EXPECT_LE(offset, std::max(playingBefore->Length, measuredMost));
        }
        // Each round must leave no list busy, whether or not it measured anything.
        EXPECT_FALSE(TPlayList::AnyListBusy());
    }
}

} // namespace
