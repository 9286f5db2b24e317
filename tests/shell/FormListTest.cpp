// The list of open windows on windows that only count what is done to them: adding, deleting
// with and without closing, clearing over windows that close themselves, that stay, that raise on
// closing and over an entry whose window was freed behind the list's back, and the order in which
// the list's events fire.
#include "shell/playlists/PlayListWindowList.h"

#include "base/TAVError.h"
#include "catalogue/TAVList.h"
#include "platform/app/SysUtils.h"

#include <QObject>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Declared ahead so that TestList can name it, since TestForm holds a reference to the list.
struct TestForm;
using TestList = FormListOf<TestForm>;

// A window as the list sees it: closing runs its close handling, which takes it out of the list,
// unless it is told to stay or to raise.
struct TestForm : QObject {
    // The list and the log are held by reference, so both must outlive the window.
    TestForm(QString Name, TestList& List, QStringList& Log)
        : Name(std::move(Name)), FList(List), FLog(Log) {}

    // The close is logged first, so a window that raises or stays still shows in the log. Raise is
    // checked before Stays, and Closed is set only when the window actually leaves.
    void CloseWindow() {
        FLog << QStringLiteral("close ") + Name;
        if (Raise) throw Exception(QStringLiteral("closing ") + Name + QStringLiteral(" failed"));
        if (Stays) return;
        // The window looks itself up rather than keeping an index, because entries shift. When the
        // list has already dropped the entry before closing it, IndexOf gives -1 and nothing is
        // deleted twice.
        if (const int index = FList.IndexOf(this); index >= 0) FList.Delete(index, false);
        Closed = true;
    }

    QString Name;
    bool Raise = false;
    bool Stays = false;
    bool Closed = false;

private:
    TestList& FList;
    QStringList& FLog;
};

class FormListTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each handler checks that the sender is this fixture's list, then logs the window's name,
        // or "nil" for a null window.
        List.OnAdd = [this](TestList* Sender, TestForm* F) {
            EXPECT_EQ(Sender, &List);
            Log << QStringLiteral("add ") + Name(F);
        };
        List.OnRemove = [this](TestList* Sender, TestForm* F) {
            EXPECT_EQ(Sender, &List);
            Log << QStringLiteral("remove ") + Name(F);
        };
        // The count is logged as it stands when the event fires, so the tests can see each step.
        // For example, deleting one of three windows logs "change 2".
        List.OnChange = [this](TestList*) { Log << QStringLiteral("change %1").arg(List.Count()); };
    }

    static QString Name(const TestForm* F) { return F ? F->Name : QStringLiteral("nil"); }

    TestForm* Make(const QString& Name) {
        // Forms owns every window while the list holds only pointers, so resetting an entry of
        // Forms frees a window behind the list's back.
        Forms.push_back(std::make_unique<TestForm>(Name, List, Log));
        return Forms.back().get();
    }

    // Three windows in the list, and the log from then on.
    void AddThree() {
        for (const char* name : {"a", "b", "c"})
            List.Add(Make(QString::fromLatin1(name)));
        // Clearing the log here keeps the add and change events of the setup out of each test's
        // expectations.
        Log.clear();
    }

    QStringList Log;
    TestList List;
    std::vector<std::unique_ptr<TestForm>> Forms;
};

TEST_F(FormListTest, AddFiresAddThenChangeAndAnswersTheIndex) {
    EXPECT_FALSE(List.IsValidIndex(0)) << "an empty list has no valid index";
    EXPECT_EQ(List.Add(Make(QStringLiteral("a"))), 0);
    EXPECT_EQ(List.Add(Make(QStringLiteral("b"))), 1);
    EXPECT_EQ(Log, (QStringList{"add a", "change 1", "add b", "change 2"}));
    EXPECT_EQ(List.GetForm(1), Forms[1].get());
    EXPECT_EQ(List.IndexOf(Forms[0].get()), 0);
    EXPECT_EQ(List.IndexOf(nullptr), -1);
    EXPECT_TRUE(List.IsValidIndex(1));
    EXPECT_FALSE(List.IsValidIndex(2));
    EXPECT_FALSE(List.IsValidIndex(-1));
}

TEST_F(FormListTest, DeleteOutOfRangeRaisesTheListIndexErrorAndTouchesNothing) {
    AddThree();
    // The indices are one below the range, exactly one past the end, and far past it, each tried
    // with and without closing. The expected message carries the index.
    for (const int index : {-1, 3, 7}) {
        for (const bool closeIt : {false, true}) {
            try {
                List.Delete(index, closeIt);
                ADD_FAILURE() << "no error for index " << index;
            } catch (const EListError& e) {
                EXPECT_EQ(e.Message(), QStringLiteral("List index out of bounds (%1)").arg(index));
            }
        }
    }
    // An empty log shows that the bounds check comes before any event or close.
    EXPECT_TRUE(Log.isEmpty()) << Log.join(u',').toStdString();
    EXPECT_EQ(List.Count(), 3);
    EXPECT_THROW(List.GetForm(3), EListError);
}

TEST_F(FormListTest, DeleteWithoutClosingFiresRemoveThenChange) {
    AddThree();
    List.Delete(1, false);
    EXPECT_EQ(Log, (QStringList{"remove b", "change 2"}));
    EXPECT_EQ(List.GetForm(1), Forms[2].get());
    EXPECT_FALSE(Forms[1]->Closed);
}

TEST_F(FormListTest, DeleteWithClosingClosesTheWindowOnceAndDeletesItsOwnEntry) {
    AddThree();
    // Remove fires before the window is closed, and change fires once, after both.
    List.Delete(0, true);
    // The window's own close handling no longer finds itself, so nothing is deleted twice.
    EXPECT_EQ(Log, (QStringList{"remove a", "close a", "change 2"}));
    EXPECT_EQ(List.GetForm(0), Forms[1].get());
    EXPECT_EQ(List.GetForm(1), Forms[2].get());
}

TEST_F(FormListTest, ClearClosesFromTheLastAndFiresChangeOnceAtTheEnd) {
    AddThree();
    Forms[1]->Stays = true;
    List.Clear();
    // c and a delete themselves, each firing remove and change. b stays, so Clear removes it with
    // remove alone, and one final change 0 ends the run.
    EXPECT_EQ(Log, (QStringList{"close c", "remove c", "change 2", "close b", "remove b", "close a",
                                "remove a", "change 1", "change 0"}));
    EXPECT_EQ(List.Count(), 0);
    EXPECT_TRUE(Forms[0]->Closed && Forms[2]->Closed);
}

TEST_F(FormListTest, ClearOverAFreedWindowClosesTheOthersEmptiesThenRaises) {
    AddThree();
    // Here b is freed while still in the list. The expected log shows b neither closed nor
    // removed, while a is still closed and the list still empties before the error.
    Forms[1].reset();
    try {
        List.Clear();
        ADD_FAILURE() << "no error for the freed window";
    } catch (const ETAVError& e) {
        EXPECT_TRUE(e.Message().endsWith(QStringLiteral("TFormList.Clear: Current TForm is nil")))
            << e.Message().toStdString();
    }
    EXPECT_EQ(Log, (QStringList{"close c", "remove c", "change 2", "close a", "remove a",
                                "change 1", "change 0"}));
    EXPECT_EQ(List.Count(), 0);
}

TEST_F(FormListTest, ClearPastWindowsThatRaiseClosesEveryOtherAndRaisesTheFirstFault) {
    AddThree();
    // Neither raising window logs a remove, yet the list ends empty. The error that comes out is
    // c's, the first one met, since Clear goes from the last entry.
    Forms[2]->Raise = true;
    Forms[0]->Raise = true;
    try {
        List.Clear();
        ADD_FAILURE() << "no error for the raising windows";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("closing c failed"));
    }
    EXPECT_EQ(Log,
              (QStringList{"close c", "close b", "remove b", "change 2", "close a", "change 0"}));
    EXPECT_TRUE(Forms[1]->Closed);
    EXPECT_EQ(List.Count(), 0);
}

TEST_F(FormListTest, ClearOfAnEmptyListOnlyTellsOfTheChange) {
    List.Clear();
    // Clearing an empty list closes nothing and fires only the final change.
    EXPECT_EQ(Log, QStringList{"change 0"});
}

TEST_F(FormListTest, TheListGoingClosesTheWindowsStillInIt) {
    // The list lives on the heap so that it can be destroyed mid-test. The windows live on the
    // stack and outlive it.
    auto list = std::make_unique<TestList>();
    QStringList log;
    TestForm first(QStringLiteral("first"), *list, log);
    TestForm second(QStringLiteral("second"), *list, log);
    list->Add(&first);
    list->Add(&second);
    second.Raise = true;
    list.reset();
    // second is closed before first, and second's raise neither stops first from closing nor
    // escapes the list's destruction.
    EXPECT_EQ(log, (QStringList{"close second", "close first"}));
}

} // namespace
