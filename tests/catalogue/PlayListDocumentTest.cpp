// A play-list document without any window. Its play order: which item plays next or before, the
// played marks and the history, random rounds, the loop modes, the stop after this item, the
// pause between items and the host's questions; the view's side (clicks, the real selection, the
// list's events) is in PlayListOrderGuiTest.cpp. Its play-list files: the items a file's lines
// name, the lines a save writes and the entries of a long file that every save keeps; the
// questions and boxes around loading and saving are the list's (PlayListContentsGuiTest.cpp).
#include "catalogue/PlayListDocument.h"

#include "base/TextFile.h"
#include "catalogue/PlayListFile.h"

#include "tests/catalogue/DocumentFixture.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <set>
#include <vector>

using tavtest::Doc;
using tavtest::kCDID;
using tavtest::kTrackLength;
using tavtest::WaitFor;

namespace {

// Fixture shared by the play-order tests. Make fills a document and hooks its ItemToPlay signal,
// so Started and StartedNames collect the row and name of every item started by any document the
// test has made. Seed makes random choices repeatable. Dir holds the paths that missing files,
// folders and written play-list files point into.
class DocumentOrder : public ::testing::Test {
protected:
    // The items for missing files and folders, and every file the tests write, take their paths
    // from Dir, so a test cannot run without it.
    void SetUp() override { ASSERT_TRUE(Dir.isValid()); }

    // Fills Doc from Items, one letter an item: t a CD track (track n + 1 is named "T<n>"), m a
    // missing file, F a folder; selects the rows Selected and records what it starts.
    void Make(Doc& doc, const char* items, std::initializer_list<int> selected = {}) {
        // The row index is the letter's position, and track i + 1 is added for row i. So "tFt"
        // gives rows 0 to 2, with tracks named T0 and T2, and later assertions can name a track by
        // its row.
        for (int i = 0; items[i]; ++i) {
            TTAVList* list = doc->List();
            switch (items[i]) {
            case 't':
                ASSERT_TRUE(
                    list->AddObject(mtCDTrack, kTrackLength, false, QString(), kCDID, i + 1));
                break;
            case 'm':
                ASSERT_TRUE(list->AddObject(mtFile, kTrackLength, false,
                                            Dir.filePath(QStringLiteral("gone.wav")), 0, 0));
                break;
            case 'F':
                // A folder item has length -1 and points at the temporary folder itself.
                ASSERT_TRUE(list->AddObject(mtFolder, -1, false, Dir.path(), 0, 0));
                break;
            default:
                FAIL() << "unknown item letter " << items[i];
            }
        }
        // The selection is set after all rows exist, so the row numbers given in Selected refer to
        // the finished list.
        doc.Select(std::set<int>(selected));
        PlayListDocument* d = doc.D.get();
        // The connection uses d as its context, so it is dropped when that document is destroyed.
        // The row is looked up at the moment of the signal, so it matches the list as it is then.
        // Started is not cleared here; callers clear it when they need a fresh count.
        QObject::connect(d, &PlayListDocument::ItemToPlay, d, [this, d](TTAVObject* item) {
            Started.push_back(d->List()->IndexOf(item));
            StartedNames << item->Name;
        });
    }

    // The random choice draws from a generator seeded with Seed.
    void Seed(Doc& doc, unsigned seed) {
        Random.seed(seed);
        // The document passes the number of choices as bound; the distribution returns 0 to bound
        // - 1. For example, a bound of 5 yields 0 to 4.
        doc->SetRandomSource([this](quint32 bound) {
            return std::uniform_int_distribution<quint32>(0, bound - 1)(Random);
        });
    }

    // Maps each entry of the played list to its row, keeping the played list's order; a test below
    // shows a re-marked item moving to the end.
    static std::vector<int> PlayedIndexes(Doc& doc) {
        std::vector<int> indexes;
        for (TTAVObject* item : doc->PlayedList()->Items())
            indexes.push_back(doc->List()->IndexOf(item));
        return indexes;
    }

    tavtest::ScopedXdgHome Home;
    QTemporaryDir Dir;
    std::vector<int> Started;
    QStringList StartedNames;
    std::mt19937 Random;
};

// --- Sequential play -------------------------------------------------------------------------

TEST_F(DocumentOrder, SequentialPlayWalksTheCandidates) {
    // One walk: Then holds the row each advance started, and -1 ends the walk when an advance
    // returns false.
    struct Case {
        const char* What;
        const char* Items;
        std::initializer_list<int> Selected;
        bool Loop;
        int First;
        std::vector<int> Then; // started by each advance; -1: the advance answered false
    };
    // Traces: "tmFtmF" from row 0 skips the missing file and folder to 3, then finds only a
    // missing file and a folder below, so false. "mtFtm" looping from 3 passes the missing 4,
    // wraps, passes the missing 0 and reaches 1. With rows {0, 4} selected and row 2 playing, only
    // row 4 lies ahead.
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
    // Each case uses a fresh document. Started is cleared after Make and the play-mode setting, so
    // only this case's starts are counted.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Doc doc;
        Make(doc, c.Items, c.Selected);
        doc->SetPlayMode(c.Loop ? PlayModes({pmAutoPlay, pmLoopPlayList}) : PlayModes({pmAutoPlay}));
        Started.clear();
        // The second argument of PlayItem decides whether the item left behind is marked as
        // played; the next test checks both values.
        doc->PlayItem(c.First, true);
        std::vector<int> seen;
        for (std::size_t step = 0; step < c.Then.size(); ++step) {
            // PlayNext(false) reports that an item ended; PlayNext(true) is the user's Next. They
            // differ under auto play, the loop modes and the pause.
            if (!doc->PlayNext(false)) {
                seen.push_back(-1);
                break;
            }
            seen.push_back(Started.back());
        }
        EXPECT_EQ(seen, c.Then);
        // With a single selected row, starting an item moves the selection to it, as the next test
        // shows. Two or more selected rows are a restriction and must survive the walk.
        if (c.Selected.size() >= 2) {
            EXPECT_EQ(doc.Selected(), std::set<int>(c.Selected))
                << "the selection stays for the next choice";
        }
    }

    // Previous walks back the same way, wrapping to the end when looping.
    Doc back;
    // Row 0 plays in "tFt". Without looping nothing lies above it. Looping, Previous wraps to row
    // 2, and the next Previous skips the folder at row 1 to reach row 0.
    Make(back, "tFt");
    back->PlayItem(0, true);
    Started.clear();
    back->PlayPrevious();
    EXPECT_TRUE(Started.empty());
    back->SetPlayMode(PlayModes({pmAutoPlay, pmLoopPlayList}));
    back->PlayPrevious();
    back->PlayPrevious();
    EXPECT_EQ(Started, (std::vector<int>{2, 0}));

    // A list of folders only offers nothing, even looping.
    Doc folders;
    // CanPlay takes 0 for Play, 1 for Previous and 2 for Next, as the host-question test below
    // spells out.
    Make(folders, "FFF");
    folders->SetPlayMode(PlayModes({pmAutoPlay, pmLoopPlayList}));
    EXPECT_FALSE(folders->PlayNext(true));
    EXPECT_FALSE(folders->CanPlay(2));
    EXPECT_FALSE(folders->CanPlay(0));
}

// In "tFtt", playing row 0 and then advancing skips the folder and starts row 2. Row 0 becomes the
// one played mark. BeforeList then holds both rows above 2.
TEST_F(DocumentOrder, StartingMarksTheItemLeftBehindAndRemembersWhatCameBefore) {
    Doc doc;
    Make(doc, "tFtt");
    std::vector<int> shown;
    QObject::connect(doc.D.get(), &PlayListDocument::ShowRow,
                     [&](int row) { shown.push_back(row); });
    doc->PlayItem(0, true);
    EXPECT_TRUE(doc->Playing());
    EXPECT_EQ(doc->List()->ItemIndex(), 0);
    EXPECT_EQ(doc->PlayedList()->Count(), 0);
    EXPECT_EQ(doc->BeforeList()->Count(), 0);
    ASSERT_TRUE(doc->PlayNext(false));
    EXPECT_EQ(Started, (std::vector<int>{0, 2}));
    EXPECT_EQ(shown, (std::vector<int>{0, 2})) << "the view is asked to show the playing row";
    EXPECT_EQ(PlayedIndexes(doc), std::vector<int>{0});
    EXPECT_EQ(doc->BeforeList()->Count(), 2) << "every item above, the folder too";
    EXPECT_EQ(doc->List()->PlayingObject(), doc->List()->GetItem(2));
    EXPECT_EQ(doc.Focus(), 2) << "the started row has the focus";
    EXPECT_EQ(doc.Selected(), std::set<int>{2});
    EXPECT_EQ(doc->LastChosenIndex(), 2);

    // Started without marking: the item left behind stays unplayed.
    doc->PlayItem(3, false);
    EXPECT_EQ(PlayedIndexes(doc), std::vector<int>{0});
    // An invalid index starts the top item; a folder starts nothing.
    doc->PlayItem(17, true);
    EXPECT_EQ(Started.back(), 0);
    EXPECT_EQ(PlayedIndexes(doc), (std::vector<int>{0, 3}));
    // Leaving row 0 behind again marks it once more: it leaves its old place and goes after 3, so
    // the list holds no duplicate.
    doc->PlayItem(2, true);
    EXPECT_EQ(PlayedIndexes(doc), (std::vector<int>{3, 0})) << "marked again, it moved to the end";
    const std::size_t started = Started.size();
    // Row 1 is the folder, so Started must not grow.
    doc->PlayItem(1, true);
    EXPECT_EQ(Started.size(), started);

    // Reset forgets the playing item and every mark; the playing object is released.
    doc->SetBreakAfterThisItem(true);
    doc->ResetPlayback();
    EXPECT_FALSE(doc->Playing());
    EXPECT_FALSE(doc->BreakAfterThisItem());
    EXPECT_EQ(doc->List()->ItemIndex(), -1);
    EXPECT_EQ(doc->List()->PlayingObject(), nullptr);
    EXPECT_EQ(doc->PlayedList()->Count(), 0);
    EXPECT_EQ(doc->BeforeList()->Count(), 0);

    // Without a player nothing starts and nothing changes.
    doc.View.Starts = false;
    doc->PlayItem(2, true);
    EXPECT_FALSE(doc->Playing());
    EXPECT_EQ(doc->List()->ItemIndex(), -1);
}

// When not playing, the user's Next begins after the focused row; with no focus it takes row 0
// itself. When the playing row is deleted, the item index becomes -1, and the next advance starts
// whatever now fills that place.
TEST_F(DocumentOrder, TheNextChoiceStartsFromTheFocusOrFromAPlaceLeftByARemovedItem) {
    Doc doc;
    Make(doc, "tttt");
    // Not playing: from the focused row; without one, from the top, which is examined first.
    doc.SetFocus(1);
    EXPECT_TRUE(doc->PlayNext(true));
    EXPECT_EQ(Started.back(), 2);
    doc->ResetPlayback();
    doc.SetFocus(-1);
    EXPECT_TRUE(doc->PlayNext(true));
    EXPECT_EQ(Started.back(), 0);

    // The playing item is removed: the next one is the item that took its place.
    doc->PlayItem(1, true);
    // After the delete, row 1 holds the track that was row 2 (T2). The check therefore compares
    // names, since a row number would not show which item moved up.
    doc->List()->Delete(1);
    EXPECT_EQ(doc->List()->ItemIndex(), -1);
    EXPECT_TRUE(doc->PlayNext(false));
    EXPECT_EQ(StartedNames.back(), QStringLiteral("T2"));
}

// --- Random play -----------------------------------------------------------------------------

TEST_F(DocumentOrder, RandomPlayNeverRepeatsWithinARoundAndLoopingStartsANewOne) {
    // In "ttmtttFtt" the playable rows are 0, 1, 3, 4, 5, 7 and 8, which makes seven. The first
    // call is the user's Next; end reports then follow until one returns false. Four seeds check
    // that the round rule does not depend on one particular random sequence.
    for (unsigned seed : {1u, 7u, 42u, 2024u}) {
        SCOPED_TRACE(seed);
        Doc doc;
        Make(doc, "ttmtttFtt");
        Seed(doc, seed);
        doc->SetPlayMode(PlayModes({pmAutoPlay, pmRandomPlay}));
        Started.clear();
        ASSERT_TRUE(doc->PlayNext(true));
        while (doc->PlayNext(false)) {
        }
        const std::set<int> round(Started.begin(), Started.end());
        EXPECT_EQ(Started.size(), 7u) << "each playable item once";
        EXPECT_EQ(round, (std::set<int>{0, 1, 3, 4, 5, 7, 8}));
        EXPECT_EQ(doc->PlayedList()->Count(), 6) << "the last one is playing, unmarked";
        EXPECT_FALSE(doc->CanPlay(2));

        // Looping: the marks are cleared and a new round begins, not with the item that ended
        // the last one.
        doc->SetPlayMode(PlayModes({pmAutoPlay, pmRandomPlay, pmLoopPlayList}));
        EXPECT_TRUE(doc->CanPlay(2));
        EXPECT_EQ(doc->GetItemName(2), QStringLiteral("Randomly Selected Item"));
        const int last = Started.back();
        ASSERT_TRUE(doc->PlayNext(false));
        EXPECT_NE(Started.back(), last);
        EXPECT_EQ(doc->PlayedList()->Count(), 0) << "the new round starts unmarked";
        // Five more advances plus the first of the new round give six starts. Those are the
        // entries from Started[7] onward, and all six must be distinct.
        for (int step = 0; step < 5; ++step)
            ASSERT_TRUE(doc->PlayNext(false));
        const std::set<int> second(Started.begin() + 7, Started.end());
        EXPECT_EQ(second.size(), 6u) << "no repeat within the second round either";
    }
}

// Twelve user Nexts, with looping on, over the selected rows {1, 4, 5} must never leave them.
// Twelve draws over three rows need several new rounds.
TEST_F(DocumentOrder, RandomPlayKeepsToTheSelectionAndToASingleItem) {
    Doc doc;
    Make(doc, "tttttt", {1, 4, 5});
    Seed(doc, 5);
    doc->SetPlayMode(PlayModes({pmAutoPlay, pmRandomPlay, pmLoopPlayList}));
    for (int step = 0; step < 12; ++step)
        ASSERT_TRUE(doc->PlayNext(true));
    for (int index : Started)
        EXPECT_TRUE(index == 1 || index == 4 || index == 5) << index;
    EXPECT_EQ(doc.Selected(), (std::set<int>{1, 4, 5}))
        << "two or more selected rows stay selected";

    // One item: looping plays it again, without loop nothing follows.
    Doc single;
    // In "Ft" only row 1 can play. The first end report while nothing plays starts it, and each
    // looping end report starts it again. Without looping, the round is done and nothing follows.
    Make(single, "Ft");
    Seed(single, 3);
    single->SetPlayMode(PlayModes({pmAutoPlay, pmRandomPlay, pmLoopPlayList}));
    Started.clear();
    for (int step = 0; step < 3; ++step)
        ASSERT_TRUE(single->PlayNext(false));
    EXPECT_EQ(Started, (std::vector<int>{1, 1, 1}));
    single->SetPlayMode(PlayModes({pmAutoPlay, pmRandomPlay}));
    EXPECT_FALSE(single->PlayNext(false));

    // Folders and missing files never start a new round.
    Doc nothing;
    // "FmF" has no playable row, so even with looping on there is nothing to start a round with.
    Make(nothing, "FmF");
    nothing->SetPlayMode(PlayModes({pmAutoPlay, pmRandomPlay, pmLoopPlayList}));
    EXPECT_FALSE(nothing->CanPlay(2));
    EXPECT_FALSE(nothing->PlayNext(true));
}

// Random Previous uses the played list as a history. Four advances start a, b, c and d; the first
// is an end report while nothing plays, and the rest are user Nexts. After them, a, b and c are
// marked, oldest first, and d plays.
TEST_F(DocumentOrder, RandomPreviousWalksTheHistoryBack) {
    Doc doc;
    Make(doc, "ttttt");
    Seed(doc, 11);
    doc->SetPlayMode(PlayModes({pmAutoPlay, pmRandomPlay}));
    EXPECT_FALSE(doc->CanPlay(1)) << "no history yet";
    EXPECT_EQ(doc->GetItemName(1), QString());
    for (int step = 0; step < 4; ++step)
        ASSERT_TRUE(doc->PlayNext(step > 0));
    const std::vector<int> order = Started; // a, b, c, d: d plays, a b c are the history
    EXPECT_EQ(PlayedIndexes(doc), (std::vector<int>{order[0], order[1], order[2]}));

    // The Previous name is the newest history entry, so for the order a, b, c, d it is c's name,
    // T<row of c>.
    EXPECT_EQ(doc->GetItemName(1), QStringLiteral("T%1").arg(order[2]));
    doc->PlayPrevious();
    EXPECT_EQ(Started.back(), order[2]);
    EXPECT_EQ(PlayedIndexes(doc), (std::vector<int>{order[0], order[1]}))
        << "the item played again is unmarked, the one left behind is not marked";
    doc->PlayPrevious();
    EXPECT_EQ(Started.back(), order[1]);
    doc->PlayPrevious();
    EXPECT_EQ(Started.back(), order[0]);
    const std::size_t started = Started.size();
    // Once a, b and c have been played again, the history is empty, so Previous is unavailable and
    // starts nothing.
    EXPECT_FALSE(doc->CanPlay(1));
    doc->PlayPrevious();
    EXPECT_EQ(Started.size(), started) << "an empty history offers nothing";
}

// --- Loop modes, auto play and the stop after this item ----------------------------------------

TEST_F(DocumentOrder, LoopModesRepeatTheItemOnlyWhenItEnds) {
    // A loop mode acts only on an end report: instead of starting an item, the document asks for
    // AudioChange with aaPlayAgain. lmOnce does this once and then falls back to lmStandard;
    // lmForever keeps itself. In total: one replay from lmOnce plus three from lmForever make four
    // requests, while only rows 0 and 1 ever start.
    Doc doc;
    Make(doc, "ttt");
    std::vector<TAudioAction> asked;
    QObject::connect(doc.D.get(), &PlayListDocument::AudioChange,
                     [&](TAudioAction action) { asked.push_back(action); });
    doc->PlayItem(0, true);
    doc->SetLoopMode(lmOnce);
    EXPECT_TRUE(doc->PlayNext(false));
    EXPECT_EQ(asked, std::vector<TAudioAction>{aaPlayAgain}) << "the item plays a second time";
    EXPECT_EQ(doc->LoopMode(), lmStandard);
    EXPECT_EQ(Started, std::vector<int>{0});
    EXPECT_TRUE(doc->PlayNext(false));
    EXPECT_EQ(Started, (std::vector<int>{0, 1})) << "and not a third";

    doc->SetLoopMode(lmForever);
    for (int round = 0; round < 3; ++round)
        EXPECT_TRUE(doc->PlayNext(false));
    EXPECT_EQ(asked.size(), 4u);
    EXPECT_EQ(doc->LoopMode(), lmForever);
    EXPECT_EQ(Started.size(), 2u);

    // The user's Next ignores both modes.
    for (TLoopMode mode : {lmForever, lmOnce}) {
        doc->SetLoopMode(mode);
        const std::size_t started = Started.size();
        EXPECT_TRUE(doc->PlayNext(true));
        EXPECT_EQ(Started.size(), started + 1);
        EXPECT_EQ(doc->LoopMode(), mode);
        doc->PlayItem(0, true);
    }
    EXPECT_EQ(asked.size(), 4u);
}

// Without pmAutoPlay an end report returns false but the user's Next still advances. With the stop
// after this item set, both kinds of advance return false even while looping. Only lmForever's
// replay still happens, and it starts no new item, so Started stays at two until the reset clears
// the stop.
TEST_F(DocumentOrder, AutoPlayAndTheStopAfterThisItem) {
    Doc doc;
    Make(doc, "ttt");
    doc->PlayItem(0, true);
    doc->SetPlayMode(PlayModes({}));
    EXPECT_FALSE(doc->PlayNext(false)) << "without auto play an ended item ends the list";
    EXPECT_TRUE(doc->PlayNext(true)) << "the user's Next still goes on";
    EXPECT_EQ(Started.back(), 1);

    doc->SetPlayMode(PlayModes({pmAutoPlay, pmLoopPlayList}));
    doc->SetBreakAfterThisItem(true);
    EXPECT_FALSE(doc->PlayNext(false));
    EXPECT_FALSE(doc->PlayNext(true));
    doc->SetLoopMode(lmForever);
    EXPECT_TRUE(doc->PlayNext(false)) << "looping the item comes before the stop";
    doc->SetLoopMode(lmStandard);
    EXPECT_EQ(Started.size(), 2u);
    doc->ResetPlayback();
    EXPECT_TRUE(doc->PlayNext(true));
}

// --- The pause between items -----------------------------------------------------------------

class DocumentPause : public DocumentOrder {
protected:
    // Four tracks, the first one playing, with a pause between items.
    void Prepare(Doc& doc) {
        // Started and Heard are cleared before row 0 starts, so every case's expectations begin
        // with {0}.
        Make(doc, "tttt");
        doc->SetInterval(30);
        PlayListDocument* d = doc.D.get();
        QObject::connect(d, &PlayListDocument::IntervalStarted, [this] { Heard << "pause"; });
        QObject::connect(d, &PlayListDocument::IntervalDone, [this] { Heard << "done"; });
        QObject::connect(d, &PlayListDocument::NoNextItem, [this] { Heard << "nothing"; });
        Started.clear();
        Heard.clear();
        doc->PlayItem(0, true);
    }
    // Runs the event loop past the moment a pause started before ends: timers that are due
    // earlier run first.
    static void PastThePause() {
        // The single shot is queued after any pause already running, so by the time passed is set,
        // a pause that was started earlier has fired.
        bool passed = false;
        QTimer::singleShot(100, [&] { passed = true; });
        ASSERT_TRUE(WaitFor([&] { return passed; }, 10000));
    }
    QStringList Heard;
};

// An end report with an interval set starts the pause and returns true at once. A repeated end
// report during the pause also returns true but queues no second start. When the pause ends,
// exactly row 1 starts and "done" is heard.
TEST_F(DocumentPause, TheAdvanceWaitsWithoutHoldingTheCaller) {
    Doc doc;
    Prepare(doc);
    EXPECT_TRUE(doc->PlayNext(false));
    EXPECT_TRUE(doc->InInterval());
    EXPECT_EQ(Heard, QStringList{"pause"});
    EXPECT_EQ(Started.size(), 1u) << "the call returns before the pause is over";
    EXPECT_TRUE(doc->PlayNext(false)) << "a second report of the end starts nothing more";
    ASSERT_TRUE(WaitFor([&] { return Started.size() == 2; }, 10000));
    EXPECT_FALSE(doc->InInterval());
    EXPECT_EQ(Heard, (QStringList{"pause", "done"}));
    PastThePause();
    EXPECT_EQ(Started, (std::vector<int>{0, 1})) << "one item, once";

    // The user's Next skips the pause.
    EXPECT_TRUE(doc->PlayNext(true));
    EXPECT_EQ(Started.back(), 2);
    EXPECT_FALSE(doc->InInterval());
}

// Each case breaks into a running pause. The expected lists show that the pause always ends with
// "done", that at most one item follows, and that "nothing" is heard only when the pause ran its
// course and found no next item.
TEST_F(DocumentPause, WhatEndsThePauseEarlyStartsNothingTwice) {
    struct Case {
        const char* What;
        std::function<void(PlayListDocument&)> During;
        std::vector<int> Started;
        QStringList Heard;
    };
    const Case cases[] = {
        {"the user's Next",
         [](PlayListDocument& d) { EXPECT_TRUE(d.PlayNext(true)); },
         {0, 1},
         {"pause", "done"}},
        {"another item started",
         [](PlayListDocument& d) { d.PlayItem(3, true); },
         {0, 3},
         {"pause", "done"}},
        {"the host stops the list",
         [](PlayListDocument& d) { d.ResetPlayback(); },
         {0},
         {"pause", "done"}},
        {"a stop after this item asked for meanwhile",
         [](PlayListDocument& d) { d.SetBreakAfterThisItem(true); },
         {0},
         {"pause", "done", "nothing"}},
        {"auto play switched off meanwhile",
         [](PlayListDocument& d) { d.SetPlayMode(PlayModes({})); },
         {0},
         {"pause", "done", "nothing"}},
        {"the items after it removed",
         [](PlayListDocument& d) {
             // Deletes row 1 until only the playing row 0 remains, so nothing follows it.
             while (d.List()->Count() > 1)
                 d.List()->Delete(1);
         },
         {0},
         {"pause", "done", "nothing"}},
        {"the user's Next that finds nothing",
         [](PlayListDocument& d) {
             d.SetBreakAfterThisItem(true);
             EXPECT_FALSE(d.PlayNext(true));
         },
         {0},
         {"pause", "done", "nothing"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Doc doc;
        Prepare(doc);
        // The end report starts the pause. During runs straight afterwards, before any event loop
        // could end the pause.
        ASSERT_TRUE(doc->PlayNext(false));
        c.During(*doc.D);
        PastThePause();
        EXPECT_EQ(Started, c.Started);
        EXPECT_EQ(Heard, c.Heard);
        EXPECT_FALSE(doc->InInterval());
    }
}

// Shutdown during the pause: when the pause would end, no item starts and no "done" is sent. Every
// later question, advance or start is refused.
TEST_F(DocumentPause, NothingIsChosenOnceShutDown) {
    Doc doc;
    Prepare(doc);
    ASSERT_TRUE(doc->PlayNext(false));
    doc->Shutdown();
    PastThePause();
    EXPECT_EQ(Started, std::vector<int>{0});
    EXPECT_EQ(Heard, QStringList{"pause"}) << "a document shut down tells its host nothing";
    EXPECT_FALSE(doc->SelectItemToPlay(false, true, false, false));
    EXPECT_FALSE(doc->PlayNext(true));
    EXPECT_FALSE(doc->CanPlay(2));
    doc->PlayItem(1, true);
    EXPECT_EQ(Started, std::vector<int>{0});
}

// --- The host's questions ----------------------------------------------------------------------

TEST_F(DocumentOrder, TheHostAsksWhatPlayPreviousAndNextWouldDo) {
    // In "FtmtF" the tracks are rows 1 (T1) and 3 (T3). Each case first resets playback, auto play
    // and focus, because all cases share one document. When playing row 3 with focus on folder 0,
    // Play follows the focus (false), while Previous and Next follow the playing item: back past
    // the missing row 2 to T1, and forward by wrapping past both folders to T1.
    Doc doc;
    Make(doc, "FtmtF");
    struct Case {
        const char* What;
        std::function<void(Doc&)> Prepare;
        bool Can[3];
        const char* Names[3];
    };
    const Case cases[] = {
        {"nothing focused", [](Doc&) {}, {false, false, true}, {"", "", "T1"}},
        {"a folder focused",
         [](Doc& d) { d.SetFocus(4); },
         {false, true, false},
         {"", "T3", ""}},
        {"a track focused",
         [](Doc& d) { d.SetFocus(1); },
         {true, false, true},
         {"T1", "", "T3"}},
        {"a track playing, looping",
         [](Doc& d) {
             d->SetPlayMode(PlayModes({pmAutoPlay, pmLoopPlayList}));
             d->PlayItem(3, true);
             d.SetFocus(0);
         },
         {false, true, true},
         {"", "T1", "T1"}},
        {"random play",
         [](Doc& d) {
             d->SetPlayMode(PlayModes({pmRandomPlay}));
             d.SetFocus(3);
         },
         {true, false, true},
         {"T3", "", "Randomly Selected Item"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        doc->ResetPlayback();
        doc->SetPlayMode(PlayModes({pmAutoPlay}));
        doc.SetFocus(-1);
        c.Prepare(doc);
        const std::size_t started = Started.size();
        // Index 0 is Play, 1 Previous and 2 Next.
        for (int which = 0; which < 3; ++which) {
            EXPECT_EQ(doc->CanPlay(which), c.Can[which]) << which;
            EXPECT_EQ(doc->GetItemName(which), QString::fromLatin1(c.Names[which])) << which;
        }
        EXPECT_EQ(Started.size(), started) << "asking plays nothing";
        // Out-of-range questions give no permission and an empty name.
        EXPECT_FALSE(doc->CanPlay(3));
        EXPECT_EQ(doc->GetItemName(-1), QString());
    }

    // The first item decides Play in a list without focus, also when it is a track.
    Doc tracks;
    Make(tracks, "tF");
    EXPECT_TRUE(tracks->CanPlay(0));
    EXPECT_EQ(tracks->GetItemName(0), QString()) << "the name is the focused item's";
}

// --- Borrowing -------------------------------------------------------------------------------

TEST_F(DocumentOrder, ABorrowingDocumentPlaysTheSourcesItemsWithItsOwnSettings) {
    // The borrower is made with no items. SetSource makes it share the source's list, played list
    // and location list, while the play mode it sets is its own. Playing row 2 and wrapping to 0
    // marks row 2 in the source's played list.
    Doc source;
    Make(source, "ttt");
    Doc borrower;
    Make(borrower, "");
    borrower->SetSource(source.D.get());
    EXPECT_EQ(borrower->List(), source->List());
    EXPECT_EQ(borrower->PlayedList(), source->PlayedList());
    EXPECT_EQ(borrower->LocationList(), source->LocationList());
    borrower->SetPlayMode(PlayModes({pmAutoPlay, pmLoopPlayList}));
    borrower->PlayItem(2, true);
    ASSERT_TRUE(borrower->PlayNext(false));
    EXPECT_EQ(Started, (std::vector<int>{2, 0})) << "the borrower's loop mode wraps";
    EXPECT_EQ(PlayedIndexes(source), std::vector<int>{2}) << "the marks are the source's";
    EXPECT_TRUE(source->Playing()) << "the source's items play, whoever started them";

    // The source goes: the borrower shows its own, empty, items again, none of them playing.
    source.D.reset();
    EXPECT_EQ(borrower->List(), borrower->OwnList());
    EXPECT_FALSE(borrower->Playing());
    EXPECT_FALSE(borrower->PlayNext(true));
}

// A play-list file among the items is handed to the view to open, not played.
TEST_F(DocumentOrder, APlayListFileAmongTheItemsIsOpenedNotPlayed) {
    Doc doc;
    Make(doc, "t");
    // The file is never written; the .TAV path alone is enough for the item to be passed to the
    // view rather than played.
    const QString path = Dir.filePath(QStringLiteral("Party.TAV"));
    ASSERT_TRUE(doc->List()->AddObject(mtFile, -1, false, path, 0, 0));
    doc->PlayItem(1, true);
    EXPECT_TRUE(Started.empty());
    EXPECT_EQ(doc.View.Opened, QStringList{path});
    EXPECT_FALSE(doc->Playing());
}

// --- Play-list files -------------------------------------------------------------------------

class DocumentFiles : public DocumentOrder {
protected:
    // A play-list file of Count entries, the missing files "<n>.wav" of the test's folder, in
    // the own format; Lines receives its lines as a reader gives them.
    QString WriteList(int count, QStringList& lines) {
        // A list holds at most kMaxCreatedItems, so a longer file is written in parts.
        QStringList fileLines;
        // Each pass fills a fresh list with at most kMaxCreatedItems entries. For kMaxCreatedItems
        // + 3 entries that makes two passes, the second holding the last three.
        for (int first = 0; first < count; first += kMaxCreatedItems) {
            TTAVList items(nullptr, true, true, true, false);
            for (int i = first; i < std::min(count, first + kMaxCreatedItems); ++i)
                EXPECT_TRUE(items.AddObject(mtFile, 1000, false,
                                            Dir.filePath(QStringLiteral("%1.wav").arg(i)), 0, 0));
            for (TTAVObject* item : items.Items())
                fileLines << PlayListFileLine(item, false);
        }
        // Every call writes the same long.tav. Lines is read back through ReadPlayListFile, so
        // comparisons use the lines as a reader returns them, not as they were written.
        const QString path = Dir.filePath(QStringLiteral("long.tav"));
        SaveTextFile(path, fileLines);
        lines = ReadPlayListFile(path);
        return path;
    }
};

// The document takes kMaxCreatedItems items and keeps the three entries it could not hold. A save
// in the own format gives back the read lines unchanged; the M3U save writes all entries too. The
// last entry's index is kMaxCreatedItems + 2, since the entries are numbered from 0.
TEST_F(DocumentFiles, ALongFileShowsWhatADocumentHoldsAndEverySaveKeepsTheRest) {
    Doc doc;
    QStringList lines;
    const QString path = WriteList(kMaxCreatedItems + 3, lines);
    ASSERT_EQ(lines.size(), kMaxCreatedItems + 3);
    doc->AddLines(lines, path);
    doc->SetLoadedFile(path);
    EXPECT_EQ(doc->List()->Count(), kMaxCreatedItems);
    EXPECT_EQ(doc->UnreadEntryCount(), 3);

    QStringList saved;
    doc->FileLines(false, stSaving, saved);
    EXPECT_EQ(saved, lines) << "the own format gives back the file as it was";
    doc->FileLines(true, stSaving, saved);
    ASSERT_EQ(saved.size(), kMaxCreatedItems + 3);
    EXPECT_EQ(saved.last(), Dir.filePath(QStringLiteral("%1.wav").arg(kMaxCreatedItems + 2)))
        << "M3U names the kept entries by their paths";

    // Saved elsewhere, the kept entries go with the file.
    doc->List()->Modified = true;
    const QString copy = Dir.filePath(QStringLiteral("copy.tav"));
    doc->Saved(copy);
    EXPECT_EQ(doc->LoadedFile(), copy);
    EXPECT_FALSE(doc->List()->Modified);
    doc->FileLines(false, stSaving, saved);
    EXPECT_EQ(saved.size(), kMaxCreatedItems + 3);

    // Holding another file's contents, the document writes only its own items.
    doc->SetLoadedFile(Dir.filePath(QStringLiteral("other.tav")));
    doc->FileLines(false, stSaving, saved);
    EXPECT_EQ(saved.size(), kMaxCreatedItems);
    doc->ForgetUnreadEntries();
    EXPECT_EQ(doc->UnreadEntryCount(), 0);
}

// Adding the lines of a file reports nothing (its reader did) and passes over what names nothing.
TEST_F(DocumentFiles, AddingTheLinesOfAFileIsOneStep) {
    // The inserted line names no entry and is skipped, so 1000 items remain. The status counter
    // shows that AddLines sends no progress reports.
    QStringList lines;
    const QString path = WriteList(1000, lines);
    lines.insert(1, QStringLiteral("no entry at all"));
    Doc doc;
    int reports = 0;
    doc.Owner.OnStatus = [&](int, int) { ++reports; };
    doc->AddLines(lines, path);
    EXPECT_EQ(doc->List()->Count(), 1000) << "a line that names nothing is passed over";
    EXPECT_EQ(reports, 0);
}

// --- Settings --------------------------------------------------------------------------------

TEST(DocumentSettings, EachSettingSignalsARealChangeOnce) {
    // The cases share one document and run in order, so each sets a value that differs from what
    // the earlier cases left. For example, the version alone goes from 5.0 to 5.1, and Saved moves
    // the loaded file from a.tav to b.tav. Each setter signals once, and repeating it signals
    // nothing.
    Doc doc;
    QSignalSpy changes(doc.D.get(), &PlayListDocument::SettingsChanged);
    const QString list = QStringLiteral("/music/a.tav");
    struct Case {
        const char* What;
        std::function<void()> Set;
        std::function<bool()> Holds;
    };
    const Case cases[] = {
        {"the location's file", [&] { doc->SetFileName(list); },
         [&] { return doc->FileName() == list; }},
        {"the loaded file", [&] { doc->SetLoadedFile(list); },
         [&] { return doc->LoadedFile() == list; }},
        {"the play log", [&] { doc->SetLogPlayOps(true); }, [&] { return doc->LogPlayOps(); }},
        {"the error log", [&] { doc->SetLogErrors(true); }, [&] { return doc->LogErrors(); }},
        {"the program", [&] { doc->SetApp(QStringLiteral("Tavelin"), QStringLiteral("5.0")); },
         [&] { return doc->AppName() == u"Tavelin" && doc->AppVer() == u"5.0"; }},
        {"the program's version alone",
         [&] { doc->SetApp(QStringLiteral("Tavelin"), QStringLiteral("5.1")); },
         [&] { return doc->AppVer() == u"5.1"; }},
        {"a save under another name", [&] { doc->Saved(QStringLiteral("/music/b.tav")); },
         [&] { return doc->LoadedFile() == u"/music/b.tav"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        changes.clear();
        c.Set();
        EXPECT_TRUE(c.Holds());
        EXPECT_EQ(changes.count(), 1);
        c.Set();
        EXPECT_EQ(changes.count(), 1) << "the same value again is no change";
    }
    // The play state the document keeps as it plays is no setting.
    changes.clear();
    doc->SetPlaying(true);
    doc->SetUserPlay(true);
    EXPECT_EQ(changes.count(), 0);
}

// --- Logs ------------------------------------------------------------------------------------

TEST_F(DocumentFiles, APlayLogGrowsBesideTheFileWhileItIsOn) {
    // The log sits beside the play list under PlayListLogFileName. The first WriteLog happens
    // while logging is off and must create no file. The three later writes follow
    // SetLogPlayOps(true).
    Doc doc;
    QStringList lines;
    const QString path = WriteList(2, lines);
    doc->AddLines(lines, path);
    doc->SetFileName(path);
    doc->SetApp(QStringLiteral("Tavelin"), QStringLiteral("5.0"));
    const QString log = PlayListLogFileName(path, false);
    doc->WriteLog(doc->List()->GetItem(0), false);
    EXPECT_FALSE(QFileInfo::exists(log)) << "not while the log is off";
    doc->SetLogPlayOps(true);
    doc->WriteLog(doc->List()->GetItem(0), false);
    doc->WriteLog(doc->List()->GetItem(1), false);
    doc->WriteLog(doc->List()->GetItem(1), true);
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList written = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
    ASSERT_GE(written.size(), 6);
    EXPECT_EQ(written[0], QStringLiteral("Tavelin 5.0 play log file for long.tav"));
    EXPECT_EQ(written[3], QStringLiteral("List of played items:"));
    EXPECT_TRUE(written[4].endsWith(QStringLiteral(": ") + Dir.filePath(QStringLiteral("0.wav"))));
    EXPECT_TRUE(written[5].endsWith(QStringLiteral(": ") + Dir.filePath(QStringLiteral("1.wav"))));
    // The third write passed true; with error logging off, the file named for the error log must
    // not appear.
    EXPECT_FALSE(QFileInfo::exists(PlayListLogFileName(path, true))) << "the error log is off";

    // Outside a play list there is no log.
    doc->LocationList()->SetLocation(lkMyComputer);
    doc->WriteLog(doc->List()->GetItem(0), false);
    EXPECT_EQ(QFileInfo(log).size(), file.size());
}

} // namespace
