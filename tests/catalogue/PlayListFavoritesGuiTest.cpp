// A play list's favourites, recent play lists and remembered focus, kept in the settings store.
#include "catalogue/views/PlayList.h"

#include "base/EnhReg.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The settings key shared by the fixture's list and by Store and Stored, so whatever the list
// writes here is exactly what the checks read back.
const QString kRegKey = QStringLiteral("Software\\Orsvik\\Tavelin");

// Records what a list asks of its location combo box.
class FakeCombo : public QObject, public LocationComboBinding {
public:
    // Counts calls to Rebuild; a test reads it before and after a toggle to see that only a real
    // change of the favourites rebuilds the combo box.
    int Rebuilds = 0;
    void SetPlayList(TPlayList*) override {}
    void Rebuild() override { ++Rebuilds; }
    void SyncWithPlayList() override {}
    QObject* BindingObject() override { return this; }
};

// Members are built in declaration order and destroyed in reverse, so Home is in place before Dir
// and List exist and stays until both are gone.
class FavoritesFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // ASSERT_TRUE in SetUp stops the test at once if the temporary folder could not be made.
        ASSERT_TRUE(Dir.isValid());
        // Without this key a list keeps nothing, as the keyless case at the end of the first test
        // shows.
        List.SetRegKey(kRegKey);
        List.SetComboBox(&Combo);
    }

    // Makes an empty file in Dir and returns its full path; the QFile closes when it goes out of
    // scope, so the file exists with zero bytes. EXPECT is used because gtest's ASSERT only works
    // in functions returning void.
    QString MakeFile(const QString& name) {
        QFile file(Dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return file.fileName();
    }
    // mkpath also makes any missing parent folders and succeeds when the folder is already there;
    // the path it returns has no trailing separator.
    QString MakeFolder(const QString& name) {
        EXPECT_TRUE(QDir(Dir.path()).mkpath(name));
        return Dir.filePath(name);
    }
    // Shows Path as a location of Kind, as opening it would: inside the update bracket, so that
    // no save question is asked for the items a test filled in.
    void ShowLocation(TLocationKind Kind, const QString& Path) {
        List.BeginUpdate();
        List.GetLocationList()->SetLocation(Kind);
        List.SetFileName(Path);
        List.EndUpdate(false);
    }

    // The numbered list of Section, checked to be numbered without gaps.
    static QStringList Stored(const QString& section) {
        TEnhRegIniFile ini(kRegKey);
        QStringList names;
        // Only the number of names is used; every index from 0 to that count minus one must then
        // exist as a key, so keys "0" and "2" give a count of 2 and fail the check at 1.
        ini.ReadSection(section, names);
        QStringList list;
        for (int i = 0; i < names.size(); ++i) {
            EXPECT_TRUE(ini.ValueExists(section, QString::number(i)))
                << section.toStdString() << " has a gap at " << i;
            list << ini.ReadString(section, QString::number(i), QString());
        }
        return list;
    }
    // Erasing the section first stops a longer earlier list from leaving entries behind, e.g.
    // storing {"A","B"} after five entries leaves no keys "2" to "4".
    static void Store(const QString& section, const QStringList& list) {
        TEnhRegIniFile ini(kRegKey);
        ini.EraseSection(section);
        for (int i = 0; i < list.size(); ++i)
            ini.WriteString(section, QString::number(i), list[i]);
    }

    tavtest::ScopedXdgHome Home;
    QTemporaryDir Dir;
    FakeCombo Combo;
    TPlayList List;
};

TEST_F(FavoritesFixture, RecentPlayListsKeepTheNewestFourInOrder) {
    struct Case {
        const char* What;
        QStringList Before;
        const char* Opened;
        QStringList After;
    };
    // Each case stores its own Before, so the cases do not depend on one another. Worked case: A B
    // C D plus E gives E A B C, and D drops out. The five-entry case expects six afterwards, so a
    // list already over four is not cut back.
    const Case cases[] = {
        {"a new one goes first and the oldest drops",
         {"A", "B", "C", "D"},
         "E",
         {"E", "A", "B", "C"}},
        {"one already there moves to the front", {"E", "A", "B", "C"}, "C", {"C", "E", "A", "B"}},
        {"the newest stays where it is", {"C", "E", "A", "B"}, "C", {"C", "E", "A", "B"}},
        {"the last one moves to the front", {"C", "E", "A", "B"}, "B", {"B", "C", "E", "A"}},
        {"an empty list", {}, "A", {"A"}},
        {"fewer than four keep all", {"A", "B"}, "C", {"C", "A", "B"}},
        {"paths are compared exactly", {"A", "B"}, "a", {"a", "A", "B"}},
        {"five set by hand are not trimmed",
         {"A", "B", "C", "D", "E"},
         "F",
         {"F", "A", "B", "C", "D", "E"}},
        {"an untitled play list is not recent", {"A", "B"}, "", {"A", "B"}},
    };
    for (const Case& c : cases) {
        Store(sRecentPlayLists, c.Before);
        List.AddToRecent(QString::fromUtf8(c.Opened));
        // Stored also checks that the result is numbered from 0 with no gaps.
        EXPECT_EQ(Stored(sRecentPlayLists), c.After) << c.What;
    }

    // A list without a key keeps no recent play lists.
    TPlayList keyless;
    // This list never got SetRegKey. The store still holds {"A","B"} from the last case, so the
    // check below shows that nothing was written.
    keyless.AddToRecent(QStringLiteral("Z"));
    EXPECT_EQ(Stored(sRecentPlayLists), (QStringList{"A", "B"}));
}

TEST_F(FavoritesFixture, FavouriteFoldersAreStoredWithoutTheirSeparatorExceptTheRoot) {
    const QString rock = MakeFolder(QStringLiteral("Rock"));
    struct Case {
        const char* What;
        QString Shown;
        QString Stored;
    };
    const Case cases[] = {
        {"a folder shown with its separator", rock + u'/', rock},
        {"a folder shown without it", rock, rock},
        {"the root folder", QStringLiteral("/"), QStringLiteral("/")},
    };
    for (const Case& c : cases) {
        // A foreign entry is put first, so the new favourite must be added at index 1 and not
        // replace what is there.
        Store(sFavoriteFolders, {QStringLiteral("/elsewhere")});
        ShowLocation(lkFolder, c.Shown);
        EXPECT_FALSE(List.IsFavorite()) << c.What;
        // Taken per case because earlier cases have already rebuilt the combo box.
        const int rebuilds = Combo.Rebuilds;

        List.ToggleFavorite();
        EXPECT_EQ(Stored(sFavoriteFolders), (QStringList{"/elsewhere", c.Stored})) << c.What;
        EXPECT_TRUE(List.IsFavorite()) << c.What;
        // With an explicit section, only that section is searched, so the folder is not found
        // among the favourite play lists.
        EXPECT_TRUE(List.IsFavorite(sFavoriteFolders)) << c.What;
        EXPECT_FALSE(List.IsFavorite(sFavoritePlayLists)) << c.What;
        EXPECT_EQ(Combo.Rebuilds, rebuilds + 1) << c.What;

        // The browser finds the stored entry and opens it again.
        TLocationList locations;
        // A separate location list reads the same section on its own, showing that the stored form
        // is what the browser gets: two entries, the new one with no trailing separator.
        locations.RegKey = kRegKey;
        locations.Fill(lkFavoriteFolders);
        ASSERT_EQ(locations.Count(), 2) << c.What;
        EXPECT_EQ(locations[1]->Path, c.Stored) << c.What;
        EXPECT_FALSE(locations[1]->Caption.isEmpty()) << c.What;

        // The second toggle removes the entry, and the list stays a plain folder location.
        List.ToggleFavorite();
        EXPECT_EQ(Stored(sFavoriteFolders), (QStringList{"/elsewhere"})) << c.What;
        EXPECT_FALSE(List.IsFavorite()) << c.What;
        EXPECT_EQ(List.GetLocation(), lkFolder) << c.What;
    }
}

TEST_F(FavoritesFixture, RemovingAFavouriteRenumbersTheOnesAfterIt) {
    const QStringList folders{MakeFolder(QStringLiteral("a")), MakeFolder(QStringLiteral("b")),
                              MakeFolder(QStringLiteral("c")), MakeFolder(QStringLiteral("d"))};
    struct Case {
        int Removed;
        QStringList Left;
    };
    // Removing entry 1 of four must leave three entries renumbered 0 to 2; Stored flags any gap
    // left at the old index.
    const Case cases[] = {
        {1, {folders[0], folders[2], folders[3]}},
        {0, {folders[1], folders[2], folders[3]}},
        {3, {folders[0], folders[1], folders[2]}},
    };
    for (const Case& c : cases) {
        Store(sFavoriteFolders, folders);
        // The folder is shown with a trailing separator but stored without one, so the lookup must
        // ignore the separator.
        ShowLocation(lkFolder, folders[c.Removed] + u'/');
        ASSERT_TRUE(List.IsFavorite()) << c.Removed;
        List.ToggleFavorite();
        EXPECT_EQ(Stored(sFavoriteFolders), c.Left) << c.Removed;
    }
}

TEST_F(FavoritesFixture, APlayListBecomesAFavouriteInPlaceWithItsItems) {
    const QString party = MakeFile(QStringLiteral("Party.tav"));
    const QString song = MakeFile(QStringLiteral("song.wav"));
    ShowLocation(lkPlayList, party);
    ASSERT_TRUE(List.GetList()->AddObject(mtFile, -1, false, song, -1, -1));
    // Refreshes the shown items after the direct AddObject, so the count checks below see the
    // song.
    List.UpdateItems();
    // The kind changes inside the update bracket: no save question may come of it.
    bool asked = false;
    // Set after ShowLocation, so only the toggle's changes of kind reach it. Each call overwrites
    // asked, which becomes true if the kind changes while the list is not inside an update.
    List.GetLocationList()->OnChangeLocation = [&](QObject*, TLocationKind, bool&) {
        asked = !List.Updating();
    };

    List.ToggleFavorite();
    EXPECT_EQ(Stored(sFavoritePlayLists), QStringList{party});
    // Unlike a folder, a play list changes its kind when it becomes a favourite, and changes back
    // when removed.
    EXPECT_EQ(List.GetLocation(), lkFavoritePlayList);
    EXPECT_TRUE(List.IsFavorite());
    EXPECT_FALSE(List.IsFavorite(sFavoriteFolders));
    EXPECT_EQ(List.GetCount(), 1) << "the items stay";
    EXPECT_FALSE(List.Updating());
    // This counts from the start of the test; ShowLocation caused no rebuild, so this single
    // rebuild comes from the toggle.
    EXPECT_EQ(Combo.Rebuilds, 1);

    List.ToggleFavorite();
    EXPECT_EQ(Stored(sFavoritePlayLists), QStringList{});
    EXPECT_EQ(List.GetLocation(), lkPlayList);
    EXPECT_FALSE(List.IsFavorite());
    EXPECT_EQ(List.GetCount(), 1);
    EXPECT_FALSE(asked);
}

TEST_F(FavoritesFixture, OnlyAnExistingFolderOrPlayListCanBeAFavourite) {
    const QString folder = MakeFolder(QStringLiteral("Music"));
    Store(sFavoriteFolders, {folder});
    struct Case {
        const char* What;
        TLocationKind Kind;
        QString Path;
    };
    // The last two cases show a folder that is stored as a favourite, but in a location that is
    // not a folder, so it still must not count.
    const Case cases[] = {
        {"a play list that is gone", lkPlayList, Dir.filePath(QStringLiteral("gone.tav"))},
        {"a folder that is gone", lkFolder, Dir.filePath(QStringLiteral("gone"))},
        {"an untitled play list", lkPlayList, QString()},
        {"a favourite folder shown in the CD location", lkCD, folder},
        {"the desktop", lkRoot, folder},
    };
    for (const Case& c : cases) {
        ShowLocation(c.Kind, c.Path);
        EXPECT_FALSE(List.IsFavorite()) << c.What;
        List.ToggleFavorite();
        // A refused toggle writes to neither section and leaves the kind as it was.
        EXPECT_EQ(Stored(sFavoriteFolders), QStringList{folder}) << c.What;
        EXPECT_EQ(Stored(sFavoritePlayLists), QStringList{}) << c.What;
        EXPECT_EQ(List.GetLocation(), c.Kind) << c.What;
    }
    // Summed over all five cases: no refused toggle rebuilt the combo box.
    EXPECT_EQ(Combo.Rebuilds, 0);
    // An explicit section is searched in any location.
    EXPECT_TRUE(List.IsFavorite(sFavoriteFolders));
}

TEST_F(FavoritesFixture, OpeningAnEntryOfAListShowsItsPathInItsKind) {
    const QString music = MakeFolder(QStringLiteral("Music"));
    const QString jazz = MakeFolder(QStringLiteral("Jazz"));
    Store(sRecentPlayLists, {QStringLiteral("/lists/New.tav"), QStringLiteral("/lists/Old.tav")});
    Store(sFavoritePlayLists,
          {QStringLiteral("/lists/Fav.tav"), QStringLiteral("/lists/Best.m3u")});
    Store(sFavoriteFolders, {music, jazz});
    struct Case {
        const char* What;
        // A pointer to a member function lets one table test all three open methods.
        void (TPlayList::*Open)(int);
        int N;
        TLocationKind Kind;
        QString Path;
    };
    // The index counts stored entries, so recent entry 0 is "/lists/New.tav". A favourite play
    // list opens with the favourite kind, while a favourite folder opens as a plain folder.
    const Case cases[] = {
        {"the newest recent play list, not New Play List", &TPlayList::OpenRecentPlayList, 0,
         lkPlayList, QStringLiteral("/lists/New.tav")},
        {"the second recent play list", &TPlayList::OpenRecentPlayList, 1, lkPlayList,
         QStringLiteral("/lists/Old.tav")},
        {"a favourite play list", &TPlayList::OpenFavoritePlayList, 1, lkFavoritePlayList,
         QStringLiteral("/lists/Best.m3u")},
        {"a favourite folder", &TPlayList::OpenFavoriteFolder, 1, lkFolder, jazz},
    };
    for (const Case& c : cases) {
        // Resetting to the root before each case means the kind and file name checked below come
        // only from the open call.
        ShowLocation(lkRoot, QString());
        (List.*c.Open)(c.N);
        EXPECT_EQ(List.GetLocation(), c.Kind) << c.What;
        EXPECT_EQ(List.FileName(), c.Path) << c.What;
        EXPECT_FALSE(List.Updating()) << c.What;
    }

    // An entry the list does not have.
    const std::pair<void (TPlayList::*)(int), int> missing[] = {
        {&TPlayList::OpenRecentPlayList, 2},   {&TPlayList::OpenRecentPlayList, -1},
        {&TPlayList::OpenFavoritePlayList, 2}, {&TPlayList::OpenFavoriteFolder, 5},
        {&TPlayList::OpenFavoriteFolder, -1},
    };
    // A folder is shown first so the checks after each failed open can tell that nothing changed.
    ShowLocation(lkFolder, music);
    // Each out-of-range index, including -1, must throw EPlayListError, and ADD_FAILURE catches
    // the case where none is thrown. Afterwards the location and file name are unchanged and the
    // list is no longer updating, even though it left by an exception.
    for (const auto& [open, n] : missing) {
        try {
            (List.*open)(n);
            ADD_FAILURE() << "entry " << n << " opened";
        } catch (const EPlayListError& e) {
            EXPECT_TRUE(e.Message().contains(QStringLiteral(
                "TPlayList.ProcessLocationListContents: Unable to find a matching item")))
                << e.Message().toStdString();
        }
        EXPECT_EQ(List.GetLocation(), lkFolder);
        EXPECT_EQ(List.FileName(), music);
        EXPECT_FALSE(List.Updating());
    }
}

TEST_F(FavoritesFixture, TheFocusedItemIsRememberedPerPlayListFile) {
    const QString party = MakeFile(QStringLiteral("Party.tav"));
    const QString other = MakeFile(QStringLiteral("Other.tav"));
    // gtest allows ASSERT_TRUE here because the lambda returns void; a failed ASSERT only leaves
    // the lambda.
    const auto fill = [&](int count) {
        List.GetList()->Clear();
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(List.GetList()->AddObject(mtFile, -1, false,
                                                  QStringLiteral("/m/%1.wav").arg(i), -1, -1));
        // Stands for a file just loaded: leaving it asks no save question.
        List.GetList()->Modified = false;
        List.UpdateItems();
    };
    ShowLocation(lkPlayList, party);
    // WritePLIndex remembers only a loaded play-list file; the last part of the test clears this
    // and tries a folder.
    List.Document()->SetLoadedFile(party);
    fill(10);
    EXPECT_EQ(List.ReadPLIndex(party), 0) << "nothing remembered yet";
    List.SetItemIndex(7);
    List.WritePLIndex();
    // The index is stored as text under section PLIndexes, keyed by the file's full path.
    EXPECT_EQ(TRegIniFile(kRegKey).ReadString(QStringLiteral("PLIndexes"), party, QString()),
              QStringLiteral("7"));
    EXPECT_EQ(List.ReadPLIndex(party), 7);
    EXPECT_EQ(List.ReadPLIndex(other), 0) << "each file has its own";

    fill(5);
    // ReadPLIndex checks the stored index against the current count: 7 is out of range for 5 items
    // and gives 0. The stored value is kept, so with 8 items it is 7 again.
    EXPECT_EQ(List.ReadPLIndex(party), 0) << "the file has shrunk below the index";
    fill(8);
    EXPECT_EQ(List.ReadPLIndex(party), 7);

    // No focus is remembered as -1, which opens at the first item.
    List.SetItemIndex(-1);
    List.WritePLIndex();
    EXPECT_EQ(TRegIniFile(kRegKey).ReadString(QStringLiteral("PLIndexes"), party, QString()),
              QStringLiteral("-1"));
    EXPECT_EQ(List.ReadPLIndex(party), 0);
    // Text that does not parse as a number reads back as 0, the same as no focus.
    TRegIniFile(kRegKey).WriteString(QStringLiteral("PLIndexes"), party, QStringLiteral("seven"));
    EXPECT_EQ(List.ReadPLIndex(party), 0) << "not a number";

    // Only a loaded play-list file is remembered.
    List.SetItemIndex(3);
    // Two writes that must both be ignored: one with no loaded file, and one with a folder as the
    // loaded file.
    List.Document()->SetLoadedFile(QString());
    List.WritePLIndex();
    ShowLocation(lkFolder, Dir.path());
    List.Document()->SetLoadedFile(Dir.path());
    List.WritePLIndex();
    QStringList remembered;
    TRegIniFile(kRegKey).ReadSection(QStringLiteral("PLIndexes"), remembered);
    // Only party's key is left; the "seven" written under it earlier is still there, and no key
    // was added.
    EXPECT_EQ(remembered, QStringList{party});
}

} // namespace
