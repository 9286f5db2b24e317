#include "catalogue/TAVList.h"

#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Stands in for the play list that owns a list: records what the list tells it and answers what
// the list asks.
class FakeOwner : public TTAVListOwner {
public:
    bool MediaLocation = true;
    bool Playing = false;
    int CurrentStatus = 0;
    bool Cancel = false;
    int CancelAtStep = -1; // sets the cancel request when this many progress steps were reported
    int InfoChanges = 0;
    int LengthDone = 0;
    int TagLoads = 0;
    std::vector<int> Progresses;
    std::vector<bool> ShowMsgs;
    QStringList* CDText = nullptr;
    std::function<void()> OnInfoChange;

    bool IsMediaLocation() const override { return MediaLocation; }
    void DoInfoChange() override {
        ++InfoChanges;
        if (OnInfoChange) OnInfoChange();
    }
    bool IsPlaying() const override { return Playing; }
    int Status() const override { return CurrentStatus; }
    void SetStatus(int status, const QString&, int progress, bool showMsg) override {
        CurrentStatus = status;
        if (status == 9 && progress >= 0) {
            Progresses.push_back(progress);
            ShowMsgs.push_back(showMsg);
            if (static_cast<int>(Progresses.size()) == CancelAtStep) Cancel = true;
        }
    }
    bool CancelRequested() const override { return Cancel; }
    void ClearCancelRequest() override { Cancel = false; }
    qint64 GetLength(TTAVObject* item, int) override { return item->Length; }
    void DoGetLengthDone() override { ++LengthDone; }
    QStringList* DoGetCDDBData() override { return CDText; }
    void LoadAllTags() override { ++TagLoads; }
};

// Watches whether an item still exists: the item's callback holds a token, which is destroyed
// with the item.
std::weak_ptr<int> Watch(TTAVObject* item) {
    auto token = std::make_shared<int>(0);
    item->OnSetPlayed = [token](TTAVObject*, bool) {};
    return token;
}

class TAVListFixture : public ::testing::Test {
protected:
    void SetUp() override { SetSortAscending(true); }
    // Handlers the tests set capture their locals, which are gone when the fixture goes.
    void TearDown() override {
        Owner.OnInfoChange = nullptr;
        Main.OnDelete = nullptr;
        Main.OnClear = nullptr;
    }
    FakeOwner Owner;
    // The main list of a play list: creates items, allows duplicates, tracks the playing item.
    TTAVList Main{&Owner, true, true, true, true};

    void AddTracks(TTAVList& list, int n, qint64 length = 1000) {
        for (int i = 1; i <= n; ++i)
            ASSERT_TRUE(list.AddObject(mtCDTrack, length, false, QString(), 42, i));
    }
    std::vector<int> Tracks(const TTAVList& list) const {
        std::vector<int> tracks;
        for (TTAVObject* item : list.Items())
            tracks.push_back(item->Track);
        return tracks;
    }
};

// --- Routines ----------------------------------------------------------------------------------

TEST(TAVListRoutines, ProgressRoundsHalvesToEven) {
    struct Case {
        qint64 i, n;
        int expected;
    } cases[] = {{0, 0, 0},  {3, 1, 0},  {0, 1, 0},  {5, 11, 50}, {2, 3, 100},      {1, 9, 12},
                 {5, 9, 62}, {3, 9, 38}, {7, 9, 88}, {1, 3, 50},  {4999, 5000, 100}};
    for (const Case& c : cases)
        EXPECT_EQ(Progress(c.i, c.n), c.expected) << c.i << "/" << c.n;
}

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

TEST(TAVListRoutines, ErrorsCarryTheFixedRequestAndDetail) {
    TTAVList orphan(nullptr, false, false, false, false);
    try {
        orphan.OwnerPL();
        FAIL() << "no exception";
    } catch (const EPlayListError& e) {
        EXPECT_TRUE(e.Message().startsWith(
            QStringLiteral("This application has encountered an internal error.")));
        EXPECT_TRUE(e.Message().endsWith(
            QStringLiteral("Thank you.\r\n\r\nTTAVList.OwnerPL: FOwnerPL is not assigned")));
    }
    EXPECT_THROW(orphan.AddObject(mtFile, 0, false, QStringLiteral("/a"), 0, 0), EPlayListError);
}

// --- Items -------------------------------------------------------------------------------------

TEST_F(TAVListFixture, ItemsTakeTheirNamesFromFileSystemShellAndCDText) {
    QTemporaryDir dir;
    const QString song = dir.path() + QStringLiteral("/Song.mp3");
    QFile file(song);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(1234, 'x'));
    file.close();
    QStringList cdText{QStringLiteral("[42]"),
                       QStringLiteral("Name=Blue Disc"),
                       QStringLiteral("Track1=Opening"),
                       QString(),
                       QStringLiteral("[7]"),
                       QStringLiteral("Name=Other")};
    Owner.CDText = &cdText;

    ASSERT_TRUE(Main.AddObject(mtFile, -1, false, song, 0, 0));
    ASSERT_TRUE(Main.AddObject(mtFile, -1, false, dir.path() + QStringLiteral("/gone.wav"), 0, 0));
    ASSERT_TRUE(
        Main.AddObject(mtFolder, 0, false, dir.path() + QStringLiteral("/no folder"), 0, 0));
    ASSERT_TRUE(Main.AddObject(mtCDTrack, 5000, true, QString(), 42, 1));
    ASSERT_TRUE(Main.AddObject(mtCDTrack, 5000, false, QString(), 42, 2));
    Owner.CDText = nullptr;
    ASSERT_TRUE(Main.AddObject(mtCDTrack, 5000, false, QString(), 42, 1));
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
    EXPECT_EQ(present->RefCount, 1);

    const TTAVObject* missing = Main[1];
    EXPECT_TRUE(missing->Missing);
    EXPECT_EQ(missing->Name, u"gone.wav");
    EXPECT_EQ(missing->TypeName, u"Non-Existent File");
    EXPECT_EQ(missing->Size, 0);
    EXPECT_EQ(missing->FileTime, 0);
    EXPECT_EQ(missing->Attributes, 0);

    EXPECT_FALSE(Main[2]->Missing) << "a folder is never missing";
    EXPECT_EQ(Main[2]->Name, u"no folder");

    EXPECT_EQ(Main[3]->TypeName, u"CD Track");
    EXPECT_EQ(Main[3]->DiscName, u"Blue Disc");
    EXPECT_EQ(Main[3]->Name, u"Opening");
    EXPECT_EQ(Main[4]->Name, u"Track 2") << "a track the disc's block lacks";
    EXPECT_EQ(Main[5]->DiscName, u"Unknown Disc");
    EXPECT_EQ(Main[5]->Name, u"Unknown Track");
    EXPECT_EQ(Main.Count(), 6);
}

TEST_F(TAVListFixture, CreatedItemsAskTheListsPlayedCallbacks) {
    QSet<TTAVObject*> played;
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
    EXPECT_FALSE(Main[1]->GetPlayed()) << "the played flag is not applied to CD tracks";
    // A copy into another list is a fresh item with the same identity and state.
    TTAVList other(&Owner, true, true, true, true);
    other.OnGetPlayed = Main.OnGetPlayed;
    other.OnSetPlayed = Main.OnSetPlayed;
    ASSERT_TRUE(other.AddObjectFrom(Main[0]));
    EXPECT_NE(other[0], Main[0]);
    EXPECT_EQ(other[0]->FileName, u"/gone.wav");
    EXPECT_EQ(other[0]->Length, 10);
    EXPECT_TRUE(other[0]->GetPlayed());
    EXPECT_EQ(Main.IndexOf(other[0], -1, isContent), 0);
    const TTAVObjectRef loose = TTAVObjectRef::Adopt(new TTAVObject);
    EXPECT_EQ(Main.IndexOf(loose.get()), -1);
    Main.OnGetPlayed = nullptr;
    Main.OnSetPlayed = nullptr;
}

TEST_F(TAVListFixture, TheLimitHoldsForCreatedItemsOnly) {
    AddTracks(Main, kMaxCreatedItems);
    EXPECT_FALSE(Main.AddObject(mtCDTrack, 0, false, QString(), 42, 1));
    EXPECT_FALSE(Main.AddObjectFrom(Main[0]));
    EXPECT_EQ(Main.Count(), kMaxCreatedItems);
    Main.Insert(0, Main[10]);
    EXPECT_EQ(Main.Count(), kMaxCreatedItems + 1);
    EXPECT_EQ(Main.Add(Main[20]), kMaxCreatedItems + 1);
}

TEST_F(TAVListFixture, DuplicatePolicyAndLookUp) {
    AddTracks(Main, 3);
    // A played list: refuses duplicates and moves a held object to the end.
    TTAVList played(&Owner, false, false, true, false);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(played.Add(Main[i]), i);
    EXPECT_EQ(played.Add(Main[0]), -1);
    EXPECT_EQ(played[2], Main[0]);
    EXPECT_EQ(played.Count(), 3);
    // The main list accepts the same object twice.
    EXPECT_EQ(Main.Add(Main[1]), 3);
    EXPECT_EQ(Main[1]->RefCount, 3);

    EXPECT_EQ(Main.IndexOf(Main[1], -1, isContent), 1);
    EXPECT_EQ(Main.IndexOf(Main[1], 1, isContent), 3);
    TTAVList empty(&Owner, true, true, true, true);
    EXPECT_EQ(empty.IndexOf(Main[1], -1, isContent), -1);
    EXPECT_EQ(Main.IndexOf(Main[0], 0, isContent), -1) << "the only match excluded";
    EXPECT_THROW(Main.IndexOf(Main[0], 0, isMemory), EPlayListError);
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
    Owner.Playing = true;
    // Handlers still meet a live item while the row goes.
    QString seenInHandler;
    Main.OnDelete = [&](TTAVList*, TTAVObject* item) { seenInHandler = item->Name; };
    Owner.OnInfoChange = [&] { seenInHandler += playing->Name; };

    Main.Delete(1);
    EXPECT_EQ(seenInHandler, u"Unknown TrackUnknown Track");
    EXPECT_EQ(Main.ItemIndex(), -1);
    EXPECT_EQ(Main.PrevItemIndex(), 1);
    EXPECT_EQ(Main.PlayingObject(), playing);
    EXPECT_FALSE(alive.expired());
    EXPECT_EQ(playing->RefCount, 1);
    EXPECT_EQ(Main.GetTotalLength(), 3000) << "the playing item is still counted";
    EXPECT_TRUE(Main.Modified);
}

TEST_F(TAVListFixture, DeletingThePlayingRowWhileStoppedFreesIt) {
    AddTracks(Main, 3);
    Main.SetItemIndex(1);
    const std::weak_ptr<int> alive = Watch(Main[1]);
    bool handlerSawIt = false;
    Owner.OnInfoChange = [&] { handlerSawIt = !alive.expired(); };
    Main.Delete(1);
    EXPECT_TRUE(handlerSawIt);
    EXPECT_EQ(Main.ItemIndex(), -1);
    EXPECT_EQ(Main.PlayingObject(), nullptr);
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

TEST_F(TAVListFixture, InsertDeleteAndMoveKeepItemIndexOnThePlayingObject) {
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
        ASSERT_GE(list.ItemIndex(), 0) << step.what;
        EXPECT_EQ(list[list.ItemIndex()], playing) << step.what;
        EXPECT_EQ(list.PlayingObject(), playing) << step.what;
    }
}

// --- Totals ------------------------------------------------------------------------------------

TEST_F(TAVListFixture, TotalCountsUnknownLengthsAsZeroAndCachesTheSum) {
    AddTracks(Main, 20, 1000);
    Main[3]->Length = -1;
    ASSERT_TRUE(Main.AddObject(mtFolder, 99999, false, QStringLiteral("/"), 0, 0));
    Main.SetItemIndex(5);
    EXPECT_EQ(Main.GetTotalLength(), 19000) << "playing item counted once, folder never";
    EXPECT_EQ(Owner.LengthDone, 1);
    EXPECT_EQ(Owner.CurrentStatus, 0);
    EXPECT_EQ(Owner.Progresses.front(), 0);
    EXPECT_EQ(Owner.Progresses.back(), 100);
    EXPECT_TRUE(Owner.ShowMsgs.front()) << "more than 15 items show the message";
    Main[0]->Length = 5;
    EXPECT_EQ(Main.GetTotalLength(), 19000) << "cached until the list changes";
    Main.Delete(0);
    EXPECT_EQ(Main.GetTotalLength(), 18000);
    // Outside a media location changes do not mark the total.
    Owner.MediaLocation = false;
    Main.Delete(0);
    EXPECT_EQ(Main.GetTotalLength(), 18000);
    // A busy owner gets the stale value.
    Main.SetTotalDirty(true);
    Owner.CurrentStatus = 3;
    EXPECT_EQ(Main.GetTotalLength(), 18000);
}

TEST_F(TAVListFixture, CancelledTotalStaysDirtyAndClearsTheRequest) {
    AddTracks(Main, 10, 1000);
    Owner.CancelAtStep = 4;
    Main.GetTotalLength();
    EXPECT_TRUE(Main.TotalDirty());
    EXPECT_FALSE(Owner.Cancel);
    EXPECT_EQ(Owner.CurrentStatus, 0);
    EXPECT_EQ(Owner.LengthDone, 1);
    EXPECT_FALSE(Owner.ShowMsgs.front()) << "ten items show no message";
    Owner.CancelAtStep = -1;
    EXPECT_EQ(Main.GetTotalLength(), 10000);
    EXPECT_FALSE(Main.TotalDirty());
}

TEST_F(TAVListFixture, ItemsLeavingDuringTheTotalAreNotTouched) {
    AddTracks(Main, 8, 1000);
    struct Deleting : FakeOwner {
        TTAVList* List = nullptr;
        void SetStatus(int status, const QString& info, int progress, bool showMsg) override {
            FakeOwner::SetStatus(status, info, progress, showMsg);
            // A command run while messages are pumped empties the list.
            if (progress == 50 && List) List->Clear();
        }
    } owner;
    TTAVList list(&owner, true, true, true, true);
    owner.List = &list;
    AddTracks(list, 3, 1000);
    list.GetTotalLength();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(owner.CurrentStatus, 0);
}

// --- Sorting -----------------------------------------------------------------------------------

class TAVListSort : public TAVListFixture {
protected:
    // Four files whose every column orders them a, b, c, d; plus two folders.
    void SetUp() override {
        TAVListFixture::SetUp();
        Main.OnGetPlayed = [this](TTAVObject* item, bool& played) {
            played = Played.contains(item->Track);
        };
        const char* names[] = {"alpha", "Bravo", "charlie", "Delta"};
        const char* order[] = {"c", "a", "d", "b"}; // insertion order, by letter
        for (const char* letter : order) {
            const int k = letter[0] - 'a';
            ASSERT_TRUE(Main.AddObject(mtCDTrack, 0, false, QString(), 42, 10 + k));
            TTAVObject* item = Main[Main.Count() - 1];
            item->Kind = mtFile;
            item->Name = QString::fromLatin1(names[k]);
            item->Size = 100 * (k + 1);
            item->TypeName = QString::fromLatin1(names[k]).toUpper();
            item->FileTime = 1000000 + k;
            item->Length = 10 + k;
            item->FileName = QStringLiteral("/m/") + QString::fromLatin1(names[k]);
            item->Track = k + 1;
            item->Title = item->Artist = item->Album = item->Genre = item->Comment = item->Name;
            item->Year = QString::number(1990 + k);
        }
        Played = {1, 2}; // a and b played: they come first when sorting by Played
        for (const char* name : {"zeta", "Aleph"}) {
            ASSERT_TRUE(Main.AddObject(mtFolder, 0, false,
                                       QStringLiteral("/") + QString::fromLatin1(name), 0, 0));
            Main[Main.Count() - 1]->Name = QString::fromLatin1(name);
        }
    }
    QString Order() const {
        QString s;
        for (TTAVObject* item : Main.Items())
            s += item->Kind == mtFolder ? item->Name.left(1).toUpper()
                                        : item->Name.left(1).toLower();
        return s;
    }
    QSet<int> Played;
};

TEST_F(TAVListSort, EveryColumnOrdersFoldersFirstAndReversesWithTheDirection) {
    // Played has only two keys: the played pair comes first (last when descending).
    const auto files = [](const QString& s, bool played) {
        return played ? QString(s).remove(u'c').remove(u'd') : QString(s).remove(u'a').remove(u'b');
    };
    for (int column = vcName; column <= vcComment; ++column) {
        Main.SetSort(column, true);
        const QString up = Order();
        EXPECT_EQ(up.left(2).toUpper(), up.left(2)) << "folders first, column " << column;
        if (column == vcPlayed) {
            EXPECT_EQ(files(up.mid(2, 2), true).size(), 2) << up.toStdString();
        } else {
            EXPECT_EQ(up.mid(2), u"abcd") << "column " << column;
        }
        Main.SetSort(column, false);
        const QString down = Order();
        EXPECT_EQ(down.mid(4).toUpper(), down.mid(4)) << "folders last, column " << column;
        if (column == vcPlayed)
            EXPECT_EQ(files(down.left(2), false).size(), 2) << down.toStdString();
        else
            EXPECT_EQ(down.left(4), u"dcba") << "descending, column " << column;
    }
    Main.SetSort(vcName, true);
    EXPECT_EQ(Order().left(2), u"AZ") << "folders by name among themselves";
    EXPECT_EQ(Owner.TagLoads, 12) << "tags are read before each sort by a tag column";
}

TEST_F(TAVListSort, MiscellaneousUsesFileNameOrDiscName) {
    TTAVList list(&Owner, true, true, true, true);
    QStringList cdText{QStringLiteral("[1]"), QStringLiteral("Name=B disc")};
    Owner.CDText = &cdText;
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

TEST_F(TAVListSort, ThePlayingItemIsFollowed) {
    Main.SetSort(vcName, true);
    Main.SetItemIndex(2); // "a"
    TTAVObject* playing = Main.PlayingObject();
    Main.SetSort(vcName, false);
    EXPECT_EQ(Main[Main.ItemIndex()], playing);
    EXPECT_EQ(Main.ItemIndex(), 3);
}

TEST_F(TAVListSort, ShuffleIsARandomPermutationIgnoringFoldersAndDirection) {
    Main.SetSort(vcName, true);
    Main.SetItemIndex(2);
    TTAVObject* playing = Main.PlayingObject();
    const QList<TTAVObject*> before = Main.Items();
    // A source that always draws 0 gives a fixed permutation (a rotation by one).
    Main.SetRandomSource([](quint32) { return 0u; });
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
    for (int i = 0; i < 2000 && seen.size() < 24; ++i) {
        small.SetSort(kShuffleColumn, true);
        QString s;
        for (int t : Tracks(small))
            s += QString::number(t);
        seen.insert(s);
    }
    EXPECT_EQ(seen.size(), 24);
}

} // namespace
