/*
 * Covers TLocationList, the list behind the location tree, and the free functions that classify
 * location kinds. The Locations fixture builds a private home, a mount table of its own and a CD
 * drive through tavtest::ScopedComputer. It also routes the list's disc database events to its own
 * fields. Each test fills the list with one kind and checks captions, paths, kinds, font styles
 * and icons. Favourite and recent lists go into the settings and come back out as numbered lists
 * under kRegKey. Renames and deletions are checked against the files on disk, the settings and
 * Discs, with every message captured by a recorder.
 */
#include "catalogue/Folders.h"

#include "base/SHHelp.h"
#include "platform/desktop/Volumes.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

using tavtest::MessageBoxRecorder;
using tavtest::UserHostRecorder;

namespace {

// Used both as List.RegKey and by WriteList/ReadList, so what a test writes is exactly what the
// list reads back.
const QString kRegKey = QStringLiteral("Software\\Orsvik\\Tavelin");

// Each row gives, for one raw kind value, the expected answer of every predicate and the expected
// parent. The last rows repeat the first row's answers for values no kind names.
TEST(Folders, KindTestsFollowTheTable) {
    struct Case {
        int kind;
        bool virt, playList, folder, media, children;
        int parent;
    };
    const Case cases[] = {
        {0, true, false, false, false, true, 5},
        {1, true, false, false, false, true, 0},
        {2, true, false, false, false, true, 1},
        {3, true, false, false, false, true, 0},
        {4, false, false, false, true, false, 8},
        {5, true, false, false, false, true, 5},
        {6, true, false, false, false, true, 3},
        {7, true, false, false, false, true, 3},
        {8, true, false, false, false, true, 0},
        {9, false, false, true, true, true, 1},
        {10, true, false, true, true, true, 5},
        {11, false, true, false, true, false, 7},
        {12, false, true, false, true, false, 6},
        {13, true, false, false, false, true, 5},
        {14, true, false, false, false, true, 5},
        // Any other byte counts like "none".
        {15, true, false, false, false, true, 5},
        {100, true, false, false, false, true, 5},
        {255, true, false, false, false, true, 5},
    };
    for (const Case& c : cases) {
        // The cast also produces values outside the named kinds (15, 100, 255), so each predicate
        // must treat those like the first row.
        const auto kind = static_cast<TLocationKind>(c.kind);
        EXPECT_EQ(IsVirtualLocation(kind), c.virt) << c.kind;
        EXPECT_EQ(IsPlayListLocation(kind), c.playList) << c.kind;
        EXPECT_EQ(IsFolderLocation(kind), c.folder) << c.kind;
        EXPECT_EQ(IsMediaLocation(kind), c.media) << c.kind;
        EXPECT_EQ(TLocationList::HasChildren(kind), c.children) << c.kind;
        EXPECT_EQ(static_cast<int>(ParentLocation(kind)), c.parent) << c.kind;
    }
}

// A private home with folders and play lists, a mount table of our own (one local volume, one
// network share), a disc image standing for the CD drive, the favourite and recent lists in the
// settings and a CD text database.
class Locations : public ::testing::Test {
protected:
    // Only Music/Rock under the home and the volume's mount point are created; the share's mount
    // point is left missing on purpose.
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        for (const QString& folder : {Home() + QStringLiteral("/Music/Rock"), Volume()})
            ASSERT_TRUE(QDir().mkpath(folder));
        // Made here and not in the member list so that it exists only after the folders are there.
        // The mount table lists proc, which is expected not to show up in My Computer.
        Computer.emplace(Home(),
                         tavtest::MountInfoLine("/", "ext4", "/dev/vda") +
                             tavtest::MountInfoLine("/proc", "proc", "proc") +
                             tavtest::MountInfoLine(Volume(), "vfat", "/dev/sdz1") +
                             tavtest::MountInfoLine(Share(), "nfs4", "nas:/music"),
                         QStringLiteral("/nowhere/album.cue"));

        List.RegKey = kRegKey;
        // Hands out whatever Database points at when the list asks, so a test can swap in another
        // list or nullptr between two fills.
        List.OnGetCDDBData = [this](QObject*, QStringList*& SL) { SL = Database; };
        // A drive id of -1 means no disc and then also -1 tracks. Any other id reports three
        // tracks, which is where the three "TrackN=Track N" lines in
        // RenamingADiscNamesItInTheDatabase come from.
        List.OnGetCDInfo = [this](QObject*, int& CDID, int& Tracks) {
            CDID = DriveCDID;
            Tracks = DriveCDID == -1 ? -1 : 3;
        };
        // Counts saves, so tests can tell whether a change to the database was handed on for
        // saving.
        List.OnSaveCDDBData = [this](QObject*) { ++Saves; };
    }
    // The home's last name, "ann", is the caption it gets as a folder of My Computer.
    QString Home() const { return Dir.path() + QStringLiteral("/home/ann"); }
    QString Volume() const { return Dir.path() + QStringLiteral("/media/USB"); }
    QString Share() const { return Dir.path() + QStringLiteral("/net/nas"); }
    QString File(const QString& name) const { return Home() + u'/' + name; }

    static void Touch(const QString& path) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(path.toUtf8());
    }
    static void WriteList(const QString& section, const QStringList& entries) {
        tavtest::WriteNumberedList(kRegKey, section, entries);
    }
    static QStringList ReadList(const QString& section) {
        return tavtest::ReadNumberedList(kRegKey, section);
    }
    QStringList Captions() const {
        QStringList captions;
        for (int i = 0; i < List.Count(); ++i)
            captions << List[i]->Caption;
        return captions;
    }
    // Returns the first match, so among duplicate captions such as the two "Unknown Disc" entries
    // it finds the earlier one.
    int IndexOfCaption(const QString& caption) const {
        for (int i = 0; i < List.Count(); ++i)
            if (List[i]->Caption == caption) return i;
        return -1;
    }

    // Declared first, so it is constructed before and destroyed after the other members.
    tavtest::ScopedXdgHome Xdg;
    QTemporaryDir Dir;
    std::optional<tavtest::ScopedComputer> Computer;
    TLocationList List;
    // Four blocks of header, name, one track and a blank separator, with no separator after the
    // last: 15 lines. Removing one inner block drops 4 lines, leaving 11. The two names differ
    // only in letter case, and one header is negative.
    QStringList Discs{
        "[100]", "Name=Blue",         "Track1=A", "", "[-200]", "Name=Red",          "Track1=B", "",
        "[300]", "Name=Unknown Disc", "Track1=C", "", "[400]",  "Name=unknown disc", "Track1=D"};
    QStringList* Database = &Discs;
    // Starts as -1, no disc in the drive.
    int DriveCDID = -1;
    int Saves = 0;
};

TEST_F(Locations, TheRootMyComputerAndThePlayListBranch) {
    EXPECT_EQ(List.Location(), lkRoot) << "a new list shows the root";
    EXPECT_EQ(GetDesktopName(), u"Desktop");
    EXPECT_GT(GetDesktopIconIndex(), 0);

    struct Entry {
        const char* caption;
        TLocationKind kind;
        QString path;
        int image;
    };
    // The Play Lists branch is expected to carry the program's own icon.
    const int program = GetShellIconIndex(QCoreApplication::applicationFilePath(), false);
    const int cd = CdDriveIconIndex();
    struct Case {
        TLocationKind fill;
        std::vector<Entry> entries;
    };
    // An image of -1 in a row means only that the icon index must be positive.
    const Case cases[] = {
        {lkRoot,
         {{"Computer", lkMyComputer, "", GetSpecialFolderIconIndex(CSIDL_DRIVES, false)},
          {"Play Lists", lkPlayLists, "", program},
          {"Compact Discs", lkCompactDiscs, "", cd}}},
        // The network share is listed although its mount point does not exist: it is never
        // looked at. The disc in the drive opens as tracks, not as a folder.
        {lkMyComputer,
         {{"/", lkFolder, "/", -1},
          {"ann", lkFolder, Home() + u'/', -1},
          {"USB", lkFolder, Volume() + u'/', -1},
          {"nas", lkFolder, Share() + u'/', -1},
          {"CD Drive (album.cue)", lkCD, "", cd},
          {"Favorites", lkFavoriteFolders, "", -1}}},
        {lkPlayLists,
         {{"Recently Opened", lkRecentlyOpened, "", -1},
          {"Favorites", lkFavoritePlayLists, "", -1}}},
    };
    for (const Case& c : cases) {
        // The list is not cleared between cases: each Fill must replace the previous kind's
        // entries.
        List.Fill(c.fill);
        EXPECT_EQ(List.Location(), c.fill);
        ASSERT_EQ(List.Count(), static_cast<int>(c.entries.size()))
            << Captions().join(u',').toStdString();
        for (int i = 0; i < List.Count(); ++i) {
            const TLocationObject& e = *List[i];
            EXPECT_EQ(e.Caption.toStdString(), c.entries[i].caption);
            EXPECT_EQ(e.Kind, c.entries[i].kind) << c.entries[i].caption;
            EXPECT_EQ(e.Path, c.entries[i].path) << c.entries[i].caption;
            EXPECT_EQ(e.CDID, -1) << c.entries[i].caption;
            EXPECT_EQ(e.FontStyle, 0u) << c.entries[i].caption;
            if (c.entries[i].image >= 0) {
                EXPECT_EQ(e.ImageIndex, c.entries[i].image);
            }
            EXPECT_GT(e.ImageIndex, 0) << c.entries[i].caption;
        }
    }
}

TEST_F(Locations, RegistryListsShowNamesAndKeepPaths) {
    // "Best.of.2020" checks that dots in a folder name are kept. The volume path checks that a
    // favourite's caption is its last name.
    WriteList(sFavoriteFolders, {"/", Home() + "/Music/Rock", Home() + "/Best.of.2020", Volume()});
    WriteList(sFavoritePlayLists, {File("Party.tav"), File("my.mix.m3u")});
    WriteList(sRecentPlayLists, {File("Rock.tav"), File("Gone.tav")});
    struct Case {
        TLocationKind fill;
        TLocationKind kind;
        QStringList captions;
        QStringList paths;
    };
    const Case cases[] = {
        // A folder's "." is part of its name; "/" has no name of its own and shows as it is.
        {lkFavoriteFolders,
         lkFolder,
         {"/", "Rock", "Best.of.2020", "USB"},
         ReadList(sFavoriteFolders)},
        {lkFavoritePlayLists,
         lkFavoritePlayList,
         {"Party", "my.mix"},
         ReadList(sFavoritePlayLists)},
        // A recent play list is listed whether or not its file is still there.
        {lkRecentlyOpened,
         lkPlayList,
         {"New Play List", "Rock", "Gone"},
         QStringList{""} + ReadList(sRecentPlayLists)},
    };
    // For the recently opened kind, the expected paths start with an empty one for "New Play
    // List", which has no file.
    for (const Case& c : cases) {
        List.Fill(c.fill);
        EXPECT_EQ(Captions(), c.captions);
        ASSERT_EQ(List.Count(), c.paths.size());
        for (int i = 0; i < List.Count(); ++i) {
            EXPECT_EQ(List[i]->Path, c.paths[i]);
            EXPECT_EQ(List[i]->Kind, c.kind);
            EXPECT_EQ(List[i]->CDID, -1);
        }
    }
    // After the loop the list holds the recent kind, so entry 0 is "New Play List", the only bold
    // entry.
    EXPECT_EQ(List[0]->FontStyle, TFontStyles(fsBold)) << "New Play List";
    EXPECT_EQ(List[1]->FontStyle, 0u);

    // Refilling the current kind reads the settings again; "none" leaves everything as it is.
    List.Fill(lkPlayLists);
    // Emptying the favourite play lists does not remove the fixed "Favorites" branch, so the
    // refreshed captions stay the same.
    WriteList(sFavoritePlayLists, {});
    List.Fill(lkRefresh);
    EXPECT_EQ(List.Location(), lkPlayLists);
    EXPECT_EQ(Captions(), (QStringList{"Recently Opened", "Favorites"}));
    List.Fill(lkNone);
    EXPECT_EQ(List.Location(), lkPlayLists);
    EXPECT_EQ(List.Count(), 2);

    // Without a registry key the lists are empty.
    List.RegKey.clear();
    List.Fill(lkFavoriteFolders);
    EXPECT_EQ(List.Count(), 0);
}

// "Current Disc" always comes first in bold. Every database block follows in file order. The disc
// in the drive is italic: either its own block or an extra "Unknown Disc" entry when the database
// lacks its id. With no disc (-1), the extra entry still appears, with CDID -1.
TEST_F(Locations, CompactDiscsListEveryDiscOfTheDatabase) {
    struct Expected {
        const char* caption;
        int cdid;
        TFontStyles style;
    };
    struct Case {
        const char* what;
        int drive;
        QStringList* database;
        std::vector<Expected> entries;
    };
    QStringList empty;
    const Case cases[] = {
        // Two discs of one name (any letter case) each lead to their own disc.
        {"no disc in the drive",
         -1,
         &Discs,
         {{"Current Disc", -1, fsBold},
          {"Blue", 100, 0},
          {"Red", -200, 0},
          {"Unknown Disc", 300, 0},
          {"unknown disc", 400, 0},
          {"Unknown Disc", -1, 0}}},
        {"a known disc in the drive",
         -200,
         &Discs,
         {{"Current Disc", -1, fsBold},
          {"Blue", 100, 0},
          {"Red", -200, fsItalic},
          {"Unknown Disc", 300, 0},
          {"unknown disc", 400, 0}}},
        {"a disc the database does not know",
         555,
         &Discs,
         {{"Current Disc", -1, fsBold},
          {"Blue", 100, 0},
          {"Red", -200, 0},
          {"Unknown Disc", 300, 0},
          {"unknown disc", 400, 0},
          {"Unknown Disc", 555, fsItalic}}},
        {"an empty database",
         555,
         &empty,
         {{"Current Disc", -1, fsBold}, {"Unknown Disc", 555, fsItalic}}},
        {"no database", 555, nullptr, {{"Current Disc", -1, fsBold}}},
    };
    for (const Case& c : cases) {
        // Both fields are read through the events at fill time, so they must be set before Fill.
        DriveCDID = c.drive;
        Database = c.database;
        List.Fill(lkCompactDiscs);
        ASSERT_EQ(List.Count(), static_cast<int>(c.entries.size())) << c.what;
        for (int i = 0; i < List.Count(); ++i) {
            EXPECT_EQ(List[i]->Caption.toStdString(), c.entries[i].caption) << c.what;
            EXPECT_EQ(List[i]->CDID, c.entries[i].cdid) << c.what << " " << i;
            EXPECT_EQ(List[i]->FontStyle, c.entries[i].style) << c.what << " " << i;
            EXPECT_EQ(List[i]->Kind, lkCD);
            EXPECT_EQ(List[i]->ImageIndex, CdDriveIconIndex());
        }
    }
    // Without the drive's event the disc in the drive counts as none.
    Database = &Discs;
    // Without this event the drive's id is taken as -1, so the trailing entry carries -1.
    List.OnGetCDInfo = nullptr;
    List.Fill(lkCompactDiscs);
    EXPECT_EQ(List[List.Count() - 1]->CDID, -1);
    // A header that is not a number is passed over.
    Discs.prepend(QString());
    // Prepending in reverse puts "[abc]", a name and a blank line before the first block. Entries
    // 1 and 2 stay Blue and Red only if that block is skipped.
    Discs.prepend(QStringLiteral("Name=Hand made"));
    Discs.prepend(QStringLiteral("[abc]"));
    List.Fill(lkCompactDiscs);
    EXPECT_EQ(Captions().mid(1, 2), (QStringList{"Blue", "Red"}));
}

// Fill(lkFolder) adds a single entry: the folder Level steps below the path's location root. Level
// 0, a level past the path's end, the root itself or a relative path add nothing.
TEST_F(Locations, TheFolderChainHangsBelowItsDrive) {
    struct Case {
        QString path;
        int level;
        QString caption; // empty: nothing added
        QString entryPath;
        bool open;
    };
    const QString music = Home() + QStringLiteral("/Music/");
    // For a temporary folder such as /tmp/abc this gives "tmp", the chain's first step below "/".
    const QString top = Dir.path().section(u'/', 1, 1); // the first folder below "/"
    const Case cases[] = {
        {Home() + "/Music/Rock", 1, "Music", music, false},
        {Home() + "/Music/Rock", 2, "Rock", music + "Rock/", true},
        {Home() + "/Music/Rock/", 2, "Rock", music + "Rock/", true},
        {Home() + "/Music/Rock", 3, "", "", false},
        {Home() + "/Music/Rock", 0, "", "", false},
        {Home(), 1, "", "", false},
        {Home() + '/', 1, "", "", false},
        {"/", 1, "", "", false},
        {"relative/path", 1, "", "", false},
        // On a volume the chain starts below the volume; elsewhere below "/".
        {Volume() + "/Pop", 1, "Pop", Volume() + "/Pop/", true},
        {Dir.path() + "/media", 1, top, '/' + top + '/', false},
    };
    for (const Case& c : cases) {
        // Path and Level are read by the following Fill, so both are set before it.
        List.Path = c.path;
        List.Level = c.level;
        List.Fill(lkFolder);
        EXPECT_EQ(List.Location(), lkFolder);
        if (c.caption.isEmpty()) {
            EXPECT_EQ(List.Count(), 0) << c.path.toStdString() << " " << c.level;
            continue;
        }
        ASSERT_EQ(List.Count(), 1) << c.path.toStdString() << " " << c.level;
        EXPECT_EQ(List[0]->Caption, c.caption);
        EXPECT_EQ(List[0]->Path, c.entryPath);
        EXPECT_EQ(List[0]->Kind, lkFolder);
        // Icons are compared only for folders that exist; Volume()/Pop is never created.
        if (QFileInfo::exists(c.entryPath)) {
            EXPECT_EQ(List[0]->ImageIndex, GetShellIconIndex(c.entryPath, c.open))
                << c.entryPath.toStdString();
        }
    }
    // Home()+"/Music" resolves to the home because the home is a root of My Computer.
    EXPECT_EQ(LocationRootOf(Home() + "/Music"), Home() + '/');
    EXPECT_EQ(LocationRootOf(Home() + "x/Music"), "/")
        << "a name that only begins like the home folder is not inside it";
    // The share's root is found from the mount table alone, although its folder does not exist.
    EXPECT_EQ(LocationRootOf(Share() + "/a"), Share() + '/');
    EXPECT_EQ(LocationRootOf("relative"), "");

    // Kinds without children leave the list empty.
    for (TLocationKind kind :
         {lkCD, lkFolderNoParent, lkFavoritePlayList, lkPlayList, lkNewPlayList}) {
        // Filling the root first makes sure the list held entries, so the empty result shows that
        // Fill cleared it.
        List.Fill(lkRoot);
        List.Fill(kind);
        EXPECT_EQ(List.Location(), kind);
        EXPECT_EQ(List.Count(), 0) << int(kind);
    }
}

TEST_F(Locations, AVetoRestoresTheKindAndKeepsTheEntries) {
    List.Fill(lkPlayLists);
    // A pair per question the change event was asked, filled by the handler below.
    std::vector<std::pair<int, int>> asked; // (old kind, kind the list shows while asked)
    bool allow = false;
    List.OnChangeLocation = [&](QObject* Sender, TLocationKind OldKind, bool& Allow) {
        asked.emplace_back(OldKind, static_cast<TLocationList*>(Sender)->Location());
        Allow = allow;
    };
    // A refusal throws EAbort, puts the old kind back and keeps the old entries.
    EXPECT_THROW(List.Fill(lkCompactDiscs), EAbort);
    EXPECT_EQ(List.Location(), lkPlayLists);
    EXPECT_EQ(Captions(), (QStringList{"Recently Opened", "Favorites"}));
    // SetLocation goes through the same question as Fill.
    EXPECT_THROW(List.SetLocation(lkFolder), EAbort);
    EXPECT_EQ(List.Location(), lkPlayLists);
    List.Fill(lkNone); // never asks
    allow = true;
    List.Fill(lkCompactDiscs);
    EXPECT_EQ(List.Location(), lkCompactDiscs);
    // Three questions in all. The old kind is always the play list branch, and the kind seen
    // during the question is already the new one: the compact discs, then the folder, then the
    // compact discs again.
    const std::vector<std::pair<int, int>> expected{{3, 8}, {3, 9}, {3, 8}};
    EXPECT_EQ(asked, expected);
}

TEST_F(Locations, DeletingAVirtualItemKeepsTheRegistryListNumbered) {
    const QStringList five{"/a", "/b", "/c", "/d", "/e"};
    struct Case {
        TLocationKind fill;
        const QString& section;
        int index; // entry of the filled list
        QStringList after;
    };
    // Indices count entries of the filled list. In the recent list index 3 is the third path,
    // "/c", because "New Play List" sits at index 0 and is in no settings list.
    const Case cases[] = {
        {lkFavoriteFolders, sFavoriteFolders, 1, {"/a", "/c", "/d", "/e"}},
        {lkFavoriteFolders, sFavoriteFolders, 4, {"/a", "/b", "/c", "/d"}},
        {lkFavoritePlayLists, sFavoritePlayLists, 0, {"/b", "/c", "/d", "/e"}},
        {lkRecentlyOpened, sRecentPlayLists, 3, {"/a", "/b", "/d", "/e"}}, // after New Play List
        {lkRecentlyOpened, sRecentPlayLists, 0, five}, // New Play List is in no list
    };
    for (const Case& c : cases) {
        WriteList(c.section, five);
        List.Fill(c.fill);
        // The settings list is rewritten without the entry, and the list's own entries are not
        // removed.
        List.DeleteVirtualItem(c.index);
        EXPECT_EQ(ReadList(c.section), c.after) << c.section.toStdString() << " " << c.index;
        EXPECT_EQ(List.Count(), c.fill == lkRecentlyOpened ? 6 : 5) << "the entries stay";
    }
    // A path the list does not hold (a drive of My Computer) changes nothing.
    WriteList(sFavoriteFolders, five);
    List.Fill(lkMyComputer);
    List.DeleteVirtualItem(0);
    EXPECT_EQ(ReadList(sFavoriteFolders), five);

    // An entry of a kind that belongs to no settings list, so deleting it throws EFolderError.
    List.AddLocation("Lost", 0, lkFolderNoParent, "/a", -1, 0);
    try {
        List.DeleteVirtualItem(List.Count() - 1);
        ADD_FAILURE() << "no error";
    } catch (const EFolderError& e) {
        EXPECT_EQ(e.Message(), u"TLocationList.DeleteVirtualItem -> UpdateRegistry: This Location "
                               u"is not supported");
    }
    // One past the last entry is out of range and throws EListError.
    EXPECT_THROW(List.DeleteVirtualItem(List.Count()), EListError);
}

TEST_F(Locations, DeletingADiscAsksAndTellsTheHost) {
    const QString question =
        QStringLiteral("Are you sure you want to delete this CD from the database?");
    {
        // The recorder answers each message box with the next queued result, here No, so nothing
        // is removed or saved.
        MessageBoxRecorder boxes({mrNo});
        List.Fill(lkCompactDiscs);
        List.DeleteVirtualItem(IndexOfCaption("Red"));
        EXPECT_EQ(boxes.Texts(), QStringList{question});
        EXPECT_EQ(Discs.size(), 15);
        EXPECT_EQ(Saves, 0);
    }
    {
        MessageBoxRecorder boxes({mrYes});
        // The list is not refilled after a deletion, so "Red" is still found by caption.
        List.DeleteVirtualItem(IndexOfCaption("Red"));
        EXPECT_EQ(boxes.Boxes().at(0).Buttons, mbYes | mbNo);
        EXPECT_FALSE(Discs.contains("[-200]"));
        // 15 lines less the 4 of Red's block.
        EXPECT_EQ(Discs.size(), 11);
        EXPECT_EQ(Saves, 1);
        // The deleted disc's entry stays until a caller fills the list again.
        EXPECT_EQ(Captions().size(), 6) << "callers refill";
    }
    {
        // "Current Disc" is no disc of the database.
        MessageBoxRecorder boxes({mrYes, mrOk});
        // Two answers are queued: the question is still asked before the refusal is shown.
        List.DeleteVirtualItem(IndexOfCaption("Current Disc"));
        EXPECT_EQ(boxes.Texts(), (QStringList{question, "You cannot delete this CD."}));
        EXPECT_EQ(Discs.size(), 11);
        EXPECT_EQ(Saves, 2);
    }
    {
        MessageBoxRecorder boxes({mrYes});
        // Without a database the event hands out nullptr, and the deletion stops without saving.
        Database = nullptr;
        List.DeleteVirtualItem(IndexOfCaption("Blue"));
        EXPECT_EQ(Saves, 2) << "without a database nothing happens";
    }
}

class RenamingLocations : public Locations {
protected:
    // Party.tav gets both log files beside it. It appears twice among the favourites, so every
    // entry that holds the path must be renamed. The favourite folders hold only the home, so a
    // section without the path must stay as it was.
    void SetUp() override {
        Locations::SetUp();
        for (const char* name : {"Party.tav", "Party.tvl", "Party.tve", "Other.tav"})
            Touch(File(name));
        Old = File("Party.tav");
        WriteList(sRecentPlayLists, {File("Other.tav"), Old});
        WriteList(sFavoritePlayLists, {Old, File("Other.tav"), Old});
        WriteList(sFavoriteFolders, {Home()});
    }
    // Fills the recent lists and renames the entry of Party.tav.
    QString RenameParty(const QString& name) {
        // Fills the recent list first, so the entry is found by its caption "Party".
        List.Fill(lkRecentlyOpened);
        const int index = IndexOfCaption("Party");
        EXPECT_GE(index, 0);
        // Preset so a test can see that Rename wrote an empty path on refusal.
        QString newPath = QStringLiteral("<unset>");
        List.Rename(index, name, newPath);
        return newPath;
    }
    QStringList Files() const { return QDir(Home()).entryList(QDir::Files, QDir::Name); }
    QString Old;
};

TEST_F(RenamingLocations, ARenameCarriesTheFileItsLogsAndItsRegistryEntries) {
    const QString renamed = RenameParty("Dance Night");
    const QString expected = File("Dance Night.tav");
    EXPECT_EQ(renamed, expected);
    EXPECT_EQ(Files(),
              (QStringList{"Dance Night.tav", "Dance Night.tve", "Dance Night.tvl", "Other.tav"}));
    EXPECT_EQ(ReadList(sRecentPlayLists), (QStringList{File("Other.tav"), expected}));
    EXPECT_EQ(ReadList(sFavoritePlayLists), (QStringList{expected, File("Other.tav"), expected}));
    EXPECT_EQ(ReadList(sFavoriteFolders), QStringList{Home()});
    // The entry keeps the caption "Party" because the list is not refilled.
    EXPECT_EQ(List[IndexOfCaption("Party")]->Path, expected) << "only the path changes";
    QFile content(expected);
    ASSERT_TRUE(content.open(QIODevice::ReadOnly));
    EXPECT_EQ(content.readAll(), Old.toUtf8()) << "the same file";
}

TEST_F(RenamingLocations, ALogThatCannotBeRenamedIsReportedAndTheRestGoesOn) {
    // Dance.tvl is taken, so Party.tvl keeps its name. The play list, the other log and the
    // settings are renamed all the same.
    Touch(File("Dance.tvl")); // the play log's new name is taken
    MessageBoxRecorder boxes;
    EXPECT_EQ(RenameParty("Dance"), File("Dance.tav"));
    ASSERT_EQ(boxes.Texts().size(), 2);
    EXPECT_EQ(
        boxes.Texts().last(),
        u"This program failed to rename one of the log files associated with this Play List.");
    EXPECT_EQ(Files(),
              (QStringList{"Dance.tav", "Dance.tve", "Dance.tvl", "Other.tav", "Party.tvl"}));
    EXPECT_EQ(ReadList(sRecentPlayLists), (QStringList{File("Other.tav"), File("Dance.tav")}));
}

// What the list must tell its user goes to the host it was given, not to a box of its own.
TEST_F(RenamingLocations, TheListTellsItsHostWhatWasRefused) {
    UserHostRecorder host;
    // While a host is set, refusals go to it and not to a message box.
    List.SetUserHost(&host);
    MessageBoxRecorder boxes;
    EXPECT_EQ(RenameParty("../Party"), u"");
    EXPECT_TRUE(boxes.Boxes().empty());
    ASSERT_EQ(host.Boxes().size(), 1u);
    EXPECT_TRUE(host.Texts()[0].contains(u"cannot be the name of a play list"));
    EXPECT_EQ(host.Boxes()[0].Type, mtWarning);
    // Cleared before the local host is destroyed, since the fixture's List lives on until
    // teardown.
    List.SetUserHost(nullptr);
}

TEST_F(RenamingLocations, RefusedAndFailedRenamesChangeNothing) {
    const QStringList before = Files();
    const QStringList recent = ReadList(sRecentPlayLists);
    // An empty name, a name holding a separator and the names "." and ".." are each refused with
    // one message.
    for (const char* name : {"", "../Party", "sub/Party", "..", "."}) {
        MessageBoxRecorder boxes;
        EXPECT_EQ(RenameParty(QString::fromUtf8(name)), u"") << name;
        EXPECT_EQ(boxes.Texts().size(), 1) << name;
        EXPECT_TRUE(boxes.Texts().value(0).contains(u"cannot be the name of a play list")) << name;
    }
    {
        MessageBoxRecorder boxes; // the shell says the name is taken
        // Other.tav already exists, so the name is taken.
        EXPECT_EQ(RenameParty("Other"), u"");
        EXPECT_EQ(boxes.Texts().size(), 1);
    }
    // A recent play list whose file was removed in the meantime.
    QFile::remove(Old);
    // The play list file is gone, so nothing is renamed. Its logs and the recent list stay as they
    // were.
    EXPECT_EQ(RenameParty("Fine"), u"");
    EXPECT_EQ(Files(), (QStringList{"Other.tav", "Party.tve", "Party.tvl"}));
    EXPECT_EQ(ReadList(sRecentPlayLists), recent);
    // Entries that are not files take no name.
    List.Fill(lkRecentlyOpened);
    QString newPath = QStringLiteral("<unset>");
    // Index 0 is "New Play List"; in My Computer index 1 is the home folder, which must not be
    // renamed.
    List.Rename(0, "Named", newPath); // New Play List
    EXPECT_EQ(newPath, u"");
    List.Fill(lkMyComputer);
    List.Rename(1, "Named", newPath);
    EXPECT_EQ(newPath, u"");
    EXPECT_TRUE(QFileInfo(Home()).isDir());
}

TEST_F(Locations, RenamingADiscNamesItInTheDatabase) {
    DriveCDID = 555;
    List.Fill(lkCompactDiscs);
    QString newPath = QStringLiteral("<unset>");
    List.Rename(IndexOfCaption("unknown disc"), "Green", newPath);
    EXPECT_EQ(newPath, u"");
    EXPECT_EQ(Discs.at(13), u"Name=Green");
    EXPECT_EQ(Discs.at(9), u"Name=Unknown Disc") << "the other disc of that name keeps it";
    EXPECT_EQ(Saves, 1);

    // "Current Disc" stands for whatever the drive holds: no block is made up for it.
    List.Fill(lkCompactDiscs);
    EXPECT_FALSE(List.CanRename(0));
    List.Rename(0, "X", newPath);
    EXPECT_EQ(Discs.size(), 15);
    EXPECT_EQ(Saves, 1);

    // The disc in the drive that the database does not know gets its block, with the drive's
    // tracks; once it has left the drive it gets none.
    const int unknown = List.Count() - 1;
    ASSERT_EQ(List[unknown]->CDID, 555);
    // Now the drive holds another disc than the entry's 555, so the rename can only be refused.
    DriveCDID = 777;
    EXPECT_TRUE(List.CanRename(unknown));
    {
        MessageBoxRecorder boxes;
        List.Rename(unknown, "Gone", newPath);
        EXPECT_EQ(boxes.Texts(),
                  QStringList{"The disc is no longer in the drive, so it cannot be named."});
    }
    EXPECT_EQ(Discs.size(), 15);
    EXPECT_EQ(Saves, 1);
    DriveCDID = 555;
    List.Rename(unknown, "Olive", newPath);
    // The new block is appended after a blank line, with the drive's id and one line per track it
    // reports.
    EXPECT_EQ(Discs.mid(15), (QStringList{"", "[555]", "Name=Olive", "Track1=Track 1",
                                          "Track2=Track 2", "Track3=Track 3"}));
    EXPECT_EQ(Saves, 2);
    // Without the drive's event no extra entry is made, so "Olive" is found as a database disc.
    List.OnGetCDInfo = nullptr;
    List.Fill(lkCompactDiscs);
    EXPECT_TRUE(List.CanRename(IndexOfCaption("Olive"))) << "now a disc of the database";

    const QStringList before = Discs;
    {
        MessageBoxRecorder boxes;
        // A name of spaces only counts as empty.
        List.Rename(IndexOfCaption("Blue"), "  ", newPath);
        EXPECT_EQ(boxes.Texts(), QStringList{"A disc name cannot be empty."});
        EXPECT_EQ(Discs, before);
    }
    EXPECT_TRUE(List.CanRename(IndexOfCaption("Blue")));
    // With no database, renaming is no longer possible, and Rename saves nothing.
    Database = nullptr;
    EXPECT_FALSE(List.CanRename(IndexOfCaption("Blue")));
    List.Rename(IndexOfCaption("Blue"), "Navy", newPath);
    EXPECT_EQ(Saves, 2);
}

} // namespace
