/*
 * Tests the item list behind a play list: its rounding routines, how items get their names, the
 * duplicate and size rules, the playing slot, the cached total length, update reporting, sorting
 * and the row reports sent to observers. FakeOwner stands in for the play list and lets each test
 * choose its answers and count its calls. TAVListFixture sets the C locale before each test and
 * puts it back afterwards, and holds a main list bound to that owner. TAVListSort builds seven
 * files and two folders whose keys give each column its own order. RowRecorder logs every observer
 * report together with the list's count and playing index at that moment.
 */
#include "catalogue/TAVList.h"

#include "platform/desktop/ShellInfo.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Stands in for the play list that owns a list: records what the list tells it and answers what
// the list asks.
class FakeOwner : public TTAVListOwner {
public:
    // Returned by IsMediaLocation; the totals and Move tests set it false to show that changes
    // outside a media location neither mark the total dirty nor set Modified.
    bool MediaLocation = true;
    // Returned by IsPlaying; when true, deleting the playing row keeps its object in the playing
    // slot instead of freeing it.
    bool Playing = false;
    // Returned by Status and set by SetStatus; a nonzero value makes GetTotalLength hand back the
    // cached total without counting.
    int CurrentStatus = 0;
    bool Cancel = false;
    // When set, GetLength throws, so a test can check that a failed count leaves the total dirty.
    bool LengthFails = false;
    int InfoChanges = 0;
    int LengthsAsked = 0;
    int TagLoads = 0;
    // Mutable so that the const overrides can count too; the destruction test compares it before
    // and after to prove the list calls nothing while it dies.
    mutable int Calls = 0; // every call the list makes
    // Returned by DoGetCDDBData; null means no CD text, and tracks created then are named "Unknown
    // Track" on "Unknown Disc".
    QStringList* CDText = nullptr;
    // Run inside DoInfoChange, so a test can look at the list, or throw, at the moment a change is
    // reported.
    std::function<void()> OnInfoChange;

    bool IsMediaLocation() const override {
        ++Calls;
        return MediaLocation;
    }
    void DoInfoChange() override {
        ++Calls;
        ++InfoChanges;
        if (OnInfoChange) OnInfoChange();
    }
    bool IsPlaying() const override {
        ++Calls;
        return Playing;
    }
    int Status() const override {
        ++Calls;
        return CurrentStatus;
    }
    void SetStatus(int status, const QString&, int, bool) override {
        ++Calls;
        CurrentStatus = status;
    }
    bool CancelRequested() const override {
        ++Calls;
        return Cancel;
    }
    void ClearCancelRequest() override {
        ++Calls;
        Cancel = false;
    }
    // Answers with the item's own Length, so a total comes out as the sum of the lengths the test
    // set; it throws instead while LengthFails is set.
    qint64 GetLength(TTAVObject* item, int) override {
        ++Calls;
        ++LengthsAsked;
        if (LengthFails) throw Exception(QStringLiteral("The length cannot be read"));
        return item->Length;
    }
    QStringList* DoGetCDDBData() override {
        ++Calls;
        return CDText;
    }
    // Only counts the calls, so the sort tests can check how often tags are read before sorting.
    void LoadAllTags() override {
        ++Calls;
        ++TagLoads;
    }
};

// Watches whether an item still exists: the item's callback holds a token, which is destroyed
// with the item.
std::weak_ptr<int> Watch(TTAVObject* item) {
    // The callback holds the only lasting owner of the token once this returns, so the returned
    // weak pointer expires exactly when the item destroys its callback. It replaces any
    // OnSetPlayed the item had.
    auto token = std::make_shared<int>(0);
    item->OnSetPlayed = [token](TTAVObject*, bool) {};
    return token;
}

// Every test gets a fresh owner and main list; FOldLocale is built before SetUp runs, so it holds
// the default locale that TearDown restores.
class TAVListFixture : public ::testing::Test {
protected:
    // Orders of texts are those of the C locale (the default collation rules), whatever the
    // locale of the machine that runs the tests: Czech, say, sorts "charlie" after "hotel".
    void SetUp() override {
        SetSortAscending(true);
        QLocale::setDefault(QLocale::c());
    }
    // Restores the locale captured at construction so that the C locale set in SetUp does not leak
    // into later tests.
    void TearDown() override { QLocale::setDefault(FOldLocale); }
    QLocale FOldLocale;
    FakeOwner Owner;
    // The main list of a play list: creates items, allows duplicates, tracks the playing item.
    TTAVList Main{&Owner, true, true, true, true};

    // Adds CD tracks 1..n of disc 42, each of the given length. An ASSERT failure only returns
    // from this helper, so the calling test keeps running.
    void AddTracks(TTAVList& list, int n, qint64 length = 1000) {
        for (int i = 1; i <= n; ++i)
            ASSERT_TRUE(list.AddObject(mtCDTrack, length, false, QString(), 42, i));
    }
    // Track numbers in list order, used to tell the permutations of a shuffle apart.
    std::vector<int> Tracks(const TTAVList& list) const {
        std::vector<int> tracks;
        for (TTAVObject* item : list.Items())
            tracks.push_back(item->Track);
        return tracks;
    }
};

// Records every row report as text, with the list's count and playing index at that moment, so
// that a test sees both what was reported and when.
class RowRecorder : public ItemListObserver {
public:
    QStringList Reports;
    // Called after each recorded report, so a test can act from inside a report, for example by
    // removing an observer.
    std::function<void()> OnReport;

    void RowsAboutToBeInserted(TTAVList* list, int first, int last) override {
        Record(list, QStringLiteral("insert? %1-%2").arg(first).arg(last));
    }
    void RowsInserted(TTAVList* list, int first, int last) override {
        Record(list, QStringLiteral("inserted %1-%2").arg(first).arg(last));
    }
    void RowsAboutToBeRemoved(TTAVList* list, int first, int last) override {
        Record(list, QStringLiteral("remove? %1-%2").arg(first).arg(last));
    }
    void RowsRemoved(TTAVList* list, int first, int last) override {
        Record(list, QStringLiteral("removed %1-%2").arg(first).arg(last));
    }
    void RowAboutToBeMoved(TTAVList* list, int from, int to) override {
        Record(list, QStringLiteral("move? %1>%2").arg(from).arg(to));
    }
    void RowMoved(TTAVList* list, int from, int to) override {
        Record(list, QStringLiteral("moved %1>%2").arg(from).arg(to));
    }
    void LayoutAboutToBeChanged(TTAVList* list) override {
        Record(list, QStringLiteral("layout?"));
    }
    void LayoutChanged(TTAVList* list) override { Record(list, QStringLiteral("layout")); }
    // Update ends are not recorded, so they never show up in Reports.
    void UpdateEnded(TTAVList*) override {}
    // Recorded without going through Record, which would ask the dying list for its count and
    // index.
    void ListDestroyed(TTAVList*) override { Reports << QStringLiteral("destroyed"); }

private:
    // Count and ItemIndex are read at the moment of the report, so an "about to" line shows the
    // state before the change and the matching line shows the state after it.
    void Record(TTAVList* list, const QString& what) {
        Reports << QStringLiteral("%1 (count %2, playing %3)")
                       .arg(what)
                       .arg(list->Count())
                       .arg(list->ItemIndex());
        if (OnReport) OnReport();
    }
};

// --- Routines ----------------------------------------------------------------------------------

TEST(TAVListRoutines, ProgressRoundsHalvesToEven) {
    // The cases fit 100 * i / (n - 1) rounded half to even, with 0 when n is 0 or 1: 1/9 gives
    // 12.5, so 12; 3/9 gives 37.5, so 38; 5/11 gives 50; 3/1 gives 0.
    struct Case {
        qint64 i, n;
        int expected;
    } cases[] = {{0, 0, 0},  {3, 1, 0},  {0, 1, 0},  {5, 11, 50}, {2, 3, 100},      {1, 9, 12},
                 {5, 9, 62}, {3, 9, 38}, {7, 9, 88}, {1, 3, 50},  {4999, 5000, 100}};
    for (const Case& c : cases)
        EXPECT_EQ(Progress(c.i, c.n), c.expected) << c.i << "/" << c.n;
}

// Halves go to the even neighbour on both sides of zero: 250/100 = 2.5 gives 2, 7/2 = 3.5 gives 4,
// 9/2 = 4.5 gives 4, -150/100 = -1.5 gives -2 and -50/100 gives 0. Other values round to the
// nearer integer, so 2/3 gives 1.
TEST(TAVListRoutines, RoundedQuotientRoundsHalvesToEven) {
    struct Case {
        qint64 num, den, expected;
    } cases[] = {
        {0, 100, 0},   {50, 100, 0},    {150, 100, 2},   {250, 100, 2},   {251, 100, 3},
        {-50, 100, 0}, {-150, 100, -2}, {-151, 100, -2}, {-249, 100, -2}, {18000000, 100, 180000},
        {7, 2, 4},     {9, 2, 4},       {1, 3, 0},       {2, 3, 1},       {-2, 3, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(RoundedQuotient(c.num, c.den), c.expected) << c.num << "/" << c.den;
}

// Only files and CD tracks are playable. The MP3 test is case-sensitive and looks at the end of
// the last path part only, so neither ".MP3", a folder named "music.mp3" nor ".mp3x" counts.
TEST(TAVListRoutines, KindsAndMP3Names) {
    EXPECT_TRUE(IsPlayableKind(mtFile));
    EXPECT_TRUE(IsPlayableKind(mtCDTrack));
    EXPECT_FALSE(IsPlayableKind(mtFolder));
    EXPECT_FALSE(IsPlayableKind(mtUnknown));
    EXPECT_TRUE(IsMP3File(QStringLiteral("/music/a.mp3")));
    EXPECT_FALSE(IsMP3File(QStringLiteral("/music/a.MP3")));
    EXPECT_FALSE(IsMP3File(QStringLiteral("/music.mp3/a")));
    EXPECT_FALSE(IsMP3File(QStringLiteral("/music/a.mp3x")));
}

// --- Items -------------------------------------------------------------------------------------

TEST_F(TAVListFixture, ItemsTakeTheirNamesFromFileSystemShellAndCDText) {
    QTemporaryDir dir;
    const QString song = dir.path() + QStringLiteral("/Song.mp3");
    QFile file(song);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A known size of 1234 bytes, so the item's Size can be checked exactly.
    file.write(QByteArray(1234, 'x'));
    file.close();
    // A block for disc 42 gives the disc name and track 1's name; the empty line ends that block
    // before the block of disc 7.
    QStringList cdText{QStringLiteral("[42]"),
                       QStringLiteral("Name=Blue Disc"),
                       QStringLiteral("Track1=Opening"),
                       QString(),
                       QStringLiteral("[7]"),
                       QStringLiteral("Name=Other")};
    // CD text is read when a track is created: the sixth item, made after this is set back to
    // null, gets the unknown names while the fourth keeps "Opening".
    Owner.CDText = &cdText;

    ASSERT_TRUE(Main.AddObject(mtFile, -1, false, song, 0, 0));
    ASSERT_TRUE(Main.AddObject(mtFile, -1, false, dir.path() + QStringLiteral("/gone.wav"), 0, 0));
    ASSERT_TRUE(
        Main.AddObject(mtFolder, 0, false, dir.path() + QStringLiteral("/no folder"), 0, 0));
    // The third argument is the played flag, left without effect here because Main has no played
    // callbacks.
    ASSERT_TRUE(Main.AddObject(mtCDTrack, 5000, true, QString(), 42, 1));
    ASSERT_TRUE(Main.AddObject(mtCDTrack, 5000, false, QString(), 42, 2));
    Owner.CDText = nullptr;
    ASSERT_TRUE(Main.AddObject(mtCDTrack, 5000, false, QString(), 42, 1));
    // An unknown kind makes no item, so the count stays at six.
    EXPECT_FALSE(Main.AddObject(mtUnknown, 0, false, song, 0, 0));

    const TTAVObject* present = Main[0];
    EXPECT_FALSE(present->Missing);
    EXPECT_EQ(present->Name, u"Song.mp3");
    // The desktop words the type in the user's language.
    EXPECT_EQ(present->TypeName,
              QMimeDatabase().mimeTypeForName(QStringLiteral("audio/mpeg")).comment());
    EXPECT_EQ(present->Size, 1234);
    EXPECT_NE(present->FileTime, 0);
    EXPECT_EQ(present->Length, -1);
    EXPECT_EQ(present->ImageIndex, -1);
    // One reference, held by the list alone.
    EXPECT_EQ(present->RefCount, 1);

    const TTAVObject* missing = Main[1];
    EXPECT_TRUE(missing->Missing);
    EXPECT_EQ(missing->Name, u"gone.wav");
    EXPECT_EQ(missing->TypeName, u"Non-Existent File");
    EXPECT_EQ(missing->Size, 0);
    EXPECT_EQ(missing->FileTime, 0);
    EXPECT_EQ(missing->Attributes, 0);

    // The folder's path does not exist, yet it is not marked missing.
    EXPECT_FALSE(Main[2]->Missing) << "a folder is never missing";
    EXPECT_EQ(Main[2]->Name, u"no folder");

    EXPECT_EQ(Main[3]->TypeName, u"CD Track");
    EXPECT_EQ(Main[3]->DiscName, u"Blue Disc");
    EXPECT_EQ(Main[3]->Name, u"Opening");
    // Track 2 is absent from disc 42's block, so it falls back to "Track 2" while the disc name
    // still comes from the block.
    EXPECT_EQ(Main[4]->Name, u"Track 2") << "a track the disc's block lacks";
    EXPECT_EQ(Main[5]->DiscName, u"Unknown Disc");
    EXPECT_EQ(Main[5]->Name, u"Unknown Track");
    EXPECT_EQ(Main.Count(), 6);
}

TEST_F(TAVListFixture, CreatedItemsAskTheListsPlayedCallbacks) {
    QSet<TTAVObject*> played;
    // The lists store no played flags themselves: they ask and tell these callbacks, which keep
    // the flags in the local set.
    Main.OnGetPlayed = [&](TTAVObject* item, bool& value) { value = played.contains(item); };
    Main.OnSetPlayed = [&](TTAVObject* item, bool value) {
        if (value)
            played.insert(item);
        else
            played.remove(item);
    };
    ASSERT_TRUE(Main.AddObject(mtFile, 10, true, QStringLiteral("/gone.wav"), 0, 0));
    ASSERT_TRUE(Main.AddObject(mtCDTrack, 10, true, QString(), 42, 1));
    EXPECT_TRUE(Main[0]->GetPlayed());
    // The CD track was added with played true, but the flag never reached the set.
    EXPECT_FALSE(Main[1]->GetPlayed()) << "the played flag is not applied to CD tracks";
    // A copy into another list is a fresh item with the same identity and state.
    TTAVList other(&Owner, true, true, true, true);
    other.OnGetPlayed = Main.OnGetPlayed;
    other.OnSetPlayed = Main.OnSetPlayed;
    // The copy is a new object that carries the file name, length and played state, as the
    // expectations below check.
    ASSERT_TRUE(other.AddObjectFrom(Main[0]));
    EXPECT_NE(other[0], Main[0]);
    EXPECT_EQ(other[0]->FileName, u"/gone.wav");
    EXPECT_EQ(other[0]->Length, 10);
    EXPECT_TRUE(other[0]->GetPlayed());
    // Matching by content finds Main's item from its copy in the other list.
    EXPECT_EQ(Main.IndexOf(other[0], -1, isContent), 0);
    // A fresh object held by no list is found nowhere.
    const TTAVObjectRef loose = TTAVObjectRef::Adopt(new TTAVObject);
    EXPECT_EQ(Main.IndexOf(loose.get()), -1);
    // The callbacks capture the local set by reference, and Main outlives this test body, so they
    // are cleared before the set goes away.
    Main.OnGetPlayed = nullptr;
    Main.OnSetPlayed = nullptr;
}

TEST_F(TAVListFixture, TheLimitHoldsForCreatedItemsOnly) {
    // The limit counts objects the list creates.
    AddTracks(Main, kMaxCreatedItems);
    EXPECT_FALSE(Main.AddObject(mtCDTrack, 0, false, QString(), 42, 1));
    EXPECT_FALSE(Main.AddObjectFrom(Main[0]));
    EXPECT_EQ(Main.Count(), kMaxCreatedItems);
    // Insert and Add take objects that already exist, so both go past the limit; Add returns the
    // new row's index.
    Main.Insert(0, Main[10]);
    EXPECT_EQ(Main.Count(), kMaxCreatedItems + 1);
    EXPECT_EQ(Main.Add(Main[20]), kMaxCreatedItems + 1);
}

TEST_F(TAVListFixture, ARefusedPlaceMakesNoItemAndMarksNothingPlayed) {
    AddTracks(Main, 2);
    int marks = 0;
    QSet<TTAVObject*> played;
    Main.OnSetPlayed = [&](TTAVObject* item, bool value) {
        ++marks;
        if (value) played.insert(item);
    };
    const int reports = Owner.InfoChanges;
    // 99 and 3 lie past Count (2) plus one, and -2 is negative; each place is refused before any
    // item is made or marked.
    for (int index : {99, 3, -2})
        EXPECT_FALSE(Main.AddObject(mtFile, 10, true, QStringLiteral("/gone.wav"), 0, 0, index))
            << index;
    EXPECT_EQ(marks, 0);
    EXPECT_EQ(Main.Count(), 2);
    EXPECT_EQ(Owner.InfoChanges, reports);
    // Just past the last item is a place.
    ASSERT_TRUE(Main.AddObject(mtFile, 10, true, QStringLiteral("/gone.wav"), 0, 0, 2));
    EXPECT_EQ(played, QSet<TTAVObject*>{Main[2]});
}

TEST_F(TAVListFixture, FileSystemEntriesByKind) {
    QTemporaryDir dir;
    // The folder type is whatever the desktop's MIME database calls a directory, so the test holds
    // in any language.
    const QString folderType =
        QMimeDatabase().mimeTypeForName(QStringLiteral("inode/directory")).comment();
    // A non-empty type keeps the third case from passing on two empty strings.
    ASSERT_FALSE(folderType.isEmpty());
    const QString folderName = QFileInfo(dir.path()).fileName();
    struct Case {
        const char* what;
        TMediaType kind;
        QString path;
        bool missing;
        QString name, typeName;
        bool directory;
    } cases[] = {
        {"a folder named as a file plays nothing", mtFile, dir.path(), true, folderName,
         QStringLiteral("Non-Existent File"), false},
        {"a missing folder has no shell type", mtFolder, dir.path() + QStringLiteral("/gone"),
         false, QStringLiteral("gone"), QStringLiteral("System File"), false},
        {"an existing folder", mtFolder, dir.path(), false, folderName, folderType, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh list for each case, so list[0] is always the entry under test.
        TTAVList list(&Owner, true, true, true, true);
        ASSERT_TRUE(list.AddObject(c.kind, 0, false, c.path, 0, 0));
        const TTAVObject* item = list[0];
        EXPECT_EQ(item->Missing, c.missing);
        EXPECT_EQ(item->Name, c.name);
        EXPECT_EQ(item->TypeName, c.typeName);
        EXPECT_EQ((item->Attributes & faDirectory) != 0, c.directory);
        EXPECT_EQ(item->Size, 0);
        if (c.missing) {
            EXPECT_EQ(item->Attributes, 0);
            EXPECT_EQ(item->FileTime, 0);
        }
    }
}

TEST_F(TAVListFixture, DuplicatePolicyAndLookUp) {
    AddTracks(Main, 3);
    // A played list: refuses duplicates and moves a held object to the end.
    TTAVList played(&Owner, false, false, true, false);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(played.Add(Main[i]), i);
    // A repeated Add returns -1 and moves the object to the end, so after adding 0, 1 and 2 the
    // order is 1, 2, 0.
    EXPECT_EQ(played.Add(Main[0]), -1);
    EXPECT_EQ(played[2], Main[0]);
    EXPECT_EQ(played.Count(), 3);
    // The main list accepts the same object twice.
    EXPECT_EQ(Main.Add(Main[1]), 3);
    // Three references: two rows in Main and one in the played list.
    EXPECT_EQ(Main[1]->RefCount, 3);

    EXPECT_EQ(Main.IndexOf(Main[1], -1, isContent), 1);
    // The second argument excludes a row: skipping row 1 finds the duplicate at row 3.
    EXPECT_EQ(Main.IndexOf(Main[1], 1, isContent), 3);
    TTAVList empty(&Owner, true, true, true, true);
    EXPECT_EQ(empty.IndexOf(Main[1], -1, isContent), -1);
    EXPECT_EQ(Main.IndexOf(Main[0], 0, isContent), -1) << "the only match excluded";
    // Excluding a row is refused when looking up by memory address, and that throws.
    EXPECT_THROW(Main.IndexOf(Main[0], 0, isMemory), EPlayListError);
    // Main holds four rows now, so index 4 is out of bounds; GetItem throws a different exception
    // type.
    EXPECT_THROW(Main.Delete(4), EPlayListError);
    EXPECT_THROW(Main.GetItem(-1), EListError);
    EXPECT_FALSE(Main.AddObject(mtCDTrack, 0, false, QString(), 42, 9, 99))
        << "a bad index is refused";
}

// --- The playing slot --------------------------------------------------------------------------

TEST_F(TAVListFixture, DeletingThePlayingRowWhilePlayingKeepsTheObject) {
    AddTracks(Main, 3, 1000);
    Main.SetItemIndex(1);
    TTAVObject* playing = Main[1];
    const std::weak_ptr<int> alive = Watch(playing);
    // While playing, the deleted row's object must stay alive in the playing slot.
    Owner.Playing = true;
    // Handlers still meet a live item while the row goes.
    QString seenInHandler;
    Main.OnDelete = [&](TTAVList*, TTAVObject* item) { seenInHandler = item->Name; };
    Owner.OnInfoChange = [&] { seenInHandler += playing->Name; };

    Main.Delete(1);
    // OnDelete and then the info change both saw the live item, both named "Unknown Track" because
    // no CD text was set, and in that order.
    EXPECT_EQ(seenInHandler, u"Unknown TrackUnknown Track");
    EXPECT_EQ(Main.ItemIndex(), -1);
    // The deleted playing row becomes the previous index, while the current index is cleared.
    EXPECT_EQ(Main.PrevItemIndex(), 1);
    EXPECT_EQ(Main.PlayingObject(), playing);
    EXPECT_FALSE(alive.expired());
    // The row is gone, so the playing slot's reference is the only one left.
    EXPECT_EQ(playing->RefCount, 1);
    // Two rows remain, but the playing item still counts: 3 × 1000 ms.
    EXPECT_EQ(Main.GetTotalLength(), 3000) << "the playing item is still counted";
    EXPECT_TRUE(Main.Modified);
}

TEST_F(TAVListFixture, DeletingThePlayingRowWhileStoppedFreesIt) {
    AddTracks(Main, 3);
    Main.SetItemIndex(1);
    const std::weak_ptr<int> alive = Watch(Main[1]);
    bool handlerSawIt = false;
    // Checks whether the item is still alive at the moment the change is reported.
    Owner.OnInfoChange = [&] { handlerSawIt = !alive.expired(); };
    Main.Delete(1);
    EXPECT_TRUE(handlerSawIt);
    EXPECT_EQ(Main.ItemIndex(), -1);
    EXPECT_EQ(Main.PlayingObject(), nullptr);
    // Stopped, nothing keeps the object: it is freed once the report is done.
    EXPECT_TRUE(alive.expired());
}

TEST_F(TAVListFixture, ClearReleasesEverythingAfterTheReport) {
    AddTracks(Main, 3);
    Main.SetItemIndex(2);
    std::vector<std::weak_ptr<int>> watched;
    for (TTAVObject* item : Main.Items())
        watched.push_back(Watch(item));
    int clears = 0;
    Main.OnClear = [&](TTAVList*) { ++clears; };
    bool allAliveAtReport = false;
    // Records whether all three items were still alive when Clear reported its change.
    Owner.OnInfoChange = [&] {
        allAliveAtReport =
            std::none_of(watched.begin(), watched.end(), [](auto& w) { return w.expired(); });
    };
    Main.Clear();
    EXPECT_EQ(clears, 1);
    EXPECT_TRUE(allAliveAtReport);
    EXPECT_EQ(Main.Count(), 0);
    EXPECT_EQ(Main.PlayingObject(), nullptr);
    for (auto& w : watched)
        EXPECT_TRUE(w.expired());
}

// Items already taken out of the list are released even when the change report throws: Delete
// leaves 2 rows and frees one, Clear leaves none and frees all three.
TEST_F(TAVListFixture, ItemsTakenOutAreReleasedWhenAHandlerThrows) {
    struct Case {
        const char* what;
        std::function<void(TTAVList&)> apply;
        int left;
    } cases[] = {
        {"delete", [](TTAVList& l) { l.Delete(1); }, 2},
        {"clear", [](TTAVList& l) { l.Clear(); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A separate owner per case, so the throwing report hook never reaches the fixture's
        // Owner.
        FakeOwner owner;
        TTAVList list(&owner, true, true, true, true);
        AddTracks(list, 3);
        std::vector<std::weak_ptr<int>> watched;
        for (TTAVObject* item : list.Items())
            watched.push_back(Watch(item));
        owner.OnInfoChange = [] { throw Exception(QStringLiteral("The display failed")); };
        EXPECT_THROW(c.apply(list), Exception);
        EXPECT_EQ(list.Count(), c.left);
        const auto freed = std::count_if(watched.begin(), watched.end(),
                                         [](const std::weak_ptr<int>& w) { return w.expired(); });
        EXPECT_EQ(freed, 3 - c.left);
    }
}

TEST_F(TAVListFixture, DestroyingAListCallsNobodyAndFreesEverything) {
    auto list = std::make_unique<TTAVList>(&Owner, true, true, true, true);
    AddTracks(*list, 3);
    std::vector<std::weak_ptr<int>> watched;
    for (TTAVObject* item : list->Items())
        watched.push_back(Watch(item));
    // The playing item has left the list and plays on: only the playing slot holds it.
    list->SetItemIndex(1);
    Owner.Playing = true;
    // Row 1 goes while playing, so its object survives only in the playing slot.
    list->Delete(1);
    ASSERT_NE(list->PlayingObject(), nullptr);
    int handlers = 0;
    list->OnClear = [&](TTAVList*) { ++handlers; };
    list->OnDelete = [&](TTAVList*, TTAVObject*) { ++handlers; };
    const int calls = Owner.Calls;
    // The list's destructor fires no handler and makes no owner call, yet it frees the three
    // items, the one in the playing slot included.
    list.reset();
    EXPECT_EQ(handlers, 0);
    EXPECT_EQ(Owner.Calls, calls) << "the owner is not asked or told anything";
    for (const auto& w : watched)
        EXPECT_TRUE(w.expired());
}

TEST_F(TAVListFixture, InsertDeleteAndMoveKeepItemIndexOnThePlayingObject) {
    // Each step runs on a fresh list of six tracks with row 3 playing, then checks that the index
    // still points at the same object. "Insert at" puts the new row at 3, so the playing object
    // moves to 4.
    struct Step {
        const char* what;
        std::function<void(TTAVList&)> apply;
    };
    const Step steps[] = {
        {"insert before", [](TTAVList& l) { l.Insert(0, l[4]); }},
        {"insert at", [](TTAVList& l) { l.Insert(l.ItemIndex(), l[0]); }},
        {"insert after", [](TTAVList& l) { l.Insert(l.ItemIndex() + 1, l[0]); }},
        {"delete before", [](TTAVList& l) { l.Delete(0); }},
        {"delete after", [](TTAVList& l) { l.Delete(l.Count() - 1); }},
        {"move it forward", [](TTAVList& l) { l.Move(l.ItemIndex(), l.Count() - 1); }},
        {"move it back", [](TTAVList& l) { l.Move(l.ItemIndex(), 0); }},
        {"move one over it forward", [](TTAVList& l) { l.Move(0, l.ItemIndex()); }},
        {"move one over it back", [](TTAVList& l) { l.Move(l.Count() - 1, 0); }},
        {"move elsewhere", [](TTAVList& l) { l.Move(l.Count() - 1, l.Count() - 2); }},
    };
    for (const Step& step : steps) {
        TTAVList list(&Owner, true, true, true, true);
        AddTracks(list, 6);
        list.SetItemIndex(3);
        TTAVObject* playing = list.PlayingObject();
        step.apply(list);
        // A negative index would mean the list lost track of the playing object.
        ASSERT_GE(list.ItemIndex(), 0) << step.what;
        EXPECT_EQ(list[list.ItemIndex()], playing) << step.what;
        EXPECT_EQ(list.PlayingObject(), playing) << step.what;
    }
}

// --- Totals ------------------------------------------------------------------------------------

TEST_F(TAVListFixture, TotalCountsUnknownLengthsAsZeroAndCachesTheSum) {
    // 20 tracks of 1000 ms. Track 4's unknown length counts as zero, and the folder's 99999 is
    // never added, which gives 19000.
    AddTracks(Main, 20, 1000);
    Main[3]->Length = -1;
    ASSERT_TRUE(Main.AddObject(mtFolder, 99999, false, QStringLiteral("/"), 0, 0));
    Main.SetItemIndex(5);
    EXPECT_EQ(Main.GetTotalLength(), 19000) << "playing item counted once, folder never";
    // One GetLength call per track and none for the folder.
    EXPECT_EQ(Owner.LengthsAsked, 20) << "the owner is asked for each playable item once";
    EXPECT_EQ(Owner.CurrentStatus, 0) << "counting reports no status";
    // Changing a length directly does not mark the total, so the cached 19000 stays.
    Main[0]->Length = 5;
    EXPECT_EQ(Main.GetTotalLength(), 19000) << "cached until the list changes";
    // The recount after this Delete covers the 19 rows left: 18 of them know 1000 ms and one is
    // unknown, which gives 18000.
    Main.Delete(0);
    EXPECT_EQ(Main.GetTotalLength(), 18000);
    // Outside a media location changes do not mark the total.
    Owner.MediaLocation = false;
    // This Delete removes another 1000 ms track but leaves the total clean, so the stale 18000
    // comes back.
    Main.Delete(0);
    EXPECT_EQ(Main.GetTotalLength(), 18000);
    // A busy owner gets the stale value.
    Main.SetTotalDirty(true);
    Owner.CurrentStatus = 3;
    EXPECT_EQ(Main.GetTotalLength(), 18000);
    EXPECT_TRUE(Main.TotalDirty()) << "counted again once the owner is free";
}

TEST_F(TAVListFixture, AFailingOwnerLeavesTheTotalDirty) {
    AddTracks(Main, 3, 1000);
    Main.SetTotalDirty(true);
    Owner.LengthFails = true;
    // The exception passes through GetTotalLength, and the total stays dirty so the next call
    // counts again.
    EXPECT_THROW(Main.GetTotalLength(), Exception);
    EXPECT_TRUE(Main.TotalDirty());
    Owner.LengthFails = false;
    EXPECT_EQ(Main.GetTotalLength(), 3000);
    EXPECT_FALSE(Main.TotalDirty());
}

// --- Small rules ---------------------------------------------------------------------------------

// The texts of the internal error, whole.
QString PlayListErrorText(const std::function<void()>& action) {
    try {
        action();
    } catch (const EPlayListError& e) {
        return e.Message();
    }
    return QStringLiteral("no error");
}

// Each case gets its own owner and list, and the counters are reset after the tracks are added,
// because adding reports too.
TEST_F(TAVListFixture, SmallRules) {
    // Each case starts from an owner in a media location and its main list of three tracks of
    // 1000 ms, with nothing marked or reported yet.
    struct Case {
        const char* what;
        std::function<void(FakeOwner&, TTAVList&)> run;
    };
    const Case cases[] = {
        {"changes while updating are reported once, by EndUpdate",
         [](FakeOwner& owner, TTAVList& list) {
             // Between BeginUpdate and EndUpdate, adds, inserts, deletes and a clear report
             // nothing. EndUpdate reports once, and the marks cleared just before it show that it
             // sets neither Modified nor the total's mark.
             list.BeginUpdate();
             EXPECT_TRUE(list.Updating());
             ASSERT_TRUE(list.AddObject(mtCDTrack, 1000, false, QString(), 42, 9));
             list.Insert(0, list[3]);
             list.Delete(1);
             list.Clear();
             EXPECT_EQ(owner.InfoChanges, 0);
             EXPECT_TRUE(list.Modified) << "the marks are still set";
             list.Modified = false;
             list.SetTotalDirty(false);
             list.EndUpdate();
             EXPECT_FALSE(list.Updating());
             EXPECT_EQ(owner.InfoChanges, 1);
             EXPECT_FALSE(list.Modified) << "EndUpdate reports and marks nothing";
             EXPECT_FALSE(list.TotalDirty());
         }},
        {"a list that may not create items never reports",
         [](FakeOwner& owner, TTAVList& list) {
             // A list built with these flags reports none of these changes to the owner, yet each
             // change still marks it modified.
             TTAVList played(&owner, false, false, true, false);
             played.Add(list[0]);
             played.Add(list[1]);
             played.Insert(0, list[2]);
             played.Move(0, 2);
             played.Delete(0);
             played.BeginUpdate();
             played.EndUpdate();
             played.Clear();
             EXPECT_EQ(owner.InfoChanges, 0);
             EXPECT_TRUE(played.Modified) << "it is marked all the same";
         }},
        {"Move marks the list modified, leaves the total and reports nothing",
         [](FakeOwner& owner, TTAVList& list) {
             // A move leaves the total alone, since no item came or went.
             list.Move(0, 2);
             EXPECT_TRUE(list.Modified);
             EXPECT_FALSE(list.TotalDirty());
             EXPECT_EQ(owner.InfoChanges, 0);
             // Outside a media location a move does not even set Modified.
             owner.MediaLocation = false;
             list.Modified = false;
             list.Move(2, 0);
             EXPECT_FALSE(list.Modified) << "outside a media location";
         }},
        {"ResetPrevious clears the previous index once",
         [](FakeOwner&, TTAVList& list) {
             list.SetItemIndex(1);
             // The flag is used up by the next SetItemIndex, which leaves no previous index; the
             // change after that records 2 again.
             list.ResetPrevious = true;
             list.SetItemIndex(2);
             EXPECT_EQ(list.PrevItemIndex(), -1);
             EXPECT_FALSE(list.ResetPrevious);
             list.SetItemIndex(0);
             EXPECT_EQ(list.PrevItemIndex(), 2);
         }},
        {"the internal errors read exactly",
         [](FakeOwner& owner, TTAVList& list) {
             // The common preamble of every internal error text, with its CR LF pair.
             const QString request = QStringLiteral(
                 "This application has encountered an internal error. Please send us an e-mail "
                 "which includes the descriptive error message found below. It would also be "
                 "helpful if you could tell us what you did to trigger the error message. Thank "
                 "you.\r\n\r\n");
             // A list without an owner throws on OwnerPL.
             TTAVList orphan(nullptr, false, false, false, false);
             TTAVList played(&owner, false, false, true, false);
             EXPECT_EQ(PlayListErrorText([&] { orphan.OwnerPL(); }),
                       request + QStringLiteral("TTAVList.OwnerPL: FOwnerPL is not assigned"));
             EXPECT_EQ(
                 PlayListErrorText([&] { played.AddObject(mtCDTrack, 0, false, QString(), 1, 1); }),
                 request + QStringLiteral(
                               "TTAVList.AddObject: This list is not allowed to create objects"));
             // Three tracks, so 3 is one past the end; -1 is refused with the same text.
             EXPECT_EQ(PlayListErrorText([&] { list.Delete(3); }),
                       request + QStringLiteral("TTAVList.Delete: Index is out of bounds (3)"));
             EXPECT_EQ(PlayListErrorText([&] { list.Delete(-1); }),
                       request + QStringLiteral("TTAVList.Delete: Index is out of bounds (-1)"));
             EXPECT_EQ(PlayListErrorText([&] { list.IndexOf(list[0], 0, isMemory); }),
                       request + QStringLiteral("TTAVList.IndexOf: ExcludedItem is not supported "
                                                "when Style equals isMemory"));
         }},
        {"a list without owner adds the lengths its items know",
         [](FakeOwner&, TTAVList&) {
             // Without an owner, only the lengths the items know are added: 1000 + 250; -1 counts
             // as zero, the 500 ms folder is left out and the playing first track is counted once.
             TTAVList lone(nullptr, true, true, true, true);
             for (const qint64 length : {1000, -1, 250})
                 ASSERT_TRUE(lone.AddObject(mtCDTrack, length, false, QString(), 1, 1));
             ASSERT_TRUE(lone.AddObject(mtFolder, 500, false, QStringLiteral("/"), 0, 0));
             lone.SetItemIndex(0);
             lone.SetTotalDirty(true);
             EXPECT_EQ(lone.GetTotalLength(), 1250) << "the playing item once, folders never";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeOwner owner;
        TTAVList list(&owner, true, true, true, true);
        AddTracks(list, 3, 1000);
        // Adding the tracks reported and marked the list, so each case starts from zero.
        owner.InfoChanges = 0;
        list.Modified = false;
        list.SetTotalDirty(false);
        c.run(owner, list);
    }
}

// --- Sorting -----------------------------------------------------------------------------------

// Seven files that every column orders differently: in column c file i has the rank
// (a * i + b) mod 7 with a = 1 + c % 6 and b = c / 6, a different permutation for each column,
// and no column's descending order is another's ascending one. A comparator that reads the
// wrong field, or the wrong way round, gives a different order. Played has two keys only: files
// 0, 2 and 3 are played, a set that no other column puts first or last. Two folders as well.
constexpr int kSortFiles = 7;
// Ids for the folders, past those of the seven files.
constexpr int kZeta = kSortFiles, kAleph = kSortFiles + 1; // the folders
// The played files, which are also files 0, 2 and 3 of the rank table.
const QSet<int> kPlayedFiles{0, 2, 3};

// For example, column 7 has a = 2 and b = 1, so file 3 gets (2 × 3 + 1) mod 7 = 0. Seven is prime
// and a runs from 1 to 6, so each column gives a permutation of 0..6.
int Rank(int column, int file) {
    return ((1 + column % 6) * file + column / 6) % kSortFiles;
}

class TAVListSort : public TAVListFixture {
protected:
    // Ids maps each created item to its file or folder id; the played callback uses it to answer
    // from kPlayedFiles.
    void SetUp() override {
        TAVListFixture::SetUp();
        Main.OnGetPlayed = [this](TTAVObject* item, bool& played) {
            played = kPlayedFiles.contains(Ids.value(item, -1));
        };
        // Words alternate in case: a comparison that heeds case puts "Bravo" before "alpha".
        const char* words[] = {"alpha", "Bravo", "charlie", "Delta", "echo", "Foxtrot", "golf"};
        const auto word = [&](int column, int file) {
            return QString::fromLatin1(words[Rank(column, file)]);
        };
        // Files are added in this order so that no sort can pass by leaving the list as it was.
        for (int file : {4, 0, 5, 2, 6, 1, 3}) { // an order no column gives
            ASSERT_TRUE(Main.AddObject(mtFile, 0, false, QString(), 0, 0));
            TTAVObject* item = Main[Main.Count() - 1];
            Ids.insert(item, file);
            item->Name = word(vcName, file);
            // Beyond 32 bits: keys cut to an int would not keep this order.
            item->Size = qint64(Rank(vcSize, file)) << 31;
            item->TypeName = word(vcType, file);
            // Distinct times one second apart, in the order of the date ranks.
            item->FileTime = Q_INT64_C(1600000000000) + 1000 * Rank(vcDate, file);
            item->Length = qint64(Rank(vcLength, file)) << 31;
            item->FileName = QStringLiteral("/m/") + word(vcMisc, file);
            // Track numbers run from 1 to 7, not from 0.
            item->Track = Rank(vcTrack, file) + 1;
            item->Title = word(vcTitle, file);
            item->Artist = word(vcArtist, file);
            item->Album = word(vcAlbum, file);
            item->Year = QString::number(1990 + Rank(vcYear, file));
            item->Genre = word(vcGenre, file);
            item->Comment = word(vcComment, file);
        }
        for (const char* name : {"zeta", "Aleph"}) {
            ASSERT_TRUE(Main.AddObject(mtFolder, 0, false,
                                       QStringLiteral("/") + QString::fromLatin1(name), 0, 0));
            // The folder whose name starts with 'z' is kZeta, the other is kAleph.
            Ids.insert(Main[Main.Count() - 1], name[0] == 'z' ? kZeta : kAleph);
            Main[Main.Count() - 1]->Name = QString::fromLatin1(name);
        }
    }
    // The ids of the items in the list's current order.
    std::vector<int> Order() const {
        std::vector<int> ids;
        for (TTAVObject* item : Main.Items())
            ids.push_back(Ids.value(item, -1));
        return ids;
    }
    // The files in the order of Column's ranks.
    static std::vector<int> FilesByRank(int column, bool ascending) {
        // The inverse of the column's ranks: the entry at position r is the file whose rank is r.
        std::vector<int> files(kSortFiles);
        for (int file = 0; file < kSortFiles; ++file)
            files[static_cast<size_t>(Rank(column, file))] = file;
        if (!ascending) std::reverse(files.begin(), files.end());
        return files;
    }
    // A reverse search of the hash; every id is unique, so it finds one item.
    TTAVObject* Item(int id) const { return Ids.key(id); }
    QHash<TTAVObject*, int> Ids;
};

TEST_F(TAVListSort, EveryColumnOrdersByItsOwnKeyInBothDirections) {
    const auto sorted = [](std::vector<int> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    const std::vector<int> played = sorted({kPlayedFiles.begin(), kPlayedFiles.end()});
    std::vector<int> unplayed;
    for (int file = 0; file < kSortFiles; ++file)
        if (!kPlayedFiles.contains(file)) unplayed.push_back(file);
    // Walks every column from vcName to vcComment in both directions, relying on those column
    // numbers being contiguous.
    for (int column = vcName; column <= vcComment; ++column) {
        for (const bool ascending : {true, false}) {
            SCOPED_TRACE(testing::Message()
                         << "column " << column << (ascending ? " up" : " down"));
            Main.SetSort(column, ascending);
            const std::vector<int> order = Order();
            ASSERT_EQ(order.size(), size_t(kSortFiles + 2));
            // Folders come first, last when descending.
            const auto filesBegin = order.begin() + (ascending ? 2 : 0);
            const std::vector<int> files(filesBegin, filesBegin + kSortFiles);
            const std::vector<int> folders =
                ascending ? std::vector<int>(order.begin(), order.begin() + 2)
                          : std::vector<int>(order.end() - 2, order.end());
            EXPECT_EQ(sorted(folders), sorted({kZeta, kAleph}));
            // Only the name column orders the folders, and it does so case-blind: "Aleph" before
            // "zeta" going up.
            if (column == vcName) {
                EXPECT_EQ(folders, (ascending ? std::vector<int>{kAleph, kZeta}
                                              : std::vector<int>{kZeta, kAleph}));
            }
            // The played column has two keys only, so just the set of files in the first group is
            // checked: the played files going up, the unplayed files going down.
            if (column == vcPlayed) {
                // Played files first; within a key the order is not the column's business.
                const size_t n = ascending ? played.size() : unplayed.size();
                EXPECT_EQ(sorted({files.begin(), files.begin() + static_cast<std::ptrdiff_t>(n)}),
                          ascending ? played : unplayed);
            } else {
                EXPECT_EQ(files, FilesByRank(column, ascending));
            }
        }
    }
    // One tag load per sort by a tag column.
    EXPECT_EQ(Owner.TagLoads, 12) << "tags are read before each sort by a tag column";
}

TEST_F(TAVListSort, CompareItemsAgreesWithEveryColumnsKey) {
    const auto sign = [](int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); };
    const auto isPlayed = [](int file) { return kPlayedFiles.contains(file) ? 1 : 0; };
    for (const bool ascending : {true, false}) {
        // CompareItems has no direction argument, so the direction is set globally and the
        // expected sign is multiplied by it.
        SetSortAscending(ascending);
        const int direction = ascending ? 1 : -1;
        for (int column = vcName; column <= vcComment; ++column) {
            for (int a = 0; a < kSortFiles + 2; ++a) {
                for (int b = 0; b < kSortFiles + 2; ++b) {
                    if (a == b) continue;
                    int expected;
                    // A folder against a file is always the smaller one going up, and because of
                    // the multiplication the larger one going down.
                    if ((a >= kSortFiles) != (b >= kSortFiles))
                        expected = a >= kSortFiles ? -1 : 1; // the folder is the smaller
                    else if (a >= kSortFiles)
                        continue; // two folders: only their names differ (below)
                    else if (column == vcPlayed)
                        expected = isPlayed(b) - isPlayed(a); // played before unplayed
                    else
                        expected = sign(Rank(column, a) - Rank(column, b));
                    EXPECT_EQ(sign(CompareItems(column, Item(a), Item(b))), direction * expected)
                        << "column " << column << ", " << a << " against " << b
                        << (ascending ? " up" : " down");
                }
            }
        }
        // Two folders differ only by name: "Aleph" is smaller going up and larger going down.
        EXPECT_EQ(CompareItems(vcName, Item(kAleph), Item(kZeta)), -direction);
    }
}

TEST_F(TAVListSort, MiscellaneousUsesFileNameOrDiscName) {
    TTAVList list(&Owner, true, true, true, true);
    QStringList cdText{QStringLiteral("[1]"), QStringLiteral("Name=B disc")};
    Owner.CDText = &cdText;
    // The track's misc key is its disc name "B disc", which sorts after both paths because "/"
    // comes before letters.
    ASSERT_TRUE(list.AddObject(mtCDTrack, 0, false, QString(), 1, 1));
    ASSERT_TRUE(list.AddObject(mtFile, 0, false, QStringLiteral("/c.wav"), 0, 0));
    ASSERT_TRUE(list.AddObject(mtFile, 0, false, QStringLiteral("/A.wav"), 0, 0));
    list.SetSort(vcMisc, true);
    // Paths begin with "/", which sorts before letters.
    EXPECT_EQ(list[0]->FileName, u"/A.wav");
    EXPECT_EQ(list[1]->FileName, u"/c.wav");
    EXPECT_EQ(list[2]->Kind, mtCDTrack);
    EXPECT_LT(CompareItems(vcMisc, list[0], list[1]), 0);
    EXPECT_LT(CompareItems(vcMisc, list[1], list[2]), 0);
    Owner.CDText = nullptr;
}

// Services and build machines run under the C locale, which has no collation of its own: there
// names and paths sort by the default rules, accented letters beside their plain ones and not
// after "z".
TEST_F(TAVListFixture, TextsSortByTheDefaultRulesUnderTheCLocale) {
    // SetUp has set the C locale; this test needs it.
    ASSERT_EQ(QLocale().language(), QLocale::C);
    TTAVList list(&Owner, true, true, true, true);
    // Two spellings of "éclair" differ only in case, and accented first letters test that
    // collation puts them beside their plain letters.
    for (const char* name : {"zebra", "\u00C9clair", "apple", "eclair", "Zo\u00EB",
                             "\u00C5ngstr\u00F6m", "Bach", "\u00E9clair"})
        ASSERT_TRUE(list.AddObject(mtFile, 0, false,
                                   QStringLiteral("/music/") + QString::fromUtf8(name), 0, 0));
    // "Éclair" and "éclair" differ only in case, so either may come first.
    const QStringList want{"\u00E5ngstr\u00F6m", "apple",       "bach",  "eclair",
                           "\u00E9clair",        "\u00E9clair", "zebra", "zo\u00EB"};
    for (const int column : {int(vcName), int(vcMisc)}) {
        // Shuffling first means each column sorts from a random order and not from the previous
        // column's result.
        list.SetSort(kShuffleColumn, true);
        list.SetSort(column, true);
        QStringList names;
        for (const TTAVObject* item : list.Items())
            names.append(item->Name.toCaseFolded());
        EXPECT_EQ(names, want) << "column " << column;
        // Neighbours must never compare out of order, which also checks CompareItems against
        // SetSort.
        for (int i = 1; i < list.Count(); ++i)
            EXPECT_LE(CompareItems(column, list[i - 1], list[i]), 0) << names[i].toStdString();
    }
}

TEST_F(TAVListSort, ThePlayingItemIsFollowed) {
    Main.SetSort(vcName, true);
    // Row 2 is the first file by name, after the two folders.
    Main.SetItemIndex(2); // the first file by name, after the two folders
    TTAVObject* playing = Main.PlayingObject();
    // Descending puts the files first and the folders last, so the first file by name becomes the
    // last file, at row 6.
    Main.SetSort(vcName, false);
    EXPECT_EQ(Main[Main.ItemIndex()], playing);
    EXPECT_EQ(Main.ItemIndex(), kSortFiles - 1) << "the last file, before the folders";
}

TEST_F(TAVListSort, ShuffleIsARandomPermutationIgnoringFoldersAndDirection) {
    Main.SetSort(vcName, true);
    Main.SetItemIndex(2);
    TTAVObject* playing = Main.PlayingObject();
    const QList<TTAVObject*> before = Main.Items();
    // A source that always draws 0 gives a fixed permutation (a rotation by one).
    Main.SetRandomSource([](quint32) { return 0u; });
    // Drawing 0 each time rotates the whole list by one, folders included, and the false direction
    // changes nothing.
    Main.SetSort(kShuffleColumn, false);
    const QList<TTAVObject*> after = Main.Items();
    ASSERT_EQ(after.size(), before.size());
    for (int i = 0; i < before.size(); ++i)
        EXPECT_EQ(after[i], before[(i + 1) % before.size()]) << i;
    EXPECT_EQ(Main[Main.ItemIndex()], playing);
    EXPECT_EQ(Main.SortColumn(), kShuffleColumn);

    // With the system's chance every order of four items turns up.
    Main.SetRandomSource({});
    TTAVList small(&Owner, true, true, true, true);
    AddTracks(small, 4);
    QSet<QString> seen;
    // Up to 2000 shuffles, stopping once all 4! = 24 orders of the four tracks have turned up.
    for (int i = 0; i < 2000 && seen.size() < 24; ++i) {
        small.SetSort(kShuffleColumn, true);
        QString s;
        for (int t : Tracks(small))
            s += QString::number(t);
        seen.insert(s);
    }
    EXPECT_EQ(seen.size(), 24);
}

// --- Row reports ---------------------------------------------------------------------------------

TEST_F(TAVListFixture, EveryRowChangeIsReportedBeforeAndAfterWithThePlayingIndexInStep) {
    RowRecorder rows;
    AddTracks(Main, 3);
    Main.SetItemIndex(1);
    // Added twice, yet the expected reports below show each change once.
    Main.AddObserver(&rows);
    Main.AddObserver(&rows);

    // AddObject at the end: 3-3. Insert at 0 moves the playing index from 1 to 2, the move 0>3
    // brings it back to 1, and Delete(0) makes it 0.
    ASSERT_TRUE(Main.AddObject(mtCDTrack, 0, false, QString(), 42, 4));
    Main.Insert(0, Main[3]);
    Main.Move(0, 3);
    // A move onto the same row reports nothing.
    Main.Move(2, 2);
    Main.Delete(0);
    // A sort is reported as a layout change; descending by track, the playing track ends at row 3.
    Main.SetSort(vcTrack, false);
    // A held object with duplicates refused moves to the end: a move.
    TTAVList tracks(&Owner, true, true, true, true);
    AddTracks(tracks, 2);
    TTAVList played(&Owner, false, false, true, false);
    played.Add(tracks[0]);
    played.Add(tracks[1]);
    // The observer hears only the repeated Add, which it sees as a move from 0 to 1.
    played.AddObserver(&rows);
    played.Add(tracks[0]);
    played.RemoveObserver(&rows);
    Main.Clear();
    // The second Clear has nothing to remove and reports nothing.
    Main.Clear();
    EXPECT_EQ(rows.Reports.join(u'\n').toStdString(),
              (QStringList{"insert? 3-3 (count 3, playing 1)", "inserted 3-3 (count 4, playing 1)",
                           "insert? 0-0 (count 4, playing 1)", "inserted 0-0 (count 5, playing 2)",
                           "move? 0>3 (count 5, playing 2)", "moved 0>3 (count 5, playing 1)",
                           "remove? 0-0 (count 5, playing 1)", "removed 0-0 (count 4, playing 0)",
                           "layout? (count 4, playing 0)", "layout (count 4, playing 3)",
                           "move? 0>1 (count 2, playing -1)", "moved 0>1 (count 2, playing -1)",
                           "remove? 0-3 (count 4, playing 3)", "removed 0-3 (count 0, playing -1)"})
                  .join(u'\n')
                  .toStdString())
        << "each change once, in pairs; the playing index already follows when the change is told";

    Main.RemoveObserver(&rows);

    // Observers may leave from inside a report, and a destroyed list says so once.
    rows.Reports.clear();
    RowRecorder other;
    auto list = std::make_unique<TTAVList>(&Owner, true, true, true, true);
    list->AddObserver(&rows);
    list->AddObserver(&other);
    // rows was added first, so it removes other during the first report; other never hears a row
    // report.
    rows.OnReport = [&] { list->RemoveObserver(&other); };
    AddTracks(*list, 1);
    // The add produced its "about to" and its done report.
    EXPECT_EQ(rows.Reports.size(), 2);
    EXPECT_TRUE(other.Reports.isEmpty()) << "removed before its turn";
    list->RemoveObserver(&rows);
    // other is added back alone, so only it hears that the list was destroyed.
    list->AddObserver(&other);
    rows.OnReport = nullptr;
    list.reset();
    EXPECT_EQ(other.Reports, QStringList{"destroyed"});
}

} // namespace
